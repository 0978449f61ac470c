# tressalt_add_resources(library [VERSION_INFO DESCRIPTION] [RESOURCE NAME FILE]...):
# an object library holding compiled-in resources: the version information
# (its own ELF section, read from the executable's file) and named resources
# (form descriptions). Each resource is generated and compiled once; every
# executable that links the library gets its objects, so none of them is
# dropped as unreferenced, as it would be from a static library.
function(tressalt_add_resources library)
  cmake_parse_arguments(R "" "VERSION_INFO" "RESOURCE" ${ARGN})
  set(sources)
  if(R_VERSION_INFO)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${library}_version_info.c)
    add_custom_command(OUTPUT ${out}
      COMMAND tressalt-rc version ${R_VERSION_INFO} ${out}
      DEPENDS tressalt-rc ${R_VERSION_INFO} VERBATIM)
    list(APPEND sources ${out})
  endif()
  while(R_RESOURCE)
    list(POP_FRONT R_RESOURCE name file)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${library}_${name}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND tressalt-rc resource ${name} ${file} ${out}
      DEPENDS tressalt-rc ${file} VERBATIM)
    list(APPEND sources ${out})
  endwhile()
  add_library(${library} OBJECT ${sources})
  target_link_libraries(${library} PRIVATE tressalt_win32)
endfunction()
