# The application icon's images, rendered at build time from its one source, desktop/tolvik.svg,
# with rsvg-convert (Debian's librsvg2-bin); the Windows .ico is packed with icotool (icoutils).
set(TOLVIK_ICON_SVG ${PROJECT_SOURCE_DIR}/desktop/tolvik.svg)

# Renders the icon at each size given into the current binary folder as tolvik-<size>.png and
# sets out_var to the files.
function(tolvik_icon_pngs out_var)
  find_program(TOLVIK_RSVG_CONVERT rsvg-convert REQUIRED)
  set(pngs)
  foreach(size ${ARGN})
    set(png ${CMAKE_CURRENT_BINARY_DIR}/tolvik-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${TOLVIK_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TOLVIK_ICON_SVG}
      DEPENDS ${TOLVIK_ICON_SVG}
      COMMENT "Rendering the icon at ${size} pixels" VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()

# tolvik.ico in the current binary folder: 16, 32 and 48 pixels as bitmaps for every Windows, and
# 256 pixels stored as PNG, as Windows keeps its large icons.
function(tolvik_icon_ico out_var)
  find_program(TOLVIK_ICOTOOL icotool REQUIRED)
  tolvik_icon_pngs(pngs 16 32 48 256)
  list(GET pngs 3 large)
  list(REMOVE_AT pngs 3)
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/tolvik.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${TOLVIK_ICOTOOL} -c -o ${ico} ${pngs} -r ${large}
    DEPENDS ${pngs} ${large}
    COMMENT "Packing tolvik.ico" VERBATIM)
  set(${out_var} ${ico} PARENT_SCOPE)
endfunction()
