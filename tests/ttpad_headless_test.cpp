// The keyboard's full-screen key through the real program's input path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/headless_run.h"

namespace {

TEST(ProgramInput, TheFullScreenKeyReachesTheWindowThroughTheRealInputPath) {
    char tmpl[] = "/tmp/vk_input_lock_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // F1 is the default full-screen key of the keyboard settings.
    HeadlessResult r = RunHeadless("--frames 30 --press 10:F1", tmpl);
    std::filesystem::remove_all(tmpl);
    ASSERT_TRUE(r.ran()) << r.output;
    EXPECT_EQ(r.summary["windowed"], 0);
    EXPECT_EQ(r.summary["exit"], 0);
}

}  // namespace
