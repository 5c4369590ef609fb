# The fonts travel with the build's data (build/<preset>/data/fonts, and the browser's data
# package), copied from Debian's fonts-dejavu-core with its licence, so the game never reads a
# system path at run time.
set(CUBESLAYER_FONT_SOURCE /usr/share/fonts/truetype/dejavu)
set(CUBESLAYER_FONT_BUILD_DIR ${CMAKE_BINARY_DIR}/data/fonts)
foreach(file DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${CUBESLAYER_FONT_SOURCE}/${file})
    message(FATAL_ERROR "${CUBESLAYER_FONT_SOURCE}/${file} is missing: install fonts-dejavu-core (scripts/setup)")
  endif()
  configure_file(${CUBESLAYER_FONT_SOURCE}/${file} ${CUBESLAYER_FONT_BUILD_DIR}/${file} COPYONLY)
endforeach()
configure_file(/usr/share/doc/fonts-dejavu-core/copyright ${CUBESLAYER_FONT_BUILD_DIR}/LICENSE COPYONLY)
if(EMSCRIPTEN)
  set(CUBESLAYER_FONT_DIR /fonts)
else()
  set(CUBESLAYER_FONT_DIR ${CUBESLAYER_FONT_BUILD_DIR})
endif()
