# The browser build's static site: the page, the game's code (.js, .wasm) and its data package
# (assets and fonts), all in CUBESLAYER_WEB_SITE_DIR, to serve as it is from any static host.
set(CUBESLAYER_WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the browser build's page and files go")
set(web_page ${PROJECT_SOURCE_DIR}/src/platform/web)
set_target_properties(cubeslayer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CUBESLAYER_WEB_SITE_DIR} SUFFIX .js)
target_link_options(cubeslayer PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','UTF8ToString','addRunDependency','removeRunDependency']"
  "SHELL:--pre-js ${web_page}/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CUBESLAYER_FONT_BUILD_DIR}@/fonts")
set_property(TARGET cubeslayer APPEND PROPERTY LINK_DEPENDS ${web_page}/pre.js)
# The data package is made by the link: a changed asset relinks.
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET cubeslayer APPEND PROPERTY LINK_DEPENDS ${web_assets})
configure_file(${web_page}/index.html ${CUBESLAYER_WEB_SITE_DIR}/index.html COPYONLY)
