# The playback test of one stored replay (cmake -P, one CTest test per folder in tests/replays/):
# plays its replay.dat through the runner's --replay-in (for REPLAY_FROM keys, the script's
# keys) and compares the trace with its trace.golden line for line (vk_replays compare). Never
# writes into the replay's folder.
#   EXE    the vk_headless program      MEDIA  the built media tree
#   TOOL   the vk_replays program       NAME   the replay's name
#   SOURCE the replay's folder          WORK   this test's own scratch folder
#   FLAGS  the runner flags of every playback (VK_REPLAY_RUNNER_FLAGS), "|"-separated
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
string(REPLACE "|" ";" FLAGS "${FLAGS}")
replay_script_read(${SOURCE})
if(REPLAY_FROM STREQUAL "keys")
  if(NOT EXISTS ${SOURCE}/trace.golden)
    message(FATAL_ERROR "replay ${NAME}: no trace.golden (cmake --build <build> --target rerecord_replay_${NAME})")
  endif()
  replay_keys_play(log ${WORK} ${EXE} ${MEDIA} ${TOOL} ${NAME})
  execute_process(COMMAND ${TOOL} compare ${NAME} ${SOURCE}/trace.golden ${WORK}/trace.txt RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "replay ${NAME}: the play of its keys does not follow the golden trace (the lines "
                        "above); its trace is ${WORK}/trace.txt")
  endif()
  return()
endif()
foreach(file replay.dat trace.golden play-frames)
  if(NOT EXISTS ${SOURCE}/${file})
    message(FATAL_ERROR "replay ${NAME}: no ${file} (cmake --build <build> --target rerecord_replay_${NAME})")
  endif()
endforeach()
file(STRINGS ${SOURCE}/play-frames frames LIMIT_COUNT 1)
replay_play(log ${WORK} ${EXE} ${MEDIA} ${SOURCE}/replay.dat ${frames} "${FLAGS}" ${REPLAY_DEVFLAGS})
execute_process(COMMAND ${TOOL} compare ${NAME} ${SOURCE}/trace.golden ${WORK}/trace.txt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay ${NAME}: the playback does not follow the golden trace (the lines above); "
                      "its trace is ${WORK}/trace.txt")
endif()
replay_check_clean(${WORK} "${log}")
