# Fails when src/game/zakodata.cpp is not what tools/zakogen/zakogen.py writes now.
execute_process(COMMAND ${PYTHON} ${ROOT}/tools/zakogen/zakogen.py OUTPUT_VARIABLE generated RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zakogen.py failed: ${rc}")
endif()
file(READ ${ROOT}/src/game/zakodata.cpp committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "src/game/zakodata.cpp is stale: run python3 tools/zakogen/zakogen.py > src/game/zakodata.cpp")
endif()
