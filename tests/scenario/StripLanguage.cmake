# Copies a text catalogue without one language element: -DIN=<file> -DOUT=<file> -DLANGUAGE=<element>.
file(READ ${IN} text)
string(REGEX REPLACE "<${LANGUAGE}>.*</${LANGUAGE}>" "" text "${text}")
file(WRITE ${OUT} "${text}")
