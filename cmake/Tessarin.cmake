# Helpers shared by every folder's CMakeLists.txt.
#
#   tessarin_library(<name> [DEPS <targets...>])
#       One static library from every *.cxx/*.cpp/*.c in the calling folder (not in tests/).
#   tessarin_tests(<name> [DEPS <targets...>] [GUI] [HEADLESS <files...>])
#       One GoogleTest program from tests/test_*.cpp of the calling folder, registered with CTest,
#       linked with the shared test support (testsupport/). GUI tests need a display: each runs
#       on one of its own (TESSARIN_GUI_TEST_PROPERTIES, tessarin_on_display), so they run side by
#       side. The HEADLESS files of a GUI folder form a second program, <name>_headless, that runs
#       without a display and beside the others; other sources of tests/ that are no test_ files go
#       into both.
#   tessarin_on_display(<target>)
#       Runs the tests of the program <target> on a display of their own: for tests that
#       add_test(... COMMAND <target> ...) registers, with TESSARIN_GUI_TEST_PROPERTIES set on them.

include_guard(GLOBAL)

# The properties of every test that needs an X display. A GUI test takes one display of the pool
# that scripts/test.sh and scripts/sanitize.sh start, named in their resource spec file; no other
# test uses it at the same time (windows of two tests on one display would overlap and spoil each
# other's pixel probes, pointer events and focus). Without the pool (a plain ctest) each GUI test
# starts an X server of its own. testsupport/ondisplay.sh, set on the program by
# tessarin_on_display, points the test at its display.
set(TESSARIN_GUI_TEST_PROPERTIES LABELS gui RESOURCE_GROUPS displays:1)

function(tessarin_on_display target)
  # The emulator prefixes the program in every test add_test and gtest_discover_tests register
  # for it (and in the listing of its tests, which needs no display).
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/testsupport/ondisplay.sh)
endfunction()

function(tessarin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cxx ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _src)
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cxx)
    if(NOT EXISTS ${_stub})
      file(WRITE ${_stub} "// This library has no sources yet.\n")
    endif()
    set(_src ${_stub})
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest program from the given sources, registered with CTest.
function(_tessarin_test_program name sources deps gui headless)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${deps} testsupport GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
      TESSARIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESSARIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The tests' own code drives the libraries and checks what they did; it is compiled without
  # optimisation, which takes half the time or less, while the libraries under test keep the
  # build's.
  target_compile_options(${name} PRIVATE -O0)
  set(_props ENVIRONMENT SDL_AUDIODRIVER=dummy)
  if(headless)
    # The headless half of a folder with GUI tests gets no display: a test that needs one fails
    # here instead of quietly taking the display's turn.
    list(APPEND _props ENVIRONMENT_MODIFICATION DISPLAY=unset:)
  endif()
  if(gui)
    list(APPEND _props ${TESSARIN_GUI_TEST_PROPERTIES})
    tessarin_on_display(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
endfunction()

function(tessarin_tests name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS;HEADLESS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cxx)
  if(NOT _src)
    return()
  endif()
  # Sources that are not test files (shared fixtures) go into both programs.
  set(_support ${_src})
  list(FILTER _support EXCLUDE REGEX "/test_[^/]*$")
  set(_headless)
  foreach(_f ${ARG_HEADLESS})
    list(APPEND _headless ${CMAKE_CURRENT_SOURCE_DIR}/tests/${_f})
  endforeach()
  if(_headless)
    list(REMOVE_ITEM _src ${_headless})
    _tessarin_test_program(${name}_headless "${_headless};${_support}" "${ARG_DEPS}" FALSE TRUE)
  endif()
  _tessarin_test_program(${name} "${_src}" "${ARG_DEPS}" "${ARG_GUI}" FALSE)
endfunction()

# Third-party libraries, as imported targets.
find_package(PkgConfig REQUIRED)
if(NOT TARGET tessarin_fltk)
  find_library(FLTK_LIB fltk REQUIRED)
  find_library(FLTK_IMAGES_LIB fltk_images REQUIRED)
  find_package(X11 REQUIRED)
  add_library(tessarin_fltk INTERFACE)
  # Xft and fontconfig also directly: the text fallback asks them which font has a character.
  pkg_check_modules(XFT REQUIRED IMPORTED_TARGET xft fontconfig)
  target_link_libraries(tessarin_fltk INTERFACE ${FLTK_IMAGES_LIB} ${FLTK_LIB} ${X11_LIBRARIES} PkgConfig::XFT)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  # The mp3 decoder the mixer plays with, asked directly by the sound check.
  pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
  find_package(JPEG REQUIRED)
  find_package(ZLIB REQUIRED)
endif()
