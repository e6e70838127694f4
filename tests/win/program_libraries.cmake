# The program's own shared libraries (readelf -d): none that only tests need,
# and no network library, which its start would have to load for nothing.
#   cmake -DPROGRAM=... -DREADELF=... -P program_libraries.cmake
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[([^]]+)\\]" needed "${dynamic}")
if(NOT needed MATCHES "libQt6Widgets")
  message(FATAL_ERROR "no Qt Widgets among the libraries of ${PROGRAM}: the check reads nothing")
endif()
foreach(forbidden libQt6Test libQt6Network libgtest libbenchmark)
  if(needed MATCHES "${forbidden}")
    message(FATAL_ERROR "${PROGRAM} needs ${forbidden}")
  endif()
endforeach()
