// Runs the real binary the way a player's device would, and reads what it leaves behind.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "SaveEditing.h"
#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"

namespace e2e {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// A data directory of its own for each test, removed afterwards.
class GameDir {
public:
    GameDir() {
        path_ = save_editing::ScratchDir("e2e");
        std::filesystem::create_directories(path_);
    }
    ~GameDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command line, with its standard error joined to its output.
inline RunResult RunShell(const std::string& cmd) {
    RunResult r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Writes the script beside the data directory and runs it headless at a fixed time and seed.
inline RunResult RunScript(const GameDir& dir, const std::string& script, const std::string& extra = "",
                           const std::string& now = "2026-03-01 12:00:00") {
    std::string scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    return RunShell("TZ=UTC " + Quote(RIGMERGE_BINARY) + " --headless --data-dir " + Quote(dir / "data") +
                    " --script " + Quote(scriptPath) + " --seed 7 --now " + Quote(now) + " " + extra);
}

// Edits the save in a data directory between two runs, at the time RunScript starts the game at.
template <class Edit>
void EditSave(const GameDir& dir, Edit edit, const engine::DateTime& nowUtc = {2026, 3, 1, 12, 0, 0, 0}) {
    engine::ManualClock clock(engine::FromUtc(nowUtc));
    save_editing::EditSave(dir / "data", clock, edit);
}

// Today's daily bonus as already collected, in a data directory that has no save yet, so that a
// test plays on an empty grid.
inline void SettleDailyBonus(const GameDir& dir, const engine::DateTime& nowUtc = {2026, 3, 1, 12, 0, 0, 0}) {
    if (std::filesystem::exists(dir / "data/settings.db")) return;
    engine::ManualClock clock(engine::FromUtc(nowUtc));
    save_editing::SettleDailyBonus(dir / "data", clock);
}

// How a player plays: on a save whose daily bonus is collected, past the loading screen first.
inline RunResult PlayScript(const GameDir& dir, const std::string& script, const std::string& extra = "") {
    SettleDailyBonus(dir);
    return RunScript(dir, "wait 1.6\n" + script, extra);
}

// Plays tests/scenarios/NAME.script as a player would (past the loading screen, on a save whose daily
// bonus is collected). The game runs in the test's folder, so the scenario's dumps and screenshots
// name plain files there: "dump bought.json" is read back as dir / "bought.json".
inline RunResult PlayScenario(const GameDir& dir, const std::string& name) {
    SettleDailyBonus(dir);
    const std::string file = std::string(RIGMERGE_SOURCE_DIR) + "/tests/scenarios/" + name + ".script";
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << "no scenario " << file;
    std::stringstream ss;
    ss << "wait 1.6\n" << in.rdbuf();
    const std::string scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << ss.str();
    return RunShell("cd " + Quote(dir.path().string()) + " && TZ=UTC " + Quote(RIGMERGE_BINARY) +
                    " --headless --data-dir data --script " + Quote(scriptPath) +
                    " --seed 7 --now '2026-03-01 12:00:00'");
}

// Feeds the script to the game on its standard input (headless, at the tests' seed and time, with
// extra options such as "--assets DIR"), reads the answers of its "dump -" lines, then kills it with
// SIGKILL while it waits for more: what is saved then is what a kill leaves.
inline std::vector<nlohmann::json> RunThenKill(const std::string& data, const std::string& script,
                                               const std::vector<std::string>& extra = {}) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    std::vector<std::string> args = {RIGMERGE_BINARY, "--headless", "--data-dir", data, "--script", "-",
                                     "--seed", "7", "--now", "2026-03-01 12:00:00"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("TZ", "UTC", 1);
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        execv(RIGMERGE_BINARY, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    EXPECT_EQ(write(in[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    std::vector<nlohmann::json> dumps;
    size_t expected = 0;
    for (size_t at = script.find("dump -"); at != std::string::npos; at = script.find("dump -", at + 1)) ++expected;
    std::string line;
    char c;
    while (dumps.size() < expected && read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        dumps.push_back(nlohmann::json::parse(line));
        line.clear();
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(in[1]);
    close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before the kill";
    EXPECT_EQ(dumps.size(), expected);
    dumps.resize(expected);
    return dumps;
}

inline RunResult RunCommand(const std::string& args) { return RunShell(Quote(RIGMERGE_BINARY) + " " + args); }

inline nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "no dump at " << path;
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

// A fresh copy of the content folder `shipped` at `patched`, with one value of one file replaced
// (a JSON pointer into it); false when the file has no such value.
inline bool PatchContent(const std::string& shipped, const std::string& patched, const std::string& file,
                         const std::string& pointer, const nlohmann::json& value) {
    std::filesystem::remove_all(patched);
    std::filesystem::copy(shipped, patched, std::filesystem::copy_options::recursive);
    const std::string path = patched + "/" + file;
    nlohmann::json doc = ReadJson(path);
    const nlohmann::json::json_pointer at(pointer);
    if (!doc.contains(at)) return false;
    doc[at] = value;
    std::ofstream(path) << doc.dump(1);
    return true;
}

inline bool LogHas(const nlohmann::json& dump, const std::string& needle) {
    for (const auto& line : dump["log"])
        if (line.get<std::string>().find(needle) != std::string::npos) return true;
    return false;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace e2e
