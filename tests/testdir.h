// A fresh temporary folder made the working directory for the life of the object, so tests that
// use relative paths ("media\...", "replay\...") run side by side without sharing files.
#pragma once
#include <signal.h>
#include <sys/resource.h>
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

    // How many entries of a folder carry a temporary file's mark (".tmp" in the name).
    static int TempFiles(const std::string& folder) {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            n += e.path().filename().string().find(".tmp") != std::string::npos;
        return n;
    }

private:
    std::string path_;
    std::filesystem::path old_;
};

// The file system refuses bytes past the first `bytes` of any file while it lives: a disk that
// fills up part way through a write.
class DiskFullAfter {
public:
    explicit DiskFullAfter(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        handler_ = signal(SIGXFSZ, SIG_IGN);
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~DiskFullAfter() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, handler_);
    }
    bool ok() const { return ok_; }

private:
    struct rlimit saved_;
    void (*handler_)(int);
    bool ok_ = false;
};

// No new file can be opened while it lives (the open-file limit is held at the files open now):
// a save folder that refuses new files, whoever runs the test (a read-only folder does not stop
// root).
class NoNewFiles {
public:
    NoNewFiles() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowest = dup(0);
        if (lowest < 0) return;
        close(lowest);
        struct rlimit none = saved_;
        none.rlim_cur = rlim_t(lowest);
        ok_ = setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~NoNewFiles() { setrlimit(RLIMIT_NOFILE, &saved_); }
    bool ok() const { return ok_; }

private:
    struct rlimit saved_;
    bool ok_ = false;
};
