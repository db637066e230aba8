# The media digests: the SHA-256 of every file mkmedia writes, against the stored list.
#   cmake -DMEDIA=<built media tree> -DLIST=<tests/media.sha256> [-DWRITE=ON] -P digests.cmake
# The tree must come out the same byte for byte whichever compiler built mkmedia and on every
# machine. Without WRITE, fails naming each file whose digest differs, is missing or is new;
# with WRITE, writes the list from the tree (the target media_digests does that, on purpose,
# when the media tables change). The attract demos (cdimg/demo<N>.dat) are left out: the game
# records them, so they change with play, which the stored replays guard.
cmake_minimum_required(VERSION 3.25)
if(NOT MEDIA OR NOT LIST)
  message(FATAL_ERROR "digests.cmake: MEDIA and LIST are needed")
endif()
if(NOT IS_DIRECTORY "${MEDIA}")
  message(FATAL_ERROR "no media tree at ${MEDIA}")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${MEDIA}" "${MEDIA}/*")
list(FILTER files EXCLUDE REGEX "(^|/)\\.stamp$")
list(FILTER files EXCLUDE REGEX "^cdimg/demo[0-9]+\\.dat$")
list(SORT files)
set(lines "")
foreach(rel IN LISTS files)
  file(SHA256 "${MEDIA}/${rel}" "got_${rel}")
  string(APPEND lines "${got_${rel}}  ${rel}\n")
endforeach()
list(LENGTH files count)

if(WRITE)
  file(WRITE "${LIST}"
       "# SHA-256 of every file of the media tree mkmedia writes (sha256sum format after these lines).\n"
       "# Made by: cmake --build build --target media_digests (tests/media/digests.cmake);\n"
       "# it changes only when the media tables or mkmedia change.\n"
       "${lines}")
  message(STATUS "${count} media digests written to ${LIST}")
  return()
endif()

if(NOT EXISTS "${LIST}")
  message(FATAL_ERROR "no stored digest list at ${LIST} (make it: cmake --build <build> --target media_digests)")
endif()
file(STRINGS "${LIST}" stored REGEX "^[0-9a-f]+  ")
set(faults 0)
foreach(line IN LISTS stored)
  string(SUBSTRING "${line}" 0 64 want)
  string(SUBSTRING "${line}" 66 -1 rel)
  set("listed_${rel}" 1)
  if(NOT DEFINED "got_${rel}")
    message(NOTICE "${rel}: in the stored list, missing from the tree")
    math(EXPR faults "${faults} + 1")
  elseif(NOT "${got_${rel}}" STREQUAL want)
    message(NOTICE "${rel}: digest ${got_${rel}}, stored ${want}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
foreach(rel IN LISTS files)
  if(NOT DEFINED "listed_${rel}")
    message(NOTICE "${rel}: new, not in the stored list")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} media files differ from ${LIST} (${count} in the tree); if the media "
                      "tables changed on purpose, remake the list: cmake --build <build> --target media_digests")
endif()
message(STATUS "${count} media files match ${LIST}")
