# Writes the man page from the program's own --help text, so the two never
# disagree. cmake -DPROGRAM=path/to/keycube -DVERSION=x.y.z -DOUT=keycube.6 -P man_page.cmake
#
# The help text's shape: usage lines first; then "  TERM  description" items
# (continuation lines indented deeper); a line "heading:" starts a section;
# any other line flush left is a paragraph of its own.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()

function(roff_escape in out)
  string(REPLACE "\\" "\\\\" s "${in}")
  string(REPLACE "-" "\\-" s "${s}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" s "${s}")
  set(${out} "${s}" PARENT_SCOPE)
endfunction()

# Semicolons would split CMake's lists: carried as a placeholder.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(body "")
set(state usage)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  if(state STREQUAL "usage" AND NOT line MATCHES "^  -")
    string(STRIP "${line}" part)
    string(REGEX REPLACE "^keycube " "" part "${part}")
    roff_escape("${part}" part)
    string(APPEND synopsis "${part}\n")
    continue()
  endif()
  if(state STREQUAL "usage")
    set(state items)
    string(APPEND body ".SH OPTIONS\n")
  endif()
  if(line MATCHES "^([^ ].*):$")
    string(TOUPPER "${CMAKE_MATCH_1}" heading)
    string(APPEND body ".SH ${heading}\n")
  elseif(line MATCHES "^  ([^ ]+( [^ ]+)?)  +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" term)
    roff_escape("${CMAKE_MATCH_3}" text)
    string(APPEND body ".TP\n.B ${term}\n${text}\n")
  elseif(line MATCHES "^ ")
    # Indented deeper: the item above goes on.
    string(STRIP "${line}" text)
    roff_escape("${text}" text)
    string(APPEND body "${text}\n")
  else()
    # Flush left: a paragraph of its own.
    roff_escape("${line}" text)
    string(APPEND body ".PP\n${text}\n")
  endif()
endforeach()

string(REPLACE "<semicolon>" ";" synopsis "${synopsis}")
string(REPLACE "<semicolon>" ";" body "${body}")
file(WRITE ${OUT} ".TH KEYCUBE 6 \"\" \"keycube ${VERSION}\" \"Games\"
.SH NAME
keycube \\- small 3D touch games with Chinese texts
.SH SYNOPSIS
.B keycube
${synopsis}.SH DESCRIPTION
Keycube holds several small 3D games played by touch, here with the mouse:
the left button is a finger, the wheel and a right\\-drag make a second
finger. It starts in a window in the hub of the keyboard\\-collection game.
Progress is kept in the data folder.
${body}")
