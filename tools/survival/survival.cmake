# How long two scripted players last: a tool for tuning the waves, not a test.
#
#   cmake -DRUNNER=build/vk_headless -DMEDIA=build/media -DOUT=build/survival
#         [-DMODES="easy;normal;extreme"] [-DSTAGES="1;2;3"] [-DCHAR=3] [-DFRAMES=12000]
#         -P tools/survival/survival.cmake
#   (or: cmake --build build --target survival)
#
# Each stage is started alone (--start STAGE:CHAR:0:MODE, default options, not invulnerable,
# logic-only) and played by two players with the shot mashed and no bomb:
#   still     stays where the ship enters;
#   weaveN    sweeps left and right across the field, N frames each way (N = 30, 45 and 60:
#             one weaver alone is lucky or unlucky with the bullets of the moment).
# A player's time is from the ship's first frame in play to its game over (the continue offer);
# a player still alive when the run's FRAMES end, or when the stage ends, is written ">".
# One line per mode, stage and player, with the frames and seconds and the frame of each death.

if(NOT RUNNER OR NOT MEDIA OR NOT OUT)
  message(FATAL_ERROR "survival.cmake: give RUNNER, MEDIA and OUT")
endif()
get_filename_component(RUNNER ${RUNNER} ABSOLUTE)
get_filename_component(MEDIA ${MEDIA} ABSOLUTE)
get_filename_component(OUT ${OUT} ABSOLUTE)
if(NOT MODES)
  set(MODES easy normal extreme)
endif()
if(NOT STAGES)
  set(STAGES 1 2 3)
endif()
if(NOT DEFINED CHAR)
  set(CHAR 3)
endif()
if(NOT FRAMES)
  set(FRAMES 12000)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../replays/common.cmake)

# Reads TRACE (the runner's --trace lines) and sets OUT_VAR to "FRAMES SECONDS DEATHS" for
# player 1: the frames from its first frame in play (entry state 2) to its first frame out of
# play after that (">" before the count when it never left), and the frames its lives fell.
function(survival_read TRACE OUT_VAR)
  file(STRINGS ${TRACE} lines)
  set(first -1)
  set(last -1)
  set(lives -1)
  set(deaths "")
  set(ended 0)
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" f "${line}")
    list(GET f 0 frame)
    list(GET f 5 entry)
    list(GET f 9 nowLives)
    if(entry EQUAL 2)
      if(first LESS 0)
        set(first ${frame})
      elseif(nowLives LESS lives)
        list(APPEND deaths ${frame})
      endif()
      set(lives ${nowLives})
      set(last ${frame})
    elseif(first GREATER_EQUAL 0)
      if(NOT entry EQUAL 2 AND lives EQUAL 0)
        list(APPEND deaths ${frame})
        set(ended 1)
      endif()
      break()
    endif()
  endforeach()
  if(first LESS 0)
    set(${OUT_VAR} "never in play" PARENT_SCOPE)
    return()
  endif()
  math(EXPR frames "${last} - ${first} + 1")
  math(EXPR tenths "${frames} * 10 / 60")
  math(EXPR whole "${tenths} / 10")
  math(EXPR part "${tenths} % 10")
  set(mark "")
  if(NOT ended)
    set(mark ">")
  endif()
  string(REPLACE ";" "," deaths "${deaths}")
  set(${OUT_VAR} "${mark}${frames} frames ${mark}${whole}.${part} s  deaths at ${deaths}" PARENT_SCOPE)
endfunction()

math(EXPR weaveLast "${FRAMES} - 10")
set(PLAYERS still)
foreach(n 30 45 60)
  set(weave${n} "")
  replay_keys_in_turn(weave${n} 200 ${weaveLast} ${n} Left:${n} Right:${n})
  list(APPEND PLAYERS weave${n})
endforeach()

file(MAKE_DIRECTORY ${OUT})
set(report "")
foreach(mode IN LISTS MODES)
  foreach(stage IN LISTS STAGES)
    foreach(player IN LISTS PLAYERS)
      set(dir ${OUT}/${mode}-${stage}-${player})
      replay_program_folder(${dir} ${RUNNER} ${MEDIA})
      set(keys --mash 10:${weaveLast}:Z)
      if(NOT player STREQUAL "still")
        list(APPEND keys ${${player}})
      endif()
      replay_run(${dir} log --start ${stage}:${CHAR}:0:${mode} --logic-only --frames ${FRAMES}
                 ${keys} --trace ${dir}/trace.txt)
      survival_read(${dir}/trace.txt got)
      set(row "${mode} stage ${stage} ${player}: ${got}")
      message(STATUS "${row}")
      string(APPEND report "${row}\n")
    endforeach()
  endforeach()
endforeach()
file(WRITE ${OUT}/survival.txt "${report}")
message(STATUS "written ${OUT}/survival.txt")
