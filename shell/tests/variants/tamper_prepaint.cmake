# Copies a client build folder and changes one character of the pre-paint theme script in its
# index.html, leaving everything else as it was.
#   cmake -DSRC=<client build> -DDST=<copy> -DSTAMP=<file> -P tamper_prepaint.cmake
file(REMOVE_RECURSE "${DST}")
file(COPY "${SRC}/" DESTINATION "${DST}")
file(READ "${DST}/index.html" html)
set(marker "velvane-desktop.css")
string(FIND "${html}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DST}/index.html has no \"${marker}\" to change")
endif()
math(EXPR at "${at} + 14")  # the "p" of "desktop"
math(EXPR after "${at} + 1")
string(SUBSTRING "${html}" 0 ${at} head)
string(SUBSTRING "${html}" ${after} -1 tail)
file(WRITE "${DST}/index.html" "${head}q${tail}")
file(TOUCH "${STAMP}")
