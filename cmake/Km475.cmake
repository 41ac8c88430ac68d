# Project-wide compiler settings and the helpers every folder uses.

# Rebuilds in several checkouts share compiled objects when ccache is installed.
find_program(KM475_CCACHE ccache)
if(KM475_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${KM475_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KM475_CCACHE})
endif()

option(KM475_WERROR "Treat warnings as errors" ON)

set(KM475_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address;undefined' or 'thread'")

set(KM475_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
# GCC 12 reports std::string concatenation as overlapping copies at -O3 (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KM475_WARNINGS -Wno-restrict)
endif()
if(KM475_WERROR)
  list(APPEND KM475_WARNINGS -Werror)
endif()

if(KM475_SANITIZE)
  string(REPLACE ";" "," _km475_san "${KM475_SANITIZE}")
  add_compile_options(-fsanitize=${_km475_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_km475_san})
endif()

# km475_library(NAME SOURCES ... [DEPS ...]): a static library of project code.
function(km475_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KM475_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# km475_test(NAME SOURCES ... [DEPS ...] [LABEL L]): a GoogleTest program registered with ctest,
# its tests labelled L (default unit; a discovered test takes one label).
function(km475_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KM475_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES LABELS ${ARG_LABEL})
endfunction()
