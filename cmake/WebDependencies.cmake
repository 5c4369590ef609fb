# The browser build's libraries: SDL2, Bullet and SQLite built for emscripten by scripts/web-deps
# (cached outside the checkout), the header-only ones from the system's -dev packages, OpenAL
# and WebGL2 from emscripten itself.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-deps
                OUTPUT_VARIABLE web_deps_output RESULT_VARIABLE web_deps_result)
if(NOT web_deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/web-deps could not build the browser's libraries")
endif()
string(STRIP "${web_deps_output}" web_deps_output)
string(REGEX REPLACE ".*\n" "" CUBESLAYER_WEB_DEPS "${web_deps_output}")
message(STATUS "Browser libraries: ${CUBESLAYER_WEB_DEPS}")

# Only these folders of /usr/include: the rest of it is the host's C library.
set(web_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir fmt spdlog nlohmann glm)
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()
set(STB_INCLUDE_DIR /usr/include/stb)

function(cs_web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${arg_INCLUDES})
  target_link_libraries(${name} INTERFACE ${arg_LIBS})
  target_compile_definitions(${name} INTERFACE ${arg_DEFINES})
  target_link_options(${name} INTERFACE ${arg_OPTIONS})
endfunction()

set(d ${CUBESLAYER_WEB_DEPS})
cs_web_library(Threads::Threads)
cs_web_library(SDL2::SDL2 INCLUDES ${d}/include/SDL2 ${d}/include LIBS ${d}/lib/libSDL2.a)
cs_web_library(PkgConfig::BULLET INCLUDES ${d}/include/bullet
               LIBS ${d}/lib/libBulletDynamics.a ${d}/lib/libBulletCollision.a ${d}/lib/libLinearMath.a)
cs_web_library(SQLite::SQLite3 INCLUDES ${d}/include LIBS ${d}/lib/libsqlite3.a)
cs_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
cs_web_library(glm::glm INCLUDES ${web_headers})
cs_web_library(fmt::fmt INCLUDES ${web_headers} DEFINES FMT_HEADER_ONLY)
cs_web_library(spdlog::spdlog INCLUDES ${web_headers} LIBS fmt::fmt)
cs_web_library(PkgConfig::OPENAL OPTIONS -lopenal)
cs_web_library(cs_gl OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
