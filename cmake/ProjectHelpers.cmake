include(GoogleTest)

# tx_add_test(<name> [GUI] SOURCES ... LIBS ...)
# A GoogleTest executable whose cases are registered with CTest one by one.
# Tests run headless and find the generated databases through TX_DB_DIR.
# GUI tests get a main() that creates a QApplication first.
function(tx_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  # A test whose sources are still being written is left out of this configure.
  foreach(src IN LISTS ARG_SOURCES)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      message(STATUS "test ${name} skipped: ${src} does not exist yet")
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/test_support/QtTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Qt6::Widgets)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Qt6::Core)
  endif()
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/cmake/test_support/QtPrinters.h)
  # The environment goes through an executor: discovery and runs both see it
  # (properties would lose their list separators on the way).
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=offscreen;TX_DB_DIR=${TX_DB_DIR};TX_STAGE_DIR=${TX_STAGE_DIR};TX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# tx_add_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark program in bench/.
function(tx_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/bench/build_context.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  # Every run's context names the build type and its optimisation flags.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  target_compile_definitions(${name} PRIVATE TX_BUILD_TYPE="${CMAKE_BUILD_TYPE}"
                             TX_BUILD_FLAGS="${CMAKE_CXX_FLAGS_${build_type}}")
endfunction()

# tx_stage_program(<target> [SUBDIR dir] [HELPER]): put a program into the
# runnable folder. A HELPER is started by the other programs, never by users:
# an installation gives it no launcher on the PATH and no manual page.
function(tx_stage_program target)
  cmake_parse_arguments(ARG "HELPER" "SUBDIR" "" ${ARGN})
  set(dest ${TX_STAGE_DIR})
  if(ARG_SUBDIR)
    set(dest ${TX_STAGE_DIR}/${ARG_SUBDIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dest})
  # Shipped programs bind every symbol at start, so that the relocated tables
  # can be read-only for the whole run (full RELRO), as the distribution's own
  # programs are linked.
  target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  # Packaging makes a manual page for every staged program.
  if(ARG_HELPER)
    set_property(GLOBAL APPEND PROPERTY TX_HELPER_PROGRAMS ${target})
  else()
    set_property(GLOBAL APPEND PROPERTY TX_STAGED_PROGRAMS ${target})
  endif()
endfunction()
