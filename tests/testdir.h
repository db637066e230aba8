// A fresh temporary folder made the working directory for the life of the object, so tests that
// use relative paths ("media\...", "replay\...") run side by side without sharing files.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class TestDir {
public:
    TestDir() {
        char tmpl[] = "/tmp/vk_test_XXXXXX";
        path_ = mkdtemp(tmpl);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    // Writes a file below the folder, making its folders ('/' separated).
    static void Write(const std::string& rel, const std::vector<uint8_t>& data) {
        std::filesystem::path p(rel);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(rel.c_str(), "wb");
        if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    static void Write(const std::string& rel, const std::string& text) {
        Write(rel, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::string path_;
    std::filesystem::path old_;
};
