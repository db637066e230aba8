# Records one attract demo with the headless runner (cmake -P, called by tools/CMakeLists.txt).
#   EXE    the vk_headless program        MEDIA  the built media tree
#   DIR    this demo's own run folder     OUT    the demo file to write
#   START  STAGE:CHAR:TYPE of the direct start
#   FRAMES presented frames of the run
#   FIRST, LAST  shot is held down (pressed every other frame) from FIRST to LAST
#   MOVES  comma-separated moves made in turn from FIRST on, until 60 frames before LAST:
#          L/R/U/D<n> hold that direction n frames, W<n> wait n frames, B<n> bomb held n frames
# The run gets a fresh folder state (no config.dat, no replay folders) so the same script
# always gives the same bytes; a run that ends badly, writes no demo or raises a soft assertion
# fails the build.
file(MAKE_DIRECTORY ${DIR})
file(REMOVE ${DIR}/config.dat ${DIR}/trace.txt ${DIR}/run.log)
file(REMOVE_RECURSE ${DIR}/replay ${DIR}/lock)
file(COPY_FILE ${EXE} ${DIR}/vk_headless)
if(NOT IS_SYMLINK ${DIR}/media)
  file(CREATE_LINK ${MEDIA} ${DIR}/media SYMBOLIC)
endif()
set(KEYS --mash ${FIRST}:${LAST}:Z)
string(REPLACE "," ";" moves "${MOVES}")
list(LENGTH moves count)
math(EXPR frame "${FIRST} + 10")
math(EXPR stop "${LAST} - 60")
set(i 0)
while(frame LESS stop)
  math(EXPR at "${i} % ${count}")
  list(GET moves ${at} move)
  string(SUBSTRING "${move}" 0 1 kind)
  string(SUBSTRING "${move}" 1 -1 hold)
  set(key_L Left)
  set(key_R Right)
  set(key_U Up)
  set(key_D Down)
  set(key_B X)
  if(DEFINED key_${kind})
    list(APPEND KEYS --press ${frame}:${key_${kind}}:${hold})
  elseif(NOT kind STREQUAL "W")
    message(FATAL_ERROR "unknown move ${move} in ${MOVES}")
  endif()
  math(EXPR frame "${frame} + ${hold}")
  math(EXPR i "${i} + 1")
endwhile()

file(REMOVE ${OUT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env VARNOSK_LOCK_DIR=${DIR}/lock SDL_AUDIODRIVER=dummy
          ${DIR}/vk_headless --start ${START} --frames ${FRAMES} --devflags 0x40 ${KEYS}
          --trace ${DIR}/trace.txt --record-demo ${OUT}
  WORKING_DIRECTORY ${DIR}
  OUTPUT_VARIABLE log ERROR_VARIABLE log
  RESULT_VARIABLE rc)
file(WRITE ${DIR}/run.log "${log}")
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUT})
  message(FATAL_ERROR "recording ${OUT} failed (status ${rc}):\n${log}")
endif()
if(NOT log MATCHES " asserts=0 " OR NOT log MATCHES " refused=0 " OR NOT log MATCHES " pending=0 ")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "recording ${OUT} raised soft assertions or refusals:\n${log}")
endif()
