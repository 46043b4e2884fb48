# Copies the text file From to To with CR LF line ends: cmake -DFrom= -DTo= -P crlf.cmake
file(READ ${From} Text)
string(REPLACE "\r\n" "\n" Text "${Text}")
string(REPLACE "\n" "\r\n" Text "${Text}")
file(WRITE ${To} "${Text}")
