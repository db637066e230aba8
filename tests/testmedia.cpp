// The tests' media root (testmedia.h): a global environment that changes into it and checks it.
#include "tests/testmedia.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace testmedia {

std::string Root() {
    const char* env = std::getenv("VK_MEDIA_DIR");
    return env && *env ? std::string(env) : std::string(VK_BUILD_DIR);
}

bool Present() {
    std::error_code ec;
    const std::filesystem::path media = std::filesystem::path(Root()) / "media";
    for (const char* file : {"cdimg/system.kar", "cdimg/cs_common.kar", "cdimg/font.bin"})
        if (!std::filesystem::is_regular_file(media / file, ec)) return false;
    return true;
}

namespace {

class MediaEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string root = Root();
        if (!Present())
            GTEST_FAIL() << "no media tree at " << root << "/media (system.kar, cs_common.kar, font.bin): "
                         << "build the 'media' target, or set VK_MEDIA_DIR to the folder that holds media/";
        if (chdir(root.c_str()) != 0) GTEST_FAIL() << "cannot change into the media root " << root;
    }
};

// Registered before main runs; gtest sets it up before the first test.
[[maybe_unused]] ::testing::Environment* const kMedia = ::testing::AddGlobalTestEnvironment(new MediaEnvironment);

}  // namespace
}  // namespace testmedia
