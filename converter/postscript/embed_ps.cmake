# Turns a PostScript text into a C++ source that defines it as a
# null-terminated char array, at build time:
#
#   cmake -DINPUT=ps/prolog.ps -DOUTPUT=prolog_ps.cpp -DNAME=Prolog -P embed_ps.cmake
#
# Lines that begin with "%% " (or are "%%" alone) are notes for the reader
# of the .ps file and are left out; DSC comments ("%%Title:" ...) have no
# blank after the two percent signs and stay. Every other byte is kept as
# it is. The file is read in hexadecimal, so that CMake's list separators
# and brackets in the text mean nothing to it.
if(NOT INPUT OR NOT OUTPUT OR NOT NAME)
  message(FATAL_ERROR "embed_ps.cmake needs INPUT, OUTPUT and NAME")
endif()
get_filename_component(file "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
if(length EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
math(EXPR last "${length} - 2")
string(SUBSTRING "${hex}" ${last} 2 end)
if(NOT end STREQUAL "0a")
  message(FATAL_ERROR "${INPUT} does not end with a line feed")
endif()
# One "hh," a byte, after a line feed that makes the first line one like
# the others.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1," bytes "0a${hex}")
if(bytes MATCHES "(^|,)00,")
  message(FATAL_ERROR "${INPUT} holds a NUL byte")
endif()
# Notes: runs of lines "%%" + blank + anything but a line feed, or "%%" alone.
set(other "(0[0-9b-f]|[1-9a-f][0-9a-f]),")
string(REGEX REPLACE "0a,(25,25,(20,(${other})*)?0a,)+" "0a," bytes "${bytes}")
string(SUBSTRING "${bytes}" 3 -1 bytes)
# A string literal of hexadecimal escapes, sixteen bytes a line: any byte
# goes, and the compiler adds the terminating NUL.
string(REPEAT "[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\"\n\"" bytes "${bytes}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])," "\\\\x\\1" bytes "${bytes}")
file(WRITE "${OUTPUT}"
  "// Made from ${file} by embed_ps.cmake at build time.\n"
  "#include \"texts.h\"\n\n"
  "extern const char ${NAME}[] =\n\"${bytes}\";\n")
