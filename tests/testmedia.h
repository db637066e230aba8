// Where the tests find the built media tree, whatever folder vk_tests is started from.
//
// Before the first test the program changes into the media root: $VK_MEDIA_DIR when it is set,
// else the build folder compiled in (VK_BUILD_DIR). Every relative "media/..." path of a test
// and of the game then reads the build's tree. Without a media tree there, no test runs and the
// run fails with a message saying where it looked (instead of waiting on the read-error screen).
#pragma once
#include <string>

namespace testmedia {
// The folder that holds "media/".
std::string Root();
// True when the media tree the tests read is there.
bool Present();
}  // namespace testmedia
