# The fonts travel with the build's data (build/<preset>/data/fonts, and the browser's data
# package), copied from Debian's fonts-dejavu-core with its licence, so the game never reads a
# system path at run time. The browser's copies keep only the glyphs the game draws (fonttools).
set(CUBESLAYER_FONT_SOURCE /usr/share/fonts/truetype/dejavu)
set(CUBESLAYER_FONT_BUILD_DIR ${CMAKE_BINARY_DIR}/data/fonts)
foreach(file DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${CUBESLAYER_FONT_SOURCE}/${file})
    message(FATAL_ERROR "${CUBESLAYER_FONT_SOURCE}/${file} is missing: install fonts-dejavu-core (scripts/setup)")
  endif()
  if(EMSCRIPTEN)
    # The browser downloads them: only the glyphs the atlas bakes (Font.h, U+0020 to U+00FF).
    find_program(PYFTSUBSET pyftsubset REQUIRED)
    if(NOT EXISTS ${CUBESLAYER_FONT_BUILD_DIR}/${file}
       OR ${CUBESLAYER_FONT_SOURCE}/${file} IS_NEWER_THAN ${CUBESLAYER_FONT_BUILD_DIR}/${file})
      file(MAKE_DIRECTORY ${CUBESLAYER_FONT_BUILD_DIR})
      execute_process(COMMAND ${PYFTSUBSET} ${CUBESLAYER_FONT_SOURCE}/${file} --unicodes=U+0020-00FF
                              --name-IDs=* --output-file=${CUBESLAYER_FONT_BUILD_DIR}/${file}
                      RESULT_VARIABLE subset_result ERROR_QUIET)
      if(NOT subset_result EQUAL 0)
        message(FATAL_ERROR "pyftsubset could not cut ${file} down")
      endif()
    endif()
  else()
    configure_file(${CUBESLAYER_FONT_SOURCE}/${file} ${CUBESLAYER_FONT_BUILD_DIR}/${file} COPYONLY)
  endif()
endforeach()
configure_file(/usr/share/doc/fonts-dejavu-core/copyright ${CUBESLAYER_FONT_BUILD_DIR}/LICENSE COPYONLY)
if(EMSCRIPTEN)
  set(CUBESLAYER_FONT_DIR /fonts)
else()
  set(CUBESLAYER_FONT_DIR ${CUBESLAYER_FONT_BUILD_DIR})
endif()
