# The manual page as plain text with CR LF line ends, for readers on
# Windows, who have no man:
#   cmake -DGROFF=... -DPAGE=questionnaire.1 -DTEXT=MANUAL.txt -P manual-as-text.cmake
# grotty's -c -b -o -u leave out the overstrikes and escapes that make bold
# and underline on a terminal, and HY=0 keeps words whole.
execute_process(COMMAND ${GROFF} -man -rHY=0 -Tascii -P-c -P-b -P-o -P-u ${PAGE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (status ${status})")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
