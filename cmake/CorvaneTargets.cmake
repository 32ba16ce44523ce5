# Helpers shared by every subsystem folder.
#
# Sources are picked up by glob so that adding a unit needs no CMake edit.
# A file ending in _posix.cpp builds only on POSIX, one ending in _win32.cpp only on Windows.

set(CORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Wno-missing-field-initializers)

function(corvane_warnings target)
  target_compile_options(${target} PRIVATE ${CORVANE_WARNINGS})
  if(CORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# corvane_sources(<out-var> <dir>...) collects the .cpp files below the given folders
# that belong to the platform being built.
function(corvane_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  if(WIN32)
    list(FILTER files EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER files EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# corvane_library(<name> DIRS <dir>... [DEPS <target>...])
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  corvane_sources(srcs ${ARG_DIRS})
  if(NOT srcs)
    # A subsystem whose units are not written yet still links as a dependency.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  corvane_warnings(${name})
endfunction()

# corvane_test(<name> DIR <dir> DEPS <target>...): one GoogleTest executable per subsystem.
function(corvane_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  corvane_sources(srcs ${ARG_DIR})
  # Tests of pieces this build does not have (cmake/WindowsTests.cmake).
  foreach(pattern IN LISTS CORVANE_TESTS_LEFT_OUT)
    list(FILTER srcs EXCLUDE REGEX "/${pattern}$")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  corvane_warnings(${name})
  # Value-parameterised cases keep gtest's own names: their values would print as addresses.
  if(CMAKE_CROSSCOMPILING)
    # Test names this build cannot run (CORVANE_TESTS_FILTERED_OUT) are left out of the discovery.
    set(filter)
    if(CORVANE_TESTS_FILTERED_OUT)
      list(JOIN CORVANE_TESTS_FILTERED_OUT ":" filter)
      set(filter TEST_FILTER "-${filter}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES ${filter})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endfunction()
