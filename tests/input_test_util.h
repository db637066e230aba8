// Shared set-up of the input tests: a private working directory, a clean keyboard and the
// input layer opened as start-up opens it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/korun/krpad.h"
#include "win/compat/dinput.h"
#include "win/src/frame.h"
#include "win/src/settings.h"
#include "win/src/ttpad.h"

inline void PressKey(int dik, bool down) {
    compat::DispatchKeyEvent(compat::SdlScancodeFromDik(dik), down);
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Runs in a fresh temporary directory (the working directory of the files it reads).
class InputDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        char tmpl[] = "/tmp/vk_input_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
        compat::KeyboardClearState();
    }
    void TearDown() override {
        KeyboardRelease();
        JoystickRelease();
        for (int h : pads_) compat::VirtualPadDetach(h);
        pads_.clear();
        compat::ControllerChangeCount();
        krPadInputMode = KRPAD_MODE_LIVE;
        gFastForwardLevel = 0;
        gStepCountOverride = 0;
        gPacingOff = 0;
        compat::KeyboardClearState();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    int Attach(compat::VirtualPadDesc d = {}) {
        int h = compat::VirtualPadAttach(d);
        if (h >= 0) pads_.push_back(h);
        return h;
    }
    void Detach(int h) {
        compat::VirtualPadDetach(h);
        std::erase(pads_, h);
    }
    // One presented frame's input: read, then both players' words.
    void Frame() {
        AppReadInput(nullptr);
        PadProcess(&gPadRecord[0], 0);
        PadProcess(&gPadRecord[1], 1);
    }
    std::filesystem::path dir_, old_;
    std::vector<int> pads_;
};
