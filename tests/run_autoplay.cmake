# Plays one level headless with the game's own driver (--autoplay) in a fresh
# data folder; it must exit 0 and report the level complete with three stars,
# every task of it ended by the player (the driver reports "task-skipped" otherwise).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${GAME} --headless --autoplay --data-dir ${WORK}/data --content ${SOURCE}/content ${args}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
message(STATUS "${out}")
if(out MATCHES "\"result\":\"task-skipped\"")
  message(FATAL_ERROR "autoplay ${ARGS} completed the level past a task the player never did")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay ${ARGS} did not finish the level (exit ${rc})")
endif()
if(NOT out MATCHES "\"result\":\"complete\"" OR NOT out MATCHES "\"stars\":3")
  message(FATAL_ERROR "autoplay ${ARGS} finished without three stars")
endif()
