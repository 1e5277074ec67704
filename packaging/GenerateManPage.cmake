cmake_minimum_required(VERSION 3.25)
# Makes the manual page OUTPUT (gzipped) for the program PROGRAM, named PAGE,
# from what `PROGRAM --help` prints. A program that does not answer --help
# (at once, with status 0) gets no page and a warning: the build goes on.
# Arguments: PROGRAM, PAGE, VERSION, HELP2MAN, GZIP, OUTPUT.

get_filename_component(work "${OUTPUT}.work" ABSOLUTE)
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
file(REMOVE "${OUTPUT}")

# Window programs answer --help before they need a display; the platform is
# still set so that one that does not cannot open a window here.
# Nor may a program that takes --help for something else reach a real
# database: settings, data and credentials all point into the work folder.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=ISC_USER --unset=ISC_PASSWORD QT_QPA_PLATFORM=offscreen
          "TX_SETTINGS_DIR=${work}/settings" "XDG_CONFIG_HOME=${work}/config"
          "XDG_DATA_HOME=${work}/data" "HOME=${work}" "${PROGRAM}" --help
  OUTPUT_FILE "${work}/help.txt"
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  INPUT_FILE /dev/null
  TIMEOUT 20)
file(SIZE "${work}/help.txt" size)
if(NOT status EQUAL 0 OR size EQUAL 0)
  message(WARNING "${PAGE}: no manual page, `--help` answered ${status}: ${errors}")
  file(REMOVE_RECURSE "${work}")
  return()
endif()

# The programs print "Використання: <synopsis>" and then a one-line summary;
# help2man knows only the English form, so both are handed to it as the
# synopsis and the name, and the rest is the description.
file(STRINGS "${work}/help.txt" lines ENCODING UTF-8)
list(GET lines 0 first)
set(summary "${PAGE}")
set(include_text "")
if(first MATCHES "^Використання: [^ ]+ ?(.*)$")
  set(arguments "${CMAKE_MATCH_1}")
  # "\&" keeps a leading "[" from reading as a section of the include file.
  set(include_text "[SYNOPSIS]\n.B ${PAGE}\n\\&${arguments}\n")
  list(LENGTH lines count)
  if(count GREATER 1)
    list(GET lines 1 summary)
    string(REGEX REPLACE "[.:]$" "" summary "${summary}")
  endif()
  file(READ "${work}/help.txt" text)
  string(FIND "${text}" "\n" end_of_usage)
  math(EXPR rest "${end_of_usage} + 1")
  string(SUBSTRING "${text}" ${rest} -1 text)
  file(WRITE "${work}/help.txt" "${text}")
endif()
# The name line goes through the include file: help2man would take a command
# line argument for Latin-1.
file(WRITE "${work}/include.h2m" "[NAME]\n${PAGE} \\- ${summary}\n${include_text}")

# help2man reads the text through a stand-in named as the page, so the page
# carries the name users type.
file(WRITE "${work}/${PAGE}" "#!/bin/sh\ncat '${work}/help.txt'\n")
file(CHMOD "${work}/${PAGE}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
          "${HELP2MAN}" --no-info --no-discard-stderr --section=1
          "--version-string=${VERSION}" "--source=tarvex ${VERSION}"
          "--manual=tarvex" "--locale=C.UTF-8" "--include=${work}/include.h2m"
          "--output=${work}/${PAGE}.1" "${work}/${PAGE}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PAGE}: help2man failed: ${errors}")
endif()
execute_process(COMMAND "${GZIP}" -9n "${work}/${PAGE}.1" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PAGE}: cannot compress the page")
endif()
file(RENAME "${work}/${PAGE}.1.gz" "${OUTPUT}")
file(REMOVE_RECURSE "${work}")
