# The fuzz targets of fuzz/targets.txt: TRESSALT_FUZZ_TARGETS lists their names,
# TRESSALT_FUZZ_LIBS_<name> the libraries each links.
set(_fuzz_list ${PROJECT_SOURCE_DIR}/fuzz/targets.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_fuzz_list})
file(STRINGS ${_fuzz_list} _fuzz_lines REGEX "^[^#]")
set(TRESSALT_FUZZ_TARGETS)
foreach(_line IN LISTS _fuzz_lines)
  string(REGEX REPLACE "[ \t]+" ";" _words "${_line}")
  list(POP_FRONT _words _name)
  list(APPEND TRESSALT_FUZZ_TARGETS ${_name})
  set(TRESSALT_FUZZ_LIBS_${_name} ${_words})
endforeach()
