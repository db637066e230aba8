# The stored replays' comparer (vk_replays) on small made-up traces: what it keeps of a
# playback, and what it says when a trace differs.
#   cmake -DTOOL=<vk_replays> -DWORK=<scratch folder> -P replaytool_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# A trace as the runner writes it, one line a frame from 1 to LAST: the top title (row 25)
# to frame 5, the character select (row 16), 13 frames of stage 1 (row 2, position counting
# from 0) from FIRST_STAGE, then the arcade menu (row 31); the hash stands for one of the
# fields from the stage on. CHANGES holds FRAME:FIELD:VALUE, a field given another value.
function(make_trace FILE FIRST_STAGE LAST)
  set(text "")
  math(EXPR stageEnd "${FIRST_STAGE} + 13")
  foreach(f RANGE 1 ${LAST})
    if(f LESS 6)
      set(row 25)
      set(pos -1)
    elseif(f LESS FIRST_STAGE)
      set(row 16)
      set(pos -1)
    elseif(f LESS stageEnd)
      set(row 2)
      math(EXPR pos "${f} - ${FIRST_STAGE}")
    else()
      set(row 31)
      set(pos -1)
    endif()
    math(EXPR score "${pos} * 10")
    math(EXPR rand "${pos} * 3")
    set(fields ${f} ${row} 1 1 ${pos} 2 100 200 ${score} 3 3 0 0 0 0 ${score} 0 0 0 ${rand} 4 5 6 7 8)
    foreach(change ${ARGN})
      string(REPLACE ":" ";" c "${change}")
      list(GET c 0 at)
      list(GET c 1 field)
      list(GET c 2 value)
      if(at EQUAL f)
        list(REMOVE_AT fields ${field})
        list(INSERT fields ${field} ${value})
      endif()
    endforeach()
    list(SUBLIST fields 2 -1 body)
    string(MD5 hash "${body}")
    string(SUBSTRING "${hash}" 0 16 hash)
    list(JOIN fields " " line)
    string(APPEND text "${line} ${hash}\n")
  endforeach()
  file(WRITE ${FILE} "${text}")
endfunction()

# Runs the tool; the case passes when its status is STATUS and its output matches EXPECT.
function(expect WHAT STATUS EXPECT)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL STATUS OR NOT "${out}${err}" MATCHES "${EXPECT}")
    message(NOTICE "FAILED: ${WHAT}: status ${rc} (wanted ${STATUS}), output:\n${out}${err}\nwanted: ${EXPECT}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

make_trace(${WORK}/played.txt 8 30)
expect("the golden trace keeps the lines up to the arcade menu after the stage" 0 ": 21 lines,"
       golden ${WORK}/played.txt ${WORK}/trace.golden)
expect("the golden trace reads back as the played lines" 0 "^1 25 1 1 -1 .*\n21 31 1 1 -1 [^\n]*\n$"
       show ${WORK}/trace.golden)

# Playbacks compared with the golden trace: name, status, what the tool says, the trace.
set(cases
  "the same game|0|replay R: 21 lines equal|8|30|"
  "the same game and a longer tail after it|0|replay R: 21 lines equal|8|60|"
  "a tail that differs after the game|0|replay R: 21 lines equal|8|30|25:19:999"
  "a score from frame 12 on|1|at frame 12 [(]line 12[)]: slot 1 score is 50, the golden trace has 40|8|30|12:8:50"
  "the rand counter|1|at frame 9 [(]line 9[)]: rand counter is 1, the golden trace has 3|8|30|9:19:1"
  "slot 2's tension|1|at frame 20 [(]line 20[)]: slot 2 tension is 5, the golden trace has 0|8|30|20:18:5"
  "the stage starting a frame later|1|at frame 8 [(]line 8[)]: scene row is 16, the golden trace has 2|9|30|"
  "a frame number|1|at frame 14 [(]line 14[)]: frame is 99, the golden trace has 14|8|30|14:0:99"
  "a playback cut short|1|replay R: the playback ends before the golden trace's at frame 16 [(]line 16[)]|8|15|")
set(i 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" c "${case}")
  list(GET c 0 what)
  list(GET c 1 status)
  list(GET c 2 says)
  list(GET c 3 first)
  list(GET c 4 last)
  list(GET c 5 changes)
  string(REPLACE "," ";" changes "${changes}")
  make_trace(${WORK}/case${i}.txt ${first} ${last} ${changes})
  expect("${what}" ${status} "${says}" compare R ${WORK}/trace.golden ${WORK}/case${i}.txt)
  math(EXPR i "${i} + 1")
endforeach()
expect("a missing playback trace" 1 "replay R: the playback wrote no trace"
       compare R ${WORK}/trace.golden ${WORK}/none.txt)
file(WRITE ${WORK}/bad.golden "vk-trace 21 9999\nnot a stream")
file(WRITE ${WORK}/odd.txt "1 25 1 1 -1 2 100 200 0 3 3 0 0 0 0 0 0 0 0 0 4 5 6 7 8 0123456789abcdef\n"
                           "2 25 1 1 -1 2 100 200 0 3 3 0 0 0 0 0 0 0 0 0 4 5 6 7 +8 0123456789abcdef\n")
expect("a line the runner does not write" 2 "line 2 is no trace line" golden ${WORK}/odd.txt ${WORK}/odd.golden)
expect("a damaged golden file" 2 "is damaged" compare R ${WORK}/bad.golden ${WORK}/played.txt)

# A recording against its playback: the front end before the stage may take other frames; the
# stage lines must agree from the stage field on.
make_trace(${WORK}/recorded.txt 8 30)
make_trace(${WORK}/later.txt 11 30)
expect("a recording's stage lines met later in the playback" 0 "the playback's 13 stage lines equal"
       match R ${WORK}/later.txt ${WORK}/played.txt)
make_trace(${WORK}/lives.txt 8 30 15:9:2)
expect("a life lost in the playback only" 1
       "stage line 8 of the playback [(]frame 15[)] differs from the recording's [(]frame 15[)]: slot 1 lives is 2, the recording has 3"
       match R ${WORK}/recorded.txt ${WORK}/lives.txt)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
