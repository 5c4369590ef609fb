# Precompiled headers (GCC): the library headers nearly every file includes are parsed once per
# build instead of once per file. Two small owner targets compile them, one for the libraries
# and programs and one with GoogleTest for the test programs; every other C++ target reuses one
# of the two. On in the ci preset; the other presets build without, so a file that forgets an
# include it needs still fails there.
option(CUBESLAYER_PCH "Precompile the headers most files include (GCC only)" OFF)

set(CS_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)
# glm stays out: the game configures it in platform/core/Math.h, the content tools do not.

# Every target defined under `dir` and its subfolders, into `out`.
function(cs_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    cs_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every library and program under `dirs` one of the two precompiled headers.
function(cs_precompile_headers)
  if(NOT CUBESLAYER_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/pch/stub.cpp)
  file(WRITE ${stub} "// Owner of a precompiled header; compiles nothing of its own.\n")
  add_library(cs_pch STATIC ${stub})
  target_link_libraries(cs_pch PRIVATE glm::glm fmt::fmt spdlog::spdlog nlohmann_json::nlohmann_json)
  target_include_directories(cs_pch PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_precompile_headers(cs_pch PRIVATE ${CS_PCH_HEADERS})
  set(owners cs_pch)
  if(TARGET GTest::gtest)
    add_library(cs_pch_test STATIC ${stub})
    target_link_libraries(cs_pch_test PRIVATE glm::glm fmt::fmt spdlog::spdlog nlohmann_json::nlohmann_json
      GTest::gtest)
    target_include_directories(cs_pch_test PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_precompile_headers(cs_pch_test PRIVATE ${CS_PCH_HEADERS} <gtest/gtest.h>)
    list(APPEND owners cs_pch_test)
  endif()

  set(targets)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir})
      cs_targets_under(${CMAKE_SOURCE_DIR}/${dir} found)
      list(APPEND targets ${found})
    endif()
  endforeach()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR target IN_LIST owners)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(TARGET cs_pch_test AND "GTest::gtest" IN_LIST links)
      target_precompile_headers(${target} REUSE_FROM cs_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM cs_pch)
    endif()
  endforeach()
endfunction()
