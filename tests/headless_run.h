// Runs the headless runner as a child process and reads its summary line.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct HeadlessResult {
    int status = -1;          // exit status of the runner
    std::string output;       // everything it printed (stdout and stderr)
    std::map<std::string, long long> summary;  // the "headless:" line's fields
    bool ran() const { return summary.count("frames") > 0; }
};

// `args` are appended to the runner's command line as they stand; `env` is a prefix of
// variable assignments. Each call gets its own lock directory, so runs may go in parallel.
inline HeadlessResult RunHeadless(const std::string& args, const std::string& lockDir,
                                  const std::string& exe = VK_HEADLESS) {
    HeadlessResult r;
    std::string cmd = "VARNOSK_LOCK_DIR='" + lockDir + "' SDL_AUDIODRIVER=dummy '" + exe + "' " +
                      args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    auto pos = r.output.rfind("headless: ");
    if (pos != std::string::npos) {
        std::string line = r.output.substr(pos + 10, r.output.find('\n', pos) - pos - 10);
        size_t i = 0;
        while (i < line.size()) {
            size_t eq = line.find('=', i), sp = line.find(' ', i);
            if (eq == std::string::npos) break;
            if (sp == std::string::npos) sp = line.size();
            r.summary[line.substr(i, eq - i)] = std::atoll(line.substr(eq + 1, sp - eq - 1).c_str());
            i = sp + 1;
        }
    }
    return r;
}

// Starts a program in the background with the environment changes given ("NAME=value" sets,
// "NAME" alone removes), its output into a file; returns its process id.
inline pid_t ProcessSpawn(const std::string& exe, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, const std::string& out) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& e : env) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) unsetenv(e.c_str());
        else setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
    FILE* f = std::freopen(out.c_str(), "w", stdout);
    if (f) dup2(fileno(stdout), 2);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
}

// The exit status, or -1 when the program has not ended within the time (it is killed then).
inline int ProcessWait(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The folders TestTempDir made, removed when the test program ends, however its tests ended
// (a failed assertion returns normally). Folders "vk_<name>_<pid>" left by a program that
// no longer runs (one that crashed) are removed when the next one starts.
class TestTempDirs {
public:
    static TestTempDirs& Get() {
        static TestTempDirs dirs;
        return dirs;
    }
    void Add(const std::filesystem::path& dir) { dirs_.push_back(dir); }

private:
    TestTempDirs() { RemoveOrphans(); }
    ~TestTempDirs() {
        std::error_code ec;
        for (const auto& d : dirs_) std::filesystem::remove_all(d, ec);
    }
    static void RemoveOrphans() {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
            const std::string n = e.path().filename().string();
            const size_t cut = n.rfind('_');
            if (n.rfind("vk_", 0) != 0 || cut == std::string::npos || cut + 1 >= n.size() || cut < 3) continue;
            if (n.find_first_not_of("0123456789", cut + 1) != std::string::npos) continue;
            const long pid = std::atol(n.c_str() + cut + 1);
            std::error_code isDir;
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH && e.is_directory(isDir))
                std::filesystem::remove_all(e.path(), ec);
        }
    }
    std::vector<std::filesystem::path> dirs_;
};

// A fresh temporary directory for one test, removed when the test program ends.
inline std::string TestTempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("vk_" + name + "_" + std::to_string(::getpid()));
    TestTempDirs::Get().Add(dir);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A program folder of its own for one test: a copy of the runner, and the built media tree
// linked in when asked. Returns the runner's path inside it; the folder is its parent. The
// program rewrites the wallpaper folder (it unlocks the gallery's wallpapers), so that folder
// is the test's own, its files linked one by one: an unlock makes a file of the test's and
// removes only the link, never the built tree's file.
inline std::string ProgramFolder(const std::string& name, bool withMedia) {
    std::string dir = TestTempDir(name);
    std::string exe = dir + "/vk_headless";
    std::filesystem::copy_file(VK_HEADLESS, exe);
    if (!withMedia) return exe;
    const std::filesystem::path built = std::filesystem::path(VK_BUILD_DIR) / "media", own = std::filesystem::path(dir) / "media";
    std::filesystem::create_directory(own);
    for (const auto& e : std::filesystem::directory_iterator(built)) {
        const std::filesystem::path to = own / e.path().filename();
        if (e.path().filename() != "bg_xga") {
            std::filesystem::create_symlink(e.path(), to);
            continue;
        }
        std::filesystem::create_directory(to);
        for (const auto& f : std::filesystem::directory_iterator(e.path()))
            std::filesystem::create_symlink(f.path(), to / f.path().filename());
    }
    return exe;
}

// A run that ended normally with no soft assertion, refusal, top-level leak or scene run that
// left a count changed (the runner's "scene count:" lines name the scene and the count).
inline void HeadlessExpectClean(const HeadlessResult& r, const std::string& what) {
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.summary.at("exit"), 0) << what;
    EXPECT_EQ(r.summary.at("asserts"), 0) << what << r.output;
    EXPECT_EQ(r.summary.at("refused"), 0) << what << r.output;
    EXPECT_EQ(r.summary.at("leaks"), 0) << what;
    EXPECT_GT(r.summary.at("scenes"), 0) << what << ": the scene runs were not checked";
    EXPECT_EQ(r.summary.at("sceneleaks"), 0) << what << r.output;
}
