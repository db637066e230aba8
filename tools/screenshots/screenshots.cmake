# The README's pictures, made by the headless runner from one scripted EASY game (MARVET,
# invulnerable, shot mashed) and a run to the top menu:
#
#   cmake --build build --target screenshots      (writes docs/screenshots/*.png)
#
#   title.png    the top menu            select.png   character select
#   stage.png    stage 2 with bullets    boss.png     stage 2's boss mid-fight
#   result.png   the game's result

if(NOT RUNNER OR NOT MEDIA OR NOT OUT)
  message(FATAL_ERROR "screenshots.cmake: give RUNNER, MEDIA and OUT")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../replays/common.cmake)
get_filename_component(OUT ${OUT} ABSOLUTE)
set(dir ${CMAKE_BINARY_DIR}/screenshots-run)  # the folder the script runs in
file(MAKE_DIRECTORY ${OUT})
replay_program_folder(${dir} ${RUNNER} ${MEDIA})
replay_run(${dir} log --logic-only --frames 700 --press 300:Return --shot @25+150:${OUT}/title.png)
replay_run(${dir} log --logic-only --frames 64000 --devflags 0x40
    --press 300:Return --press 420:Return --press 560:Return --press 600:Return --press 720:Z
    --press 805:Down --press 820:Right --press 850:Z
    --press 940:Down --press 955:Down --press 970:Down --press 985:Z
    --mash 1100:60000:Z
    --shot @16+80:${OUT}/select.png --shot @3+1800:${OUT}/stage.png
    --shot @3+3000:${OUT}/boss.png --shot @17+300:${OUT}/result.png)
file(REMOVE_RECURSE ${dir})
message(STATUS "pictures written to ${OUT}")
