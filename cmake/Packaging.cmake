# Installing Tressalt as a desktop application, and its Debian package.
#   - the icon, drawn at build time by tressalt-icon, in the hicolor theme
#   - the desktop entry and the AppStream metainfo under one application id
#   - manual pages, the copyright file and the changelog, gzipped as Debian wants
#   - CPack's DEB generator: `cpack -G DEB` in a release build (scripts/package)
# The version is the project's (CMakeLists.txt); the release date and notes
# come from the top entry of packaging/changelog.
include(GNUInstallDirs)

set(TRESSALT_APP_ID io.github.tressalt.Tressalt)
set(TRESSALT_MAINTAINER "The Tressalt developers <tressalt@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_out})

# Directories the install creates are 0755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# ---------------------------------------------------------------------------
# Release (read here, so an edit of the changelog configures again)

# The version is the project's; the changelog's top entry must be its release,
# and gives the release its date and notes. dpkg-parsechangelog reads the
# changelog as Debian's tools do.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_packaging}/changelog)
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
function(_tressalt_changelog field out)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${_packaging}/changelog -S ${field}
                  OUTPUT_VARIABLE _value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()
_tressalt_changelog(Source _source)
_tressalt_changelog(Version _version)
if(NOT _source STREQUAL "tressalt")
  message(FATAL_ERROR "packaging/changelog does not start with a tressalt entry")
endif()
if(NOT _version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's top entry is ${_version}, the project is ${PROJECT_VERSION}")
endif()
# The entry's time as a date: string(TIMESTAMP) formats SOURCE_DATE_EPOCH when
# it is set.
_tressalt_changelog(Timestamp _timestamp)
set(_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${_timestamp})
string(TIMESTAMP TRESSALT_RELEASE_DATE "%Y-%m-%d" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${_saved_epoch}")
# The entry's changes: its heading, then bullet lines ("  * ") and their
# continuations ("    "). Semicolons are held aside while the text is a CMake
# list of lines.
_tressalt_changelog(Changes _changes)
string(REPLACE ";" "<semicolon>" _changes "${_changes}")
string(REPLACE "\n" ";" _changes "${_changes}")
# Each bullet of the entry, its continuation lines joined, becomes one item of
# the release in the metainfo.
function(_tressalt_note_item note out)
  string(REPLACE "<semicolon>" ";" note "${note}")
  string(REPLACE "&" "&amp;" note "${note}")
  string(REPLACE "<" "&lt;" note "${note}")
  string(REPLACE ">" "&gt;" note "${note}")
  set(${out} "${${out}}          <li>${note}</li>\n" PARENT_SCOPE)
endfunction()
set(TRESSALT_RELEASE_NOTES "")
set(_note "")
foreach(_line IN LISTS _changes)
  if(_line MATCHES "^  \\* (.*)$")
    set(_text "${CMAKE_MATCH_1}")
    if(NOT _note STREQUAL "")
      _tressalt_note_item("${_note}" TRESSALT_RELEASE_NOTES)
    endif()
    set(_note "${_text}")
  elseif(_line MATCHES "^    (.*)$")
    string(APPEND _note " ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT _note STREQUAL "")
  _tressalt_note_item("${_note}" TRESSALT_RELEASE_NOTES)
endif()
string(STRIP "${TRESSALT_RELEASE_NOTES}" TRESSALT_RELEASE_NOTES)
set(TRESSALT_RELEASE_NOTES "          ${TRESSALT_RELEASE_NOTES}")
# ---------------------------------------------------------------------------
# Generated files

configure_file(${_packaging}/${TRESSALT_APP_ID}.metainfo.xml.in ${_out}/${TRESSALT_APP_ID}.metainfo.xml @ONLY)

# The icon: the letter t of DejaVu Sans Bold with its points, as the view draws it.
set(_icon_sizes 16 32 48 64 128 256)
set(_icons ${_out}/icons/scalable/apps/${TRESSALT_APP_ID}.svg)
foreach(_size IN LISTS _icon_sizes)
  list(APPEND _icons ${_out}/icons/${_size}x${_size}/apps/${TRESSALT_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${_icons}
  COMMAND tressalt-icon --face "DejaVu Sans" --weight 700 --text t ${_out}/icons ${TRESSALT_APP_ID}
  DEPENDS tressalt-icon
  COMMENT "Drawing the application icon" VERBATIM)

# Manual pages and the changelog, compressed without a time stamp (gzip -9n).
find_program(GZIP gzip REQUIRED)
set(_gzipped)
foreach(_pair IN ITEMS doc/tressalt.1:tressalt.1 doc/outline-points.1:outline-points.1 packaging/changelog:changelog)
  string(REPLACE ":" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _name)
  add_custom_command(OUTPUT ${_out}/${_name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${_from} ${_out}/${_name}
    COMMAND ${GZIP} -9nf ${_out}/${_name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${_from} VERBATIM)
  list(APPEND _gzipped ${_out}/${_name}.gz)
endforeach()
add_custom_target(tressalt-desktop-files ALL DEPENDS ${_icons} ${_gzipped})

# The lower-case command and its manual page are links to the program's.
file(CREATE_LINK Tressalt ${_out}/tressalt SYMBOLIC)
file(CREATE_LINK tressalt.1.gz ${_out}/Tressalt.1.gz SYMBOLIC)

# ---------------------------------------------------------------------------
# Install

install(FILES ${_out}/tressalt DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_packaging}/${TRESSALT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_out}/${TRESSALT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${_out}/tressalt.1.gz ${_out}/Tressalt.1.gz ${_out}/outline-points.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_packaging}/copyright ${_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tressalt)

# ---------------------------------------------------------------------------
# The Debian package

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tressalt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tressalt developers")
set(CPACK_PACKAGE_CONTACT "${TRESSALT_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/tressalt/tressalt)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "outline and points of typed text in a font")
set(CPACK_PACKAGE_DESCRIPTION
"Tressalt is a small desktop tool for looking at the outline of typed text.
It draws a line of text in a font into a vector path, reads the path back
as a list of points, shows how many points the outline has and draws it
with a small coloured square on every point: black where a figure starts,
red on line points and blue on Bezier points. With automatic rebuilding
on, every edit of the text redraws the outline at once.

The package also holds outline-points, which prints the same points with
their types on the command line and can write the picture as SVG.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from the binaries; what they load at run time by name (the Qt
# platform plugins, cairo for PDF, 1.16 for its metadata call) and the Japanese
# face of the default texts are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-qpa-plugins, libcairo2 (>= 1.16)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
