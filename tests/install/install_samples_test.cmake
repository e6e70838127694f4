# cmake --install into fresh prefixes: the sample feast files arrive beside
# the programs and under share/, and a user's own file (or an old upper-case
# one) is never replaced.
file(REMOVE_RECURSE "${WORK}")

function(install_into prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
  endif()
endfunction()

function(expect_same a b)
  file(READ "${a}" ca HEX)
  file(READ "${b}" cb HEX)
  if(NOT ca STREQUAL cb)
    message(FATAL_ERROR "${a} differs from ${b}")
  endif()
endfunction()

# A new user.
install_into("${WORK}/fresh")
foreach(name liturden.sva svatky.dat)
  expect_same("${WORK}/fresh/bin/${name}" "${SAMPLES}/${name}")
  expect_same("${WORK}/fresh/share/liturgicky-kalendar/${name}" "${SAMPLES}/${name}")
endforeach()

# A user's own files, one of them under an old installation's upper-case name.
file(MAKE_DIRECTORY "${WORK}/own/bin")
file(WRITE "${WORK}/own/bin/liturden.sva" " 24 12my own")
file(WRITE "${WORK}/own/bin/SVATKY.DAT" " 24 12mine")
install_into("${WORK}/own")
install_into("${WORK}/own")
file(READ "${WORK}/own/bin/liturden.sva" kept)
if(NOT kept STREQUAL " 24 12my own")
  message(FATAL_ERROR "the user's liturden.sva was replaced")
endif()
if(EXISTS "${WORK}/own/bin/svatky.dat")
  message(FATAL_ERROR "svatky.dat installed beside the user's SVATKY.DAT")
endif()
file(REMOVE_RECURSE "${WORK}")
