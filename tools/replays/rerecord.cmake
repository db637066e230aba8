# Re-records one stored replay from its script (cmake -P, the rerecord_replay_NAME targets):
# plays the script's game in a fresh program folder (config.dat written from REPLAY_SETTINGS
# first) with --replay-out, plays the file it wrote back as the playback test does, checks
# that the playback's stage lines equal the recording's (a difference is a determinism fault:
# nothing is written then), and writes replay.dat, trace.golden and play-frames into the
# replay's folder. Arguments as for play.cmake.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
string(REPLACE "|" ";" FLAGS "${FLAGS}")
replay_script_read(${SOURCE})

if(REPLAY_FROM STREQUAL "keys")
  # Played twice: the two traces must agree (else a determinism fault: nothing is written).
  foreach(pass 1 2)
    message(STATUS "replay ${NAME}: playing its keys, ${REPLAY_FRAMES} frames (${pass} of 2)")
    replay_keys_play(log ${WORK}/keys${pass} ${EXE} ${MEDIA} ${TOOL} ${NAME})
  endforeach()
  execute_process(COMMAND ${TOOL} golden ${WORK}/keys1/trace.txt ${WORK}/keys1/trace.golden RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "replay ${NAME}: no golden trace from ${WORK}/keys1/trace.txt")
  endif()
  execute_process(COMMAND ${TOOL} compare ${NAME} ${WORK}/keys1/trace.golden ${WORK}/keys2/trace.txt
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "replay ${NAME}: its keys play two different games (determinism fault); nothing written")
  endif()
  file(COPY_FILE ${WORK}/keys1/trace.golden ${SOURCE}/trace.golden)
  message(STATUS "replay ${NAME}: re-recorded from its keys")
  return()
endif()

set(rec ${WORK}/record)
replay_program_folder(${rec} ${EXE} ${MEDIA})
replay_settings_write(${rec} ${TOOL} ${NAME})
message(STATUS "replay ${NAME}: recording ${REPLAY_FRAMES} frames")
# Logic-only: nothing is rendered, and the game it plays is the drawn one, step for step.
replay_run(${rec} log --logic-only --frames ${REPLAY_FRAMES} --devflags ${REPLAY_DEVFLAGS} ${REPLAY_KEYS}
           --replay-out ${rec}/replay.dat --trace ${rec}/trace.txt)
replay_check_clean(${rec} "${log}")
if(NOT log MATCHES " replays=1 ")
  message(FATAL_ERROR "replay ${NAME}: the game's recording did not end within REPLAY_FRAMES:\n${log}")
endif()

# The playback, first with room enough for the fastest flags' frames, then with the frames
# up to its return to the arcade menu and a second more: every frame after the playback runs
# one game step, so the trace's lines after the game are the frames it had to spare.
file(STRINGS ${rec}/trace.txt recorded)
list(LENGTH recorded lines)
math(EXPR frames "${lines} / 16 + 1500")
set(play ${WORK}/play)
foreach(pass 1 2)
  message(STATUS "replay ${NAME}: playback of ${frames} frames")
  replay_play(log ${play} ${EXE} ${MEDIA} ${rec}/replay.dat ${frames} "${FLAGS}" ${REPLAY_DEVFLAGS})
  replay_check_clean(${play} "${log}")
  execute_process(COMMAND ${TOOL} golden ${play}/trace.txt ${play}/trace.golden OUTPUT_VARIABLE out
                  RESULT_VARIABLE rc)
  file(STRINGS ${play}/trace.txt played)
  list(LENGTH played all)
  if(NOT out MATCHES ": ([0-9]+) lines," OR NOT rc EQUAL 0)
    message(FATAL_ERROR "replay ${NAME}: no golden trace from ${play}/trace.txt")
  endif()
  set(kept ${CMAKE_MATCH_1})
  if(pass EQUAL 1)
    if(kept EQUAL all)
      message(FATAL_ERROR "replay ${NAME}: the playback did not return to the arcade menu in ${frames} frames")
    endif()
    math(EXPR frames "${frames} - (${all} - ${kept}) + 60")
  elseif(NOT kept LESS all)
    message(FATAL_ERROR "replay ${NAME}: the playback of ${frames} frames ended before the game")
  endif()
endforeach()
execute_process(COMMAND ${TOOL} match ${NAME} ${rec}/trace.txt ${play}/trace.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay ${NAME}: the playback does not play the recorded game (determinism fault); "
                      "nothing written. Traces: ${rec}/trace.txt, ${play}/trace.txt")
endif()
file(COPY_FILE ${rec}/replay.dat ${SOURCE}/replay.dat)
file(COPY_FILE ${play}/trace.golden ${SOURCE}/trace.golden)
file(WRITE ${SOURCE}/play-frames "${frames}\n")
message(STATUS "replay ${NAME}: re-recorded (${kept} golden lines, playback of ${frames} frames)")
