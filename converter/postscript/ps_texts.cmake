# The PostScript texts of the converter: each .ps file in ps/ becomes a C++
# source that defines it as a char array under the name it has in texts.h.
# The sources are made at build time (embed_ps.cmake, run by CMake itself)
# and made again whenever their .ps file or the script changes.
set(ZEBO_PS_TEXTS
  timing.ps=PSTiming
  prolog.ps=Prolog
  reencode_iso.ps=ReEncISO
  reencode_euro.ps=ReEncEuro
  gaudy.ps=Gaudy
  gaudy_runs.ps=GaudyCommentRuns
  watermark_runs.ps=WatermarkRuns
  wrap_mark.ps=WrapMarkProcs
  right_line.ps=RightLineProcs
  highlight_fonts.ps=HighlightFontProcs
  ibm_pc_font.ps=IBMPCFont
  error_handler.ps=Error_Handler
  type3_font.ps=Type3FontHead)

set(ZEBO_PS_TEXTS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(zebo_embed_ps_texts target)
  set(dir ${ZEBO_PS_TEXTS_DIR})
  foreach(entry ${ZEBO_PS_TEXTS})
    string(REPLACE "=" ";" parts ${entry})
    list(GET parts 0 file)
    list(GET parts 1 name)
    string(REPLACE ".ps" "_ps.cpp" source ${file})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/ps_texts/${source})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${dir}/ps/${file} -DOUTPUT=${output} -DNAME=${name}
        -P ${dir}/embed_ps.cmake
      DEPENDS ${dir}/ps/${file} ${dir}/embed_ps.cmake
      COMMENT "Embedding ${file}"
      VERBATIM)
    target_sources(${target} PRIVATE ${output})
  endforeach()
endfunction()
