# Plays one level headless with the game's own driver (--autoplay) in a fresh
# data folder; it must exit 0 and report the level complete with three stars,
# every task of it ended by the player (the driver reports "task-skipped" otherwise).
# ARGS: the game's options but the frame step, DT. With REFERENCE_DT the level
# is played again at that step, and its time must be within 15 % of the first.

# Plays at frame step `dt` in WORK/`folder` and leaves the level time in `time_out`.
function(play dt folder time_out)
  file(REMOVE_RECURSE ${WORK}/${folder})
  file(MAKE_DIRECTORY ${WORK}/${folder})
  separate_arguments(args UNIX_COMMAND "${ARGS} --dt ${dt}")
  execute_process(COMMAND ${GAME} --headless --autoplay --data-dir ${WORK}/${folder}/data --content ${SOURCE}/content
    ${args} WORKING_DIRECTORY ${WORK}/${folder} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  message(STATUS "${out}")
  if(out MATCHES "\"result\":\"task-skipped\"")
    message(FATAL_ERROR "autoplay ${ARGS} --dt ${dt} completed the level past a task the player never did")
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay ${ARGS} --dt ${dt} did not finish the level (exit ${rc})")
  endif()
  if(NOT out MATCHES "\"result\":\"complete\"" OR NOT out MATCHES "\"stars\":3")
    message(FATAL_ERROR "autoplay ${ARGS} --dt ${dt} finished without three stars")
  endif()
  if(NOT out MATCHES "\"result\":\"complete\",\"time\":([0-9.]+)")
    message(FATAL_ERROR "autoplay ${ARGS} --dt ${dt} reported no level time")
  endif()
  set(${time_out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# A reported time (two decimals) in hundredths of a second, for integer math.
function(hundredths seconds out)
  string(REPLACE "." "" whole "${seconds}")
  math(EXPR value "${whole}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

play(${DT} run time)
if(DEFINED REFERENCE_DT)
  play(${REFERENCE_DT} reference reference_time)
  hundredths(${time} t)
  hundredths(${reference_time} ref)
  math(EXPR off "(${t} - ${ref}) * 100")
  if(off LESS 0)
    math(EXPR off "-${off}")
  endif()
  math(EXPR allowed "${ref} * 15")
  if(off GREATER allowed)
    message(FATAL_ERROR "the level took ${time} s at a frame step of ${DT} s but ${reference_time} s at ${REFERENCE_DT} s")
  endif()
  message(STATUS "level time ${time} s at ${DT} s, ${reference_time} s at ${REFERENCE_DT} s")
endif()
