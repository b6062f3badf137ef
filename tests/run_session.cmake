# Runs one scripted session headless with a fresh data folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SESSION} first LIMIT_COUNT 1)
set(content ${SOURCE}/content)
if(first MATCHES "^# content: *(.+)$")
  set(content ${SOURCE}/${CMAKE_MATCH_1})
endif()
execute_process(COMMAND ${GAME} --headless --data-dir ${WORK}/data --content ${content} --script ${SESSION} --out ${WORK}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "session ${SESSION} failed (exit ${rc})")
endif()
