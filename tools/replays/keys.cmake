# Writes a stored replay's script as runner arguments (cmake -P): SOURCE the replay's folder,
# OUT the file written, three lines: REPLAY_FRAMES, REPLAY_DEVFLAGS and REPLAY_KEYS (the key
# arguments one after another, a space apart). A test plays the same keys as the recording.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
replay_script_read(${SOURCE})
string(REPLACE ";" " " keys "${REPLAY_KEYS}")
file(WRITE ${OUT} "${REPLAY_FRAMES}\n${REPLAY_DEVFLAGS}\n${keys}\n")
