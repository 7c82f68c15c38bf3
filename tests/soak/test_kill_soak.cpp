// The kill soak: the real binary plays a long random script and is killed with SIGKILL at random
// moments, hundreds of times. What each killed run leaves on disk must be a state the uninterrupted
// run passed through, with no progress made up and at most ten seconds of gold lost, and the game
// must start again on it and keep it.
//
// One reference test makes the script (a fixed-seed player that looks at the game between its
// moves) and runs it once, uninterrupted, with the progress trace on. The kill shards then run the
// same script again and again, each killed after a delay drawn from its own fixed-seed generator.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SaveEditing.h"
#include "SaveEditing.h"
#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"
#include "persistence/Encoding.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSlots = 15;
constexpr int kMachines = 51;
constexpr const char* kStart = "2026-03-01 12:00:00";
constexpr uint64_t kScriptSeed = 20260301;
constexpr uint64_t kGameSeed = 7;
constexpr double kScriptGameSeconds = 240;
// Gold is saved at least this often while playing; a kill may lose what was earned since.
constexpr double kGoldSaveSeconds = 10;
// One fixed step on the script runner's wall clock, rounded to microseconds as the clock moves.
const int64_t kStepMicros = static_cast<int64_t>(1.0 / 60.0 * 1e6 + 0.5);

// ---------------------------------------------------------------------------------------------
// Running the binary.

struct Exit {
    bool exited = false;  // false: killed, or still running at the deadline
    int code = -1;
};

pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The saves' local times are read in universal time, as the reference's are.
    std::vector<std::string> env = {"TZ=UTC"};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TZ=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

Exit Decode(int status) {
    Exit e;
    e.exited = WIFEXITED(status);
    e.code = e.exited ? WEXITSTATUS(status) : -1;
    return e;
}

// Waits for the process; one still running after the deadline is killed and reported as such.
Exit WaitFor(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return Decode(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return {};
}

std::vector<std::string> GameArgs(const fs::path& data, const fs::path& script, const std::string& now) {
    return {RIGMERGE_BINARY, "--headless", "--data-dir", data.string(), "--script", script.string(),
            "--seed",        std::to_string(kGameSeed), "--now", now};
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Runs a script to its end; the output is kept beside it.
Exit RunToEnd(const fs::path& data, const fs::path& script, const std::string& now, std::string* output) {
    const fs::path log = script.string() + ".log";
    const pid_t pid = Spawn(GameArgs(data, script, now), log.string());
    if (pid < 0) return {};
    const Exit e = WaitFor(pid, 120);
    if (output) *output = ReadText(log);
    return e;
}

engine::Instant StartInstant() { return engine::FromLocal(*engine::ParseDateTime(kStart)); }

std::string NowOption(engine::Instant t) {
    const engine::DateTime d = engine::ToLocal(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

// ---------------------------------------------------------------------------------------------
// The player: a fixed-seed generator of script lines that looks at the game (a dump of the
// script so far) before each handful of moves, so that every line is one the game can take there.

class Player {
public:
    explicit Player(uint64_t seed) : rng_(seed) {}

    // The next lines, given the state the script so far leads to.
    std::string Next(const json& d) {
        std::string out;
        const auto& w = d["widgets"];
        auto shown = [&](const std::string& name) { return w.contains(name) && w[name]["active"].get<bool>(); };
        const std::string gui = d["whichGuiIsOpen"];
        // Dialogs first: they hold the game screen until closed.
        if (shown("LevelUp_Gui.thisPanel")) {
            if (shown("LevelUp_Gui.background_Btn")) out += "tap LevelUp_Gui.background_Btn\n";
            return out + Wait(0.3, 1.5);
        }
        if (shown("MachineUpgrade_Gui.thisPanel")) {
            if (shown("MachineUpgrade_Gui.background_Btn") && Chance(0.7)) out += "tap MachineUpgrade_Gui.background_Btn\n";
            else if (gui == "MachineUpgrade_Gui") out += "key escape\n";
            return out + Wait(0.3, 1.5);
        }
        // The trash's question: mostly trash, sometimes keep.
        if (shown("TrashConfirm_Gui.thisPanel")) {
            out += Chance(0.8) ? "tap TrashConfirm_Gui.trash_Btn\n" : "tap TrashConfirm_Gui.keep_Btn\n";
            return out + Wait(0.3, 1.5);
        }
        highest_ = d["highestMachine"].get<int>();
        if (gui == "Shop_Gui") {
            // A row's purchase on the machines tab, a look at the other tab, and back.
            if (!shown("Shop_Gui.machinesPanel")) out += "tap Shop_Gui.machines_Btn\n" + Wait(0.2, 0.5);
            else if (Chance(0.7)) out += "tap ShopRow_" + std::to_string(Range(1, std::max(1, highest_))) + "_Buy\n";
            if (Chance(0.3)) out += "tap Shop_Gui.other_Btn\n" + Wait(0.2, 0.6);
            return out + "key escape\n" + Wait(0.8, 1.5);
        }
        if (gui != "Main_Gui") return "key escape\n" + Wait(0.5, 1.5);

        cells_.clear();
        for (const auto& c : d["cells"])
            cells_.push_back({c["machine"].get<int>(), c["present"].get<int>(), c["locked"].get<bool>()});
        const int moves = Range(2, 4);
        for (int i = 0; i < moves && !screenOpened_; ++i) out += Move();
        // What to do in a screen just opened is decided once it is seen.
        screenOpened_ = false;
        return out;
    }

private:
    struct Cell {
        int machine, present;
        bool locked;
    };

    double Uniform() { return static_cast<double>(rng_() >> 11) * 0x1p-53; }
    bool Chance(double p) { return Uniform() < p; }
    int Range(int lo, int hi) { return lo + static_cast<int>(Uniform() * (hi - lo + 1)); }
    std::string CellName(int i) { return "GridCell_" + std::to_string(i); }
    std::string Wait(double lo, double hi) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "wait %.2f\n", lo + Uniform() * (hi - lo));
        return buf;
    }

    std::string Move() {
        const int n = static_cast<int>(cells_.size());
        std::vector<std::pair<int, int>> pairs;  // equal machines, merge partners
        std::vector<int> machines, presents;
        for (int a = 0; a < n; ++a) {
            if (cells_[a].present > 0) presents.push_back(a);
            if (cells_[a].machine <= 0) continue;
            machines.push_back(a);
            for (int b = a + 1; b < n; ++b)
                if (cells_[b].machine == cells_[a].machine) pairs.push_back({a, b});
        }
        const double pick = Uniform();
        std::string line;
        if (pick < 0.30 && !pairs.empty()) {
            auto [a, b] = pairs[Range(0, static_cast<int>(pairs.size()) - 1)];
            if (Chance(0.5)) std::swap(a, b);
            line = "drag " + CellName(a) + " " + CellName(b) + "\n";
            cells_[b].machine = cells_[a].machine + 1;
            cells_[a].machine = 0;
        } else if (pick < 0.42 && !presents.empty()) {
            const int a = presents[Range(0, static_cast<int>(presents.size()) - 1)];
            line = "tap " + CellName(a) + "\n";
            cells_[a].machine = cells_[a].present, cells_[a].present = 0;
        } else if (pick < 0.62) {
            line = "tap Main_Gui.buyMachine_Btn\n";
            if (Chance(0.4)) line += "tap Main_Gui.buyMachine_Btn\n";
        } else if (pick < 0.72) {
            // A move onto an empty cell, or a swap with a different machine.
            const int a = Range(0, n - 1), b = (a + Range(1, n - 1)) % n;
            line = "drag " + CellName(a) + " " + CellName(b) + "\n";
            std::swap(cells_[a], cells_[b]);
        } else if (pick < 0.77 && !machines.empty()) {
            const int a = machines[Range(0, static_cast<int>(machines.size()) - 1)];
            line = "drag " + CellName(a) + " Trash\n";
            cells_[a].machine = 0;
            screenOpened_ = true;  // a machine near the top asks first: the answer follows what is seen
        } else if (pick < 0.82) {
            line = "tap Main_Gui.shop_Btn\n";
            screenOpened_ = true;
        } else if (pick < 0.85) {
            line = "tap Main_Gui.career_Btn\n" + Wait(0.6, 1.4) + "key escape\n" + Wait(0.8, 1.5);
        } else if (pick < 0.89) {
            line = "pause\n" + Wait(0.2, 3) + "resume\n";
        } else if (pick < 0.91) {
            line = "key escape\n";
        } else {
            line = Wait(1, 6);
        }
        return line + Wait(0.05, 1.5);
    }

    std::mt19937_64 rng_;
    std::vector<Cell> cells_;
    int highest_ = 1;
    bool screenOpened_ = false;
};

double ScriptSeconds(const std::string& script) {
    double total = 0;
    std::istringstream in(script);
    std::string verb, rest;
    while (in >> verb) {
        std::getline(in, rest);
        if (verb == "wait") total += std::stod(rest);
        else if (verb == "tap") total += 2 / 60.0;
        else if (verb == "drag") total += 14 / 60.0;
        else if (verb == "key") total += 1 / 60.0;
    }
    return total;
}

// ---------------------------------------------------------------------------------------------
// The progress: as the reference trace records it, and as a data folder holds it.

struct Progress {
    std::array<int, kSlots> grid{};
    std::array<int, kMachines> cost{};
    int gems = 0, level = 0, waiting = 0;
    double exp = 0, total = 0;
};

struct RefState {
    long step = 0;
    int cells = 0;
    Progress p;
};

struct GoldMark {
    long step = 0;
    double gold = 0;
};

struct Reference {
    std::string script;  // without the trace line
    std::vector<RefState> states;
    std::vector<GoldMark> gold;  // every gold the run held, from the step it took it
    long steps = 0;
};

// What a double reads back as once saved (15 significant digits).
double Saved15(double v) { return ParseDouble(FormatDouble(v)).value_or(v); }

int64_t Worth(const Progress& p) {
    int64_t w = p.waiting;  // a waiting present counts as the least machine it can hold
    for (int v : p.grid)
        if (v > 0) w += int64_t{1} << std::min(v - 1, 62);
    return w;
}

int Purchases(const Progress& p) {
    int n = 0;
    for (int c : p.cost) n += c;
    return n;
}

// Every field where the two differ, named as the saved keys are.
std::vector<std::string> Differences(const Progress& saved, const Progress& ref) {
    std::vector<std::string> out;
    auto num = [](double v) {
        std::ostringstream s;
        s.precision(17);
        s << v;
        return s.str();
    };
    for (int i = 0; i < kSlots; ++i)
        if (saved.grid[i] != ref.grid[i])
            out.push_back("ParkingSlot" + std::to_string(i) + " " + std::to_string(saved.grid[i]) + " (reference " +
                          std::to_string(ref.grid[i]) + ")");
    for (int n = 0; n < kMachines; ++n)
        if (saved.cost[n] != ref.cost[n])
            out.push_back("MachineCost" + std::to_string(n + 1) + " " + std::to_string(saved.cost[n]) +
                          " (reference " + std::to_string(ref.cost[n]) + ")");
    if (saved.gems != ref.gems) out.push_back("Gems " + std::to_string(saved.gems) + " (reference " + std::to_string(ref.gems) + ")");
    if (saved.level != ref.level)
        out.push_back("PlayerLevel " + std::to_string(saved.level) + " (reference " + std::to_string(ref.level) + ")");
    if (saved.exp != Saved15(ref.exp)) out.push_back("PlayerExp " + num(saved.exp) + " (reference " + num(ref.exp) + ")");
    if (saved.waiting != ref.waiting)
        out.push_back("GoldenPresents " + std::to_string(saved.waiting) + " (reference " + std::to_string(ref.waiting) + ")");
    if (saved.total != Saved15(ref.total))
        out.push_back("TotalGold " + num(saved.total) + " (reference " + num(ref.total) + ")");
    return out;
}

Reference ParseTrace(const std::string& text) {
    Reference r;
    // Before the trace starts, the first start has written the first-run values (and flushed them)
    // and not yet granted the day's presents: a killed first start may leave exactly that.
    RefState firstRun;
    firstRun.cells = 4;
    firstRun.p.level = 1;
    r.states.push_back(firstRun);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const json j = json::parse(line);
        const long step = j["s"].get<long>();
        r.steps = std::max(r.steps, step);
        r.gold.push_back({step, j["g"].get<double>()});
        if (!j.contains("grid")) continue;
        RefState s;
        s.step = step;
        s.cells = static_cast<int>(j["grid"].size());
        for (int i = 0; i < s.cells && i < kSlots; ++i) s.p.grid[i] = j["grid"][i].get<int>();
        for (int n = 0; n < kMachines; ++n) s.p.cost[n] = j["cost"][n].get<int>();
        s.p.gems = j["gems"].get<int>();
        s.p.level = j["level"].get<int>();
        s.p.exp = j["exp"].get<double>();
        s.p.waiting = j["waiting"].get<int>();
        s.p.total = j["total"].get<double>();
        r.states.push_back(s);
    }
    return r;
}

struct SavedGame {
    bool exists = false;     // a settings file is there
    bool committed = false;  // and the first-run values reached it
    std::string openError;   // the stores would not open
    Progress p;
    double gold = 0;
    std::optional<engine::Instant> quitTime;
    bool dailyBonusGranted = false;
};

// A new player's data folder, past the tutorial: the seeded player plays the game screen.
void FreshData(const fs::path& data) {
    fs::remove_all(data);
    engine::ManualClock clock(StartInstant());
    save_editing::FinishTutorial(data.string(), clock);
}

// Reads a data folder through the game's own stores, on a copy so that nothing in it changes.
SavedGame ReadSave(const fs::path& data, const fs::path& scratch) {
    SavedGame s;
    if (!fs::exists(data / "settings.db")) return s;
    s.exists = true;
    fs::remove_all(scratch);
    fs::copy(data, scratch, fs::copy_options::recursive);
    engine::ManualClock clock(StartInstant());
    try {
        auto plain = engine::SettingsStore::Open(scratch.string(), clock);
        auto secure = engine::EncryptedStore::Open(*plain, scratch.string());
        Stores::Bind(plain.get(), secure.get(), &clock);
        s.committed = secure->HasKey("PlayerLevel");
        for (int i = 0; i < kSlots; ++i) s.p.grid[i] = PlayerPrefs_Saves::LoadParkingSlot(i);
        for (int n = 0; n < kMachines; ++n) s.p.cost[n] = PlayerPrefs_Saves::LoadMachineCost(n + 1);
        s.p.gems = PlayerPrefs_Saves::LoadGems();
        s.p.level = PlayerPrefs_Saves::LoadPlayerLevel();
        s.p.exp = PlayerPrefs_Saves::LoadPlayerExp();
        s.p.waiting = PlayerPrefs_Saves::LoadGoldenPresents();
        s.p.total = PlayerPrefs_Saves::LoadTotalGold();
        s.gold = PlayerPrefs_Saves::LoadGold();
        if (secure->HasKey("QuitTime")) s.quitTime = PlayerPrefs_Saves::LoadQuitTime();
        s.dailyBonusGranted = PlayerPrefs_Saves::LoadDailyBonusCollectedDays() >= 1;
        Stores::Bind(nullptr, nullptr, nullptr);
    } catch (const std::exception& e) {
        Stores::Bind(nullptr, nullptr, nullptr);
        s.openError = e.what();
    }
    fs::remove_all(scratch);
    return s;
}

// SQLite's own verdict on a copy of the settings file; "ok" when sound.
std::string IntegrityCheck(const fs::path& data, const fs::path& scratch) {
    if (!fs::exists(data / "settings.db")) return "ok";
    fs::remove_all(scratch);
    fs::copy(data, scratch, fs::copy_options::recursive);
    std::string verdict;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2((scratch / "settings.db").c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        verdict = std::string("cannot open: ") + sqlite3_errmsg(h);
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
            verdict = std::string("cannot check: ") + sqlite3_errmsg(h);
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (!verdict.empty()) verdict += "; ";
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            if (verdict.empty()) verdict = std::string("no answer: ") + sqlite3_errmsg(h);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    fs::remove_all(scratch);
    return verdict;
}

// ---------------------------------------------------------------------------------------------
// The reference: made once by the reference test, shared by the shards (ctest runs it first).

fs::path ReferenceDir() { return RIGMERGE_SOAK_DIR; }

std::string MakeScript(const fs::path& work) {
    Player player(kScriptSeed);
    std::string script = "wait 1.6\n";
    const fs::path probe = work / "probe.script", dump = work / "probe.json", data = work / "probe-data";
    while (ScriptSeconds(script) < kScriptGameSeconds) {
        FreshData(data);
        WriteText(probe, script + "dump " + dump.string() + "\n");
        std::string output;
        const Exit e = RunToEnd(data, probe, kStart, &output);
        if (!e.exited || e.code != 0) {
            ADD_FAILURE() << "the script being made stopped (exit " << e.code << "):\n" << output << "\n" << script;
            return "";
        }
        script += player.Next(json::parse(ReadText(dump)));
    }
    fs::remove_all(data);
    return script + "quit\n";
}

// Makes the script, runs it with the trace, and times it without. Returns false on a failure.
bool MakeReference(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = MakeScript(dir);
    if (script.empty()) return false;
    WriteText(dir / "play.script", script);
    WriteText(dir / "traced.script", "trace " + (dir / "trace.jsonl").string() + "\n" + script);
    std::string output;
    FreshData(dir / "traced-data");
    Exit e = RunToEnd(dir / "traced-data", dir / "traced.script", kStart, &output);
    if (!e.exited || e.code != 0) {
        ADD_FAILURE() << "the traced run failed (exit " << e.code << "): " << output;
        return false;
    }
    WriteText(dir / "complete", "");
    return true;
}

// The wall time of an uninterrupted run, the span the kills are spread over: the median of three,
// measured by each shard under the load it runs in. Zero when the script does not run through.
double RunSeconds(const fs::path& work, const fs::path& script) {
    std::vector<double> spans;
    for (int i = 0; i < 3; ++i) {
        FreshData(work / "timed-data");
        const auto t0 = std::chrono::steady_clock::now();
        std::string output;
        const Exit e = RunToEnd(work / "timed-data", script, kStart, &output);
        spans.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!e.exited || e.code != 0) {
            ADD_FAILURE() << "the uninterrupted run failed (exit " << e.code << "): " << output;
            return 0;
        }
    }
    fs::remove_all(work / "timed-data");
    std::sort(spans.begin(), spans.end());
    return spans[1];
}

std::optional<Reference> LoadReference() {
    const fs::path dir = ReferenceDir();
    // A reference older than the binary is made again (when a shard runs on its own).
    if (!fs::exists(dir / "complete") || fs::last_write_time(dir / "complete") < fs::last_write_time(RIGMERGE_BINARY))
        if (!MakeReference(dir)) return std::nullopt;
    Reference r = ParseTrace(ReadText(dir / "trace.jsonl"));
    r.script = ReadText(dir / "play.script");
    return r;
}

engine::Instant StepInstant(long step) { return StartInstant() + step * kStepMicros; }

// ---------------------------------------------------------------------------------------------
// The checks after one kill.

struct Tally {
    int kills = 0, beforeFirstCommit = 0, finishedFirst = 0;
    std::map<std::string, std::pair<int, int>> checks;  // name: passed, failed
    std::map<std::string, std::vector<std::string>> examples;
    std::map<std::string, int> differingKeys;  // in saves no state holds: the keys off the nearest one

    void Count(const std::string& check, bool passed, const std::string& detail = "") {
        auto& c = checks[check];
        (passed ? c.first : c.second)++;
        if (!passed && examples[check].size() < 4) examples[check].push_back(detail);
    }
};

std::string Text(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// The indexes of the reference states equal to the saved progress.
std::vector<size_t> Matches(const Reference& ref, const Progress& saved) {
    std::vector<size_t> out;
    for (size_t i = 0; i < ref.states.size(); ++i)
        if (Differences(saved, ref.states[i].p).empty()) out.push_back(i);
    return out;
}

size_t Nearest(const Reference& ref, const Progress& saved) {
    size_t best = 0, fewest = SIZE_MAX;
    for (size_t i = 0; i < ref.states.size(); ++i) {
        const size_t n = Differences(saved, ref.states[i].p).size();
        if (n < fewest) fewest = n, best = i;
    }
    return best;
}

// Golds the reference held at some moment of the given wall-clock second. A gold taken at step k
// was made during step k (whose clock reads one step earlier) and held until the next one.
std::vector<double> GoldsInSecond(const Reference& ref, engine::Instant second) {
    std::vector<double> out;
    const engine::Instant lo = second, hi = second + 1'000'000;
    for (size_t i = 0; i < ref.gold.size(); ++i) {
        const engine::Instant from = StepInstant(ref.gold[i].step - 1);
        const engine::Instant to =
            i + 1 < ref.gold.size() ? StepInstant(ref.gold[i + 1].step) : std::numeric_limits<engine::Instant>::max();
        if (from < hi && to >= lo) out.push_back(ref.gold[i].gold);
    }
    return out;
}

void CheckKilledSave(const Reference& ref, const SavedGame& s, const std::string& trial, Tally& t) {
    const std::vector<size_t> matches = Matches(ref, s.p);
    std::string detail = trial;
    if (matches.empty()) {
        const size_t near = Nearest(ref, s.p);
        detail += ": no reference state holds the saved progress; nearest is the state of step " +
                  std::to_string(ref.states[near].step) + ", which differs in";
        std::set<std::string> keys;
        for (const auto& d : Differences(s.p, ref.states[near].p)) {
            detail += " " + d + ";";
            keys.insert(d.substr(0, d.find_first_of("0123456789 ")));
        }
        for (const auto& k : keys) ++t.differingKeys[k];
    }
    t.Count("progress is a state of the reference", !matches.empty(), detail);

    // No more machines than the uninterrupted run had by the same number of purchases.
    const int bought = Purchases(s.p);
    int64_t limit = 0;
    for (const auto& st : ref.states) {
        if (Purchases(st.p) > bought) break;
        limit = std::max(limit, Worth(st.p));
    }
    t.Count("worth never above the reference's", Worth(s.p) <= limit,
            trial + ": grid and waiting presents are worth " + std::to_string(Worth(s.p)) +
                " Machine_1, the reference had at most " + std::to_string(limit) + " by " + std::to_string(bought) +
                " purchases");

    // Gold: the reference's gold at the saved second, and that second at most ten seconds before
    // the progress it is saved with first held.
    if (!s.quitTime) {
        t.Count("gold as of its QuitTime", false, trial + ": no QuitTime saved");
        return;
    }
    const engine::Instant second = *s.quitTime / 1'000'000 * 1'000'000;
    bool goldSeen = false;
    for (double g : GoldsInSecond(ref, second)) goldSeen = goldSeen || Saved15(g) == s.gold;
    std::string seen;
    for (double g : GoldsInSecond(ref, second)) seen += " " + Text(g);
    t.Count("gold as of its QuitTime", goldSeen,
            trial + ": saved gold " + Text(s.gold) + " at " + EncodeLocal(second) + "; the reference held" + seen);
    if (matches.empty()) return;
    bool recent = false;
    long firstStep = 0;
    for (size_t m : matches) {
        firstStep = ref.states[m].step;
        const engine::Instant held = StepInstant(firstStep - 1);
        recent = recent || second + 1'000'000 + kStepMicros >= held - static_cast<int64_t>(kGoldSaveSeconds * 1e6);
    }
    t.Count("gold at most 10 s old", recent,
            trial + ": gold saved at " + EncodeLocal(second) + ", the progress saved with it was first held at " +
                EncodeLocal(StepInstant(firstStep)) + " (step " + std::to_string(firstStep) + ")");
}

// The restarted game keeps what was saved: every machine where it stood, the same purchases, gems,
// level and experience, and the waiting presents either still waiting or on cells that were free.
void CheckRestart(const SavedGame& before, const SavedGame& after, const std::string& trial, Tally& t) {
    std::vector<std::string> lost;
    int dropped = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (before.p.grid[i] > 0 && after.p.grid[i] != before.p.grid[i])
            lost.push_back("ParkingSlot" + std::to_string(i) + " " + std::to_string(before.p.grid[i]) + " became " +
                           std::to_string(after.p.grid[i]));
        if (before.p.grid[i] == 0 && after.p.grid[i] > 0) ++dropped;
    }
    Progress same = after.p;
    same.grid = before.p.grid;
    same.waiting = before.p.waiting;
    // A kill before the day's bonus was saved: the restart grants it (presents and gems) again.
    if (!before.dailyBonusGranted) same.gems = before.p.gems;
    for (const auto& d : Differences(same, before.p)) lost.push_back(d);
    if (before.dailyBonusGranted && dropped + after.p.waiting != before.p.waiting)
        lost.push_back(std::to_string(before.p.waiting) + " waiting presents became " +
                       std::to_string(after.p.waiting) + " waiting and " + std::to_string(dropped) + " on free cells");
    std::string detail = trial + ":";
    for (const auto& l : lost) detail += " " + l + ";";
    t.Count("restart keeps the save", lost.empty(), detail);
}

void RunShard(int shard) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::optional<Reference> loaded = LoadReference();
    ASSERT_TRUE(loaded) << "no reference run";
    const Reference& ref = *loaded;
    ASSERT_FALSE(ref.states.empty());

    const fs::path work = save_editing::ScratchDir("soak");
    fs::create_directories(work);
    const fs::path data = work / "data", scratch = work / "copy", script = work / "play.script",
                   restart = work / "restart.script";
    WriteText(script, ref.script);
    WriteText(restart, "wait 1\nquit\n");
    const std::string restartNow = NowOption(StepInstant(ref.steps) + 60'000'000);

    const auto began = std::chrono::steady_clock::now();
    const double runSeconds = RunSeconds(work, script);
    ASSERT_GT(runSeconds, 0);
    std::mt19937_64 delays(0x5eed0000u + static_cast<uint64_t>(shard));
    Tally t;
    // Until enough kills landed: a run that ends before its delay (the load changed) counts apart.
    for (int k = 0; t.kills < RIGMERGE_SOAK_KILLS_PER_SHARD && k < 2 * RIGMERGE_SOAK_KILLS_PER_SHARD; ++k) {
        const double delay = static_cast<double>(delays() >> 11) * 0x1p-53 * runSeconds;
        const std::string trial = "shard " + std::to_string(shard) + " kill " + std::to_string(k) + " after " +
                                  std::to_string(static_cast<int>(delay * 1000)) + " ms";
        FreshData(data);
        const pid_t pid = Spawn(GameArgs(data, script, kStart), (work / "killed.log").string());
        ASSERT_GT(pid, 0) << "cannot start " << RIGMERGE_BINARY;
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ++t.finishedFirst;
            const Exit e = Decode(status);
            t.Count("uninterrupted run exits 0", e.exited && e.code == 0,
                    trial + ": exit " + std::to_string(e.code) + " " + ReadText(work / "killed.log"));
        } else {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ++t.kills;
        }

        const std::string verdict = IntegrityCheck(data, scratch);
        t.Count("integrity_check ok after the kill", verdict == "ok", trial + ": " + verdict);
        const SavedGame before = ReadSave(data, scratch);
        t.Count("the stores open after the kill", before.openError.empty(), trial + ": " + before.openError);
        if (!before.committed) ++t.beforeFirstCommit;
        else CheckKilledSave(ref, before, trial, t);

        std::string output;
        const Exit e = RunToEnd(data, restart, restartNow, &output);
        t.Count("restart exits 0", e.exited && e.code == 0, trial + ": exit " + std::to_string(e.code) + " " + output);
        const std::string again = IntegrityCheck(data, scratch);
        t.Count("integrity_check ok after the restart", again == "ok", trial + ": " + again);
        if (before.committed) {
            const SavedGame after = ReadSave(data, scratch);
            if (after.openError.empty()) CheckRestart(before, after, trial, t);
            else t.Count("restart keeps the save", false, trial + ": the stores do not open: " + after.openError);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    fs::remove_all(work);

    std::ostringstream summary;
    summary << "kill soak, shard " << shard << ": " << t.kills << " kills (" << t.finishedFirst
            << " runs ended before their kill), " << t.beforeFirstCommit << " before the first commit, "
            << seconds << " s; a run takes " << runSeconds << " s, " << ref.states.size()
            << " reference states\n";
    int failed = 0;
    for (const auto& [check, c] : t.checks) {
        summary << "  " << check << ": " << c.first << " passed, " << c.second << " failed\n";
        failed += c.second;
        for (const auto& ex : t.examples[check]) summary << "      " << ex << "\n";
    }
    if (!t.differingKeys.empty()) {
        summary << "  saves that no state holds, by the keys that differ from the nearest:";
        for (const auto& [key, n] : t.differingKeys) summary << " " << key << " " << n << ";";
        summary << "\n";
    }
    std::printf("%s", summary.str().c_str());
    EXPECT_EQ(failed, 0) << summary.str();
}

}  // namespace

// The script is a real play through the game, and the trace records it faithfully: the game that
// quit at the end saved exactly the last progress the trace holds, and its gold.
TEST(KillSoak, Reference) {
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_TRUE(MakeReference(ReferenceDir()));
    const fs::path dir = ReferenceDir();
    const Reference ref = ParseTrace(ReadText(dir / "trace.jsonl"));
    ASSERT_GE(ref.states.size(), 50u);

    // Each line's date is the runner's wall clock at its step.
    std::istringstream in(ReadText(dir / "trace.jsonl"));
    std::string line;
    while (std::getline(in, line)) {
        const json j = json::parse(line);
        ASSERT_EQ(j["t"].get<std::string>(), EncodeLocal(StepInstant(j["s"].get<long>()))) << line;
    }

    // The play covers what the soak is about: purchases, merges up a few levels, trash, waiting presents.
    const Progress& last = ref.states.back().p;
    EXPECT_GE(Purchases(last), 10);
    EXPECT_GE(last.level, 3);
    bool waited = false, trashed = false;
    for (size_t i = 1; i < ref.states.size(); ++i) {
        waited = waited || ref.states[i].p.waiting > 0;
        trashed = trashed || (Worth(ref.states[i].p) < Worth(ref.states[i - 1].p) &&
                              Purchases(ref.states[i].p) == Purchases(ref.states[i - 1].p));
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(trashed);
    EXPECT_GE(ref.steps / 60.0, kScriptGameSeconds);

    const SavedGame saved = ReadSave(dir / "traced-data", dir / "copy");
    ASSERT_TRUE(saved.committed) << saved.openError;
    for (const auto& d : Differences(saved.p, last)) ADD_FAILURE() << "after quit " << d;
    EXPECT_EQ(saved.gold, Saved15(ref.gold.back().gold));
}

class KillSoakShard : public ::testing::TestWithParam<int> {};

TEST_P(KillSoakShard, KilledRunsLeaveAStateOfTheReference) { RunShard(GetParam()); }

INSTANTIATE_TEST_SUITE_P(KillSoak, KillSoakShard, ::testing::Range(0, RIGMERGE_SOAK_SHARDS));
