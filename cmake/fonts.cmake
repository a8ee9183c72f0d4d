# The embedded faces: DejaVu Sans for text, Quicksand Bold for titles and
# Material Icons for the buttons' pictures. Each is cut down at build time
# to the characters the game shows (platform/font_charset.inc,
# platform/ui_icons.inc) with fontTools, so the web bundle carries a few
# kilobytes per face instead of the whole files; without fontTools the
# whole files are embedded (same glyphs, larger binary).

function(ornel_find_font var file)
  find_file(${var} ${file} PATHS ${ARGN} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${file} not found: install its font package (scripts/setup.sh)")
  endif()
endfunction()

ornel_find_font(ORNEL_FONT_FILE DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/dejavu)
ornel_find_font(ORNEL_TITLE_FONT_FILE Quicksand-Bold.ttf /usr/share/fonts/truetype/quicksand)
ornel_find_font(ORNEL_ICON_FONT_FILE MaterialIcons-Regular.ttf
  /usr/share/fonts/truetype/material-design-icons-iconfont)

# Debian's python3 with its fontTools, not whatever python comes first on the path.
find_program(ORNEL_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(ORNEL_FONT_SUBSET OFF)
if(ORNEL_FONT_PYTHON)
  execute_process(COMMAND ${ORNEL_FONT_PYTHON} -c "import fontTools.subset"
    RESULT_VARIABLE subsetMissing OUTPUT_QUIET ERROR_QUIET)
  if(subsetMissing EQUAL 0)
    set(ORNEL_FONT_SUBSET ON)
  endif()
endif()
if(NOT ORNEL_FONT_SUBSET)
  message(WARNING "fontTools not found (python3-fonttools): the fonts are embedded whole")
endif()

# "U+20-7E,U+A0-FF,..." from a list of CHARS(first, last) or ICON(name, code) lines.
function(ornel_unicodes var list pattern)
  file(STRINGS ${list} lines REGEX "${pattern}")
  set(out "")
  foreach(line ${lines})
    string(REGEX MATCH "${pattern}" found "${line}")
    if(CMAKE_MATCH_2)
      list(APPEND out "U+${CMAKE_MATCH_1}-${CMAKE_MATCH_2}")
    else()
      list(APPEND out "U+${CMAKE_MATCH_1}")
    endif()
  endforeach()
  string(REPLACE ";" "," out "${out}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

set(charset ${PROJECT_SOURCE_DIR}/platform/font_charset.inc)
set(icons ${PROJECT_SOURCE_DIR}/platform/ui_icons.inc)
ornel_unicodes(ORNEL_TEXT_UNICODES ${charset} "^CHARS\\(0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)\\)")
ornel_unicodes(ORNEL_ICON_UNICODES ${icons} "^ICON\\([a-z_]+, 0x([0-9A-Fa-f]+)\\)()")

set(ORNEL_FONT_SOURCES "")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
function(ornel_embed_font symbol input unicodes list)
  set(output ${CMAKE_BINARY_DIR}/generated/${symbol}.cpp)
  if(ORNEL_FONT_SUBSET)
    set(cut ${CMAKE_BINARY_DIR}/generated/${symbol}.ttf)
    # The kern table is kept: it is what the text is measured with.
    add_custom_command(OUTPUT ${output}
      COMMAND ${ORNEL_FONT_PYTHON} -m fontTools.subset ${input} --unicodes=${unicodes}
              --legacy-kern --no-hinting --output-file=${cut}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${cut} -DOUTPUT=${output} -DSYMBOL=${symbol}
              -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
      DEPENDS ${input} ${list} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
      COMMENT "Embedding the glyphs the game shows of ${input}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
              -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
      DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
      COMMENT "Embedding ${input}"
      VERBATIM)
  endif()
  set(ORNEL_FONT_SOURCES ${ORNEL_FONT_SOURCES} ${output} PARENT_SCOPE)
endfunction()

ornel_embed_font(kDefaultFont ${ORNEL_FONT_FILE} "${ORNEL_TEXT_UNICODES}" ${charset})
ornel_embed_font(kTitleFont ${ORNEL_TITLE_FONT_FILE} "${ORNEL_TEXT_UNICODES}" ${charset})
ornel_embed_font(kIconFont ${ORNEL_ICON_FONT_FILE} "${ORNEL_ICON_UNICODES}" ${icons})
