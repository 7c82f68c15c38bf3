// build/rigmerge and build/rigmerge_display: choose what runs (the game in its window, a script
// headless or in the window, a short status, the content check) and turn what stops it into an exit
// code.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>

#include "app/FrontEnd.h"
#include "app/GameScene.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/WindowModule.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Log.h"
#include "ui/Ui_Manager.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define RIGMERGE_WARMS_HEAP 1
#endif

namespace {

#ifdef RIGMERGE_WARMS_HEAP
// Whether the kernel hands out huge pages to memory that asks for them.
bool HugePagesOnRequest() {
    char mode[64] = {};
    FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f) return false;
    const size_t n = std::fread(mode, 1, sizeof mode - 1, f);
    std::fclose(f);
    const std::string_view text(mode, n);
    return text.find("[always]") != std::string_view::npos || text.find("[madvise]") != std::string_view::npos;
}

// The heap is grown past its next 2 MiB boundary by one block with a small one held above it, the
// two huge pages above the boundary are asked for, and the block is cut back to its head below the
// boundary, which stays taken (address room only: nothing writes to it). The start's allocations
// then run from the boundary upwards and take each huge page with one fault. False, with the heap
// as it was, when the block cannot be placed so.
bool WarmHeapWithHugePages() {
    constexpr std::uintptr_t kHuge = 2u << 20, kSpan = 2 * kHuge, kSlack = 256 * 1024;
    const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t boundary = (top + kHuge - 1) & ~(kHuge - 1);
    const std::size_t size = boundary + kSpan + kSlack - top;
    // The block comes from the heap's top, not from a mapping of its own. The threshold goes back
    // to glibc's first value after it; glibc no longer moves it by itself for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(size + kHuge));
    char* const block = static_cast<char*>(std::malloc(size));
    void* const held = block ? std::malloc(64) : nullptr;
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    if (!held || at + 256 > boundary || at + size < boundary + kSpan ||
        madvise(reinterpret_cast<void*>(boundary), kSpan, MADV_HUGEPAGE) != 0) {
        std::free(held);
        std::free(block);
        return false;
    }
    // Cut in place: the rest, from just below the boundary, is free for the start.
    void* const head = std::realloc(block, boundary - at - 128);
    static_cast<void>(head);
    return true;
}

// Without huge pages: the heap is grown by about a megabyte and a half in one go and its pages filled
// in one call, instead of one fault a page. The blocks go back to the heap, all but the last: held
// for the run, it keeps the freed run of pages from being handed back to the system at once.
void WarmHeapPageByPage() {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    constexpr std::size_t kWarmBytes = 1536 * 1024, kBlockBytes = 48 * 1024, kMaxBlocks = 40;
    char* const before = static_cast<char*>(sbrk(0));
    void* blocks[kMaxBlocks];
    std::size_t n = 0;
    while (n < kMaxBlocks && static_cast<std::size_t>(static_cast<char*>(sbrk(0)) - before) < kWarmBytes) {
        blocks[n] = std::malloc(kBlockBytes);
        if (!blocks[n]) break;
        ++n;
    }
    char* const after = static_cast<char*>(sbrk(0));
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after) & ~(page - 1);
    // An older kernel refuses the advice; the pages then come one fault at a time.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    for (std::size_t i = 0; i + 1 < n; ++i) std::free(blocks[i]);
}
#endif

// Building the scene fills about two megabytes of fresh heap, page by page, each page a fault of its
// own (2 to 3 microseconds each on a virtual machine): the headless start readies them first.
void WarmHeap() {
#ifdef RIGMERGE_WARMS_HEAP
    if (!HugePagesOnRequest() || !WarmHeapWithHugePages()) WarmHeapPageByPage();
#endif
}

// build/rigmerge_display loads the window module; build/rigmerge hands it the runs that need it.
#ifdef RIGMERGE_LOADS_WINDOW_MODULE
constexpr bool kLoadsWindowModule = true;
#else
constexpr bool kLoadsWindowModule = false;
#endif

// The scene of a run; one that draws (a window, screenshots, the content check) has every sprite the
// scene and the content name checked against the art at its start.
GameConfig Config(const Options& o, const std::string& dataDir, bool draws) {
    GameConfig config{dataDir, o.assetsDir, o.seed, {}};
    if (draws) config.spriteExists = LoadWindowModule().hasSprite;
    return config;
}

int CheckAssets(const Options& o) {
    char tmpl[] = "/tmp/rigmerge-check-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::fprintf(stderr, "rigmerge: cannot make a scratch directory\n");
        return 1;
    }
    int rc = 0;
    try {
        engine::ManualClock clock(0);
        // Started as well (quietly: the scratch save's first run says nothing), so that every sprite
        // the scene can ask for is checked against the art.
        engine::Log::SetEcho(false);
        GameScene game(Config(o, tmpl, true), clock);
        game.Start();
        std::printf("assets OK: %s\n", o.assetsDir.c_str());
    } catch (const std::exception& e) {  // a content error names its file and field
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        rc = 1;
    }
    std::filesystem::remove_all(tmpl);
    return rc;
}

// Only a regular file is read: a folder, a pipe or a device could never end or never start.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* problem) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        *problem = "does not exist";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        *problem = "is a folder, not a script file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *problem = "is not a regular file";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        *problem = "cannot be read";
        if (errno != 0) *problem += std::string(": ") + std::strerror(errno);
        return false;
    }
    *text = ss.str();
    return true;
}

// The wall clock of a script: --now, else the system's time, then only what the script moves.
void StartClock(const Options& o, engine::ManualClock& clock) {
    if (o.now) clock.Set(engine::FromLocal(*engine::ParseDateTime(*o.now)));
    else clock.Set(engine::SystemClock().Now());
}

// The window module for a picture; when it cannot load, the reason goes to standard error and the
// picture counts as not drawn.
const WindowModule* PictureModule() {
    try {
        return &LoadWindowModule();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return nullptr;
    }
}

// A script file, checked whole before anything runs: false (said on standard error) when it cannot
// be read; a bad line throws ScriptError.
bool ReadScript(const Options& o, std::vector<ScriptCommand>* commands) {
    std::string text, problem;
    if (!ReadScriptFile(*o.script, &text, &problem)) {
        std::fprintf(stderr, "rigmerge: option --script: \"%s\" %s\n", o.script->c_str(), problem.c_str());
        return false;
    }
    *commands = ParseScript(text);
    return true;
}

// A script on the fixed step, headless or shown in the window: from a file (its commands read
// already), or ("-") from standard input, one line at a time.
int RunScript(const Options& o, const std::vector<ScriptCommand>& commands) {
    const bool interactive = *o.script == "-";
    engine::Log::SetEcho(false);
    std::unique_ptr<FrontEnd> out;
    if (o.headless) out = std::make_unique<HeadlessFrontEnd>();
    else out = LoadWindowModule().scriptedWindow();
    SoundInstalled sound(*out);
    engine::ManualClock clock;
    StartClock(o, clock);
    const bool draws = !o.headless || TakesPictures(commands);
    const GameConfig config = Config(o, o.dataDir, draws);
    std::unique_ptr<GameScene> built;
    if (o.headless) {
        WarmHeap();
        built = std::make_unique<GameScene>(config, clock);
    } else {
        // The window opens, and takes its art, while the scene is built beside it.
        auto building = std::async(std::launch::async,
                                   [&config, &clock] { return std::make_unique<GameScene>(config, clock); });
        try {
            out->Prepare();
        } catch (...) {
            // A bad content file is said before a missing display, as when the scene came first.
            building.get();
            throw;
        }
        built = building.get();
    }
    GameScene& game = *built;
    // Scripts keep the log quiet; a restored or restarted save is said all the same.
    if (!game.saveNotice().empty()) std::fprintf(stderr, "rigmerge: %s\n", game.saveNotice().c_str());
    game.Start();
    ScriptRunner runner(game, clock, *out);
    // Pictures come from the same renderer whichever front end runs, drawn offscreen; a headless
    // run loads the window module only when it takes its first.
    runner.screenshot = [&game](const std::string& file, int width, int height) {
        const WindowModule* module = PictureModule();
        return module && module->saveScreenshot(game.scene(), game.camera(), file, width, height);
    };
    runner.machineSheet = [&game](const std::string& file) {
        std::vector<std::string> names;
        for (const MachineValues& m : game.game().MachinesValues) names.push_back(m.name);
        const WindowModule* module = PictureModule();
        return module && module->saveMachineSheet(names, file);
    };
    if (interactive) runner.RunLines(std::cin);
    else runner.Run(commands);
    // An import ends the run: the next start plays the imported save.
    if (game.imported()) std::fprintf(stderr, "rigmerge: %s\n", game.importNotice().c_str());
    // The save is closed whole; the scene's thousands of objects go with the process.
    game.CloseSave();
    static_cast<void>(built.release());
    return 0;
}

// Headless without a script: one step, then a short status.
int ShowStatus(const Options& o) {
    HeadlessFrontEnd out;
    SoundInstalled sound(out);
    engine::ManualClock clock;
    StartClock(o, clock);
    GameScene game({o.dataDir, o.assetsDir, o.seed, {}}, clock);
    game.Start();
    game.Step();
    clock.Advance(1.0 / 60.0);
    Game_Manager& gm = game.game();
    std::printf("rigmerge (headless)\n  data: %s\n  gold %s  gems %d  level %d  highest machine %d\n"
                "  quick buy: machine %d at %s gold\n  screen: %s\n",
                o.dataDir.c_str(), CalculationUtility::FormatNumber(gm.gold).c_str(), gm.gems, gm.playerLevel,
                gm.highestMachine, gm.selectedMachine,
                CalculationUtility::FormatNumber(gm.selectedCost).c_str(), ToString(game.ui().whichGuiIsOpen));
    game.Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes an oversized write fail like a full disk instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    // So does a reader of "dump -" that went away: the write fails, the run exits 1.
    std::signal(SIGPIPE, SIG_IGN);
    Options o;
    try {
        o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    std::vector<ScriptCommand> commands;
    if (o.script && *o.script != "-" && !o.checkAssets) {
        try {
            if (!ReadScript(o, &commands)) return 2;
        } catch (const ScriptError& e) {  // a bad line, before anything runs
            std::fprintf(stderr, "rigmerge: %s\n", e.what());
            return 2;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rigmerge: %s\n", e.what());
            return 1;
        }
    }
    // This binary cannot load the window module: a run that needs it is handed over whole, before
    // anything is opened or built.
    if (!kLoadsWindowModule && NeedsWindowModule(o, commands)) {
        std::fprintf(stderr, "rigmerge: %s\n", RunDisplayBinary(argv).c_str());
        return 1;
    }
    if (o.checkAssets) return CheckAssets(o);

    try {
        if (o.script) return RunScript(o, commands);
        if (o.headless) return ShowStatus(o);
        std::optional<engine::Instant> startAt;
        if (o.now) startAt = engine::FromLocal(*engine::ParseDateTime(*o.now));
        return LoadWindowModule().playInWindow(Config(o, o.dataDir, true), startAt);
    } catch (const ScriptError& e) {  // a bad line, before or while it runs
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {  // content naming its file and field, the save, the window
        std::fprintf(stderr, "rigmerge: %s\n", e.what());
        return 1;
    }
}
