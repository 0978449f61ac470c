# tressalt_add_version_info(target DESCRIPTION) and
# tressalt_add_resource(target NAME FILE): compile a resource into a target.
function(tressalt_add_version_info target description)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.c)
  add_custom_command(OUTPUT ${out}
    COMMAND tressalt-rc version ${description} ${out}
    DEPENDS tressalt-rc ${description} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
function(tressalt_add_resource target name file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND tressalt-rc resource ${name} ${file} ${out}
    DEPENDS tressalt-rc ${file} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
