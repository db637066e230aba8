# Shared by the stored replays' playback test (play.cmake) and their re-recording
# (rerecord.cmake), and the helpers a replay's script.cmake may use to write its keys.
#
# A stored replay is a folder tests/replays/NAME/ holding
#   script.cmake   how the game was played, read by both scripts (written by hand):
#                    REPLAY_FRAMES    presented frames of the recording run; the game and its
#                                     recording must end before them
#                    REPLAY_KEYS      the runner's key arguments (--press, --mash, --player ...)
#                    REPLAY_DEVFLAGS  developer flags of the recording and the playback (optional)
#                    REPLAY_SETTINGS  NAME=VALUE game options set in config.dat's settings block
#                                     before the recording (optional; vk_replays config)
#                    REPLAY_FROM      "file" (default): the game records a replay file, and
#                                     the test plays that file back; "keys": a play the game
#                                     records no replay of (a practice run), where the test
#                                     plays the keys themselves again; replay.dat and
#                                     play-frames are not kept then
#   replay.dat     the replay file the game wrote when the recording ended (--replay-out)
#   trace.golden   the playback's trace of the game (vk_replays golden / show)
#   play-frames    presented frames the playback runs with VK_REPLAY_RUNNER_FLAGS: the game,
#                  back on the arcade menu, and a little more
# The last three are written by the rerecord_replays target alone.

# Appends to LIST_VAR presses of KEYS in turn, one every STEP frames from FIRST while before
# LAST; each key is written KEY or KEY:HOLD.
function(replay_keys_in_turn LIST_VAR FIRST LAST STEP)
  set(out ${${LIST_VAR}})
  set(keys ${ARGN})
  list(LENGTH keys count)
  set(i 0)
  set(frame ${FIRST})
  while(frame LESS LAST)
    math(EXPR at "${i} % ${count}")
    list(GET keys ${at} key)
    list(APPEND out --press ${frame}:${key})
    math(EXPR frame "${frame} + ${STEP}")
    math(EXPR i "${i} + 1")
  endwhile()
  set(${LIST_VAR} ${out} PARENT_SCOPE)
endfunction()

# Reads the replay folder's script into the caller's scope.
macro(replay_script_read FOLDER)
  unset(REPLAY_FRAMES)
  unset(REPLAY_KEYS)
  set(REPLAY_DEVFLAGS 0)
  set(REPLAY_SETTINGS "")
  set(REPLAY_FROM file)
  include(${FOLDER}/script.cmake)
  if(NOT REPLAY_FRAMES OR NOT REPLAY_KEYS)
    message(FATAL_ERROR "${FOLDER}/script.cmake sets no REPLAY_FRAMES or REPLAY_KEYS")
  endif()
endmacro()

# A fresh program folder DIR: a copy of the runner EXE and the media tree MEDIA linked in.
function(replay_program_folder DIR EXE MEDIA)
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  file(COPY_FILE ${EXE} ${DIR}/vk_headless)
  file(CREATE_LINK ${MEDIA} ${DIR}/media SYMBOLIC)
endfunction()

# Runs the runner of program folder DIR with the arguments after LOG_VAR, with its own lock
# folder and the dummy audio driver; sets LOG_VAR to all it printed, and fails on a start that
# went wrong or a fatal stop.
function(replay_run DIR LOG_VAR)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VARNOSK_LOCK_DIR=${DIR}/lock SDL_AUDIODRIVER=dummy ${DIR}/vk_headless ${ARGN}
    WORKING_DIRECTORY ${DIR}
    OUTPUT_VARIABLE log ERROR_VARIABLE log
    RESULT_VARIABLE rc)
  file(WRITE ${DIR}/run.log "${log}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${DIR}: the runner ended with status ${rc}:\n${log}")
  endif()
  set(${LOG_VAR} "${log}" PARENT_SCOPE)
endfunction()

# Fails when the run's summary in LOG counts soft assertions, refusals, leaks or scene runs that
# left a count changed (the "scene count:" lines name them).
function(replay_check_clean DIR LOG)
  if(NOT LOG MATCHES " asserts=0 " OR NOT LOG MATCHES " refused=0 " OR NOT LOG MATCHES " leaks=0 "
     OR NOT LOG MATCHES " sceneleaks=0")
    message(FATAL_ERROR "${DIR}: the run raised soft assertions, refusals or leaks:\n${LOG}")
  endif()
endfunction()

# Plays the replay file REPLAY in a fresh program folder DIR (no config.dat: the file brings
# its own settings) as a player plays a stored replay, for FRAMES presented frames with FLAGS
# (a list) and the script's developer flags; the trace goes to DIR/trace.txt and LOG_VAR is set
# to what the runner printed.
function(replay_play LOG_VAR DIR EXE MEDIA REPLAY FRAMES FLAGS DEVFLAGS)
  replay_program_folder(${DIR} ${EXE} ${MEDIA})
  replay_run(${DIR} log --frames ${FRAMES} --devflags ${DEVFLAGS} ${FLAGS} --replay-in ${REPLAY}
             --trace ${DIR}/trace.txt)
  if(NOT log MATCHES "headless: replay played: 0 ")
    message(FATAL_ERROR "${DIR}: the replay ${REPLAY} was not played:\n${log}")
  endif()
  set(${LOG_VAR} "${log}" PARENT_SCOPE)
endfunction()

# Writes DIR/config.dat from the script's REPLAY_SETTINGS (nothing when it has none); TOOL is
# vk_replays.
function(replay_settings_write DIR TOOL NAME)
  if(REPLAY_SETTINGS)
    execute_process(COMMAND ${TOOL} config ${DIR} ${REPLAY_SETTINGS} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "replay ${NAME}: bad REPLAY_SETTINGS")
    endif()
  endif()
endfunction()

# Plays the script's keys in a fresh program folder DIR (config.dat written from REPLAY_SETTINGS
# first) for REPLAY_FRAMES frames, logic-only, the trace into DIR/trace.txt; LOG_VAR is set to
# what the runner printed. TOOL is vk_replays.
function(replay_keys_play LOG_VAR DIR EXE MEDIA TOOL NAME)
  replay_program_folder(${DIR} ${EXE} ${MEDIA})
  replay_settings_write(${DIR} ${TOOL} ${NAME})
  replay_run(${DIR} log --logic-only --frames ${REPLAY_FRAMES} --devflags ${REPLAY_DEVFLAGS} ${REPLAY_KEYS}
             --trace ${DIR}/trace.txt)
  replay_check_clean(${DIR} "${log}")
  set(${LOG_VAR} "${log}" PARENT_SCOPE)
endfunction()
