# gzip as Debian wants documents compressed: best compression, and no name
# or time stamp inside, so that two builds give the same bytes.
find_program(GZIP gzip REQUIRED)
function(questionnaire_compress from to)
  add_custom_command(OUTPUT ${to}
    COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${GZIP} ${from} ${to}
    DEPENDS ${from} VERBATIM)
endfunction()
