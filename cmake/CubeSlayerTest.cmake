# A test program's files compiled a few at a time as one (ci preset): the headers and templates
# they share are then compiled once per batch instead of once per file. Two files of a program
# that give one name to two things of their own (in anonymous namespaces) cannot share a batch;
# scripts/test then names the program in CUBESLAYER_UNITY_SKIP and builds it file by file.
option(CUBESLAYER_UNITY_TESTS "Compile each test program's files in batches" OFF)
set(CUBESLAYER_UNITY_SKIP "" CACHE STRING "Test programs compiled file by file even with CUBESLAYER_UNITY_TESTS")

# cs_add_test(NAME sources... [LIBS libs...]): one GoogleTest program registered with ctest.
function(cs_add_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE cs_game GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE CUBESLAYER_TEST_BIN_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  if(CUBESLAYER_UNITY_TESTS AND NOT name IN_LIST CUBESLAYER_UNITY_SKIP)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # Batched files are included, so GCC takes a fixture in an anonymous namespace for one in a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# cs_add_bench(NAME sources...): one Google Benchmark program, run by scripts/bench.
function(cs_add_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE cs_game benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
