#include "app/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/ScriptRunner.h"

namespace {

// The load of the program that handed the run over, in nanoseconds of the steady clock.
constexpr const char* kStartedAtVariable = "RIGMERGE_STARTED_AT";

// Set while the program loads, before main runs; a handed-over run takes the time of the first
// program's load (the same system-wide clock), and the variable goes with it so that nothing this
// process starts inherits it.
std::chrono::steady_clock::time_point LoadTime() {
    const auto now = std::chrono::steady_clock::now();
    const char* v = std::getenv(kStartedAtVariable);
    if (!v) return now;
    const std::string text = v;
    unsetenv(kStartedAtVariable);
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return now;
    const std::chrono::steady_clock::time_point then{std::chrono::nanoseconds(std::stoll(text))};
    return then <= now ? then : now;
}

const auto kProcessStart = LoadTime();

// The folder of the running binary, wherever the build is and however it was started.
std::filesystem::path BinaryFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::runtime_error("cannot find the folder of the running program: " + ec.message());
    return self.parent_path();
}

const WindowModule& Load() {
    const std::string file = (BinaryFolder() / kWindowModuleFile).string();
    // Everything at once, so that a missing library or symbol shows here and not in mid-game.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error("cannot load the window module " + file + ": " + dlerror());
    using Entry = const WindowModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kWindowModuleEntry));
    const WindowModule* module = entry ? entry() : nullptr;
    if (!module)
        throw std::runtime_error("the window module " + file + " has no entry " + kWindowModuleEntry);
    // Never unloaded: its objects (the screenshot's renderer, SDL itself) live until the process ends.
    return *module;
}

}  // namespace

const WindowModule& LoadWindowModule() {
    static const WindowModule& module = Load();
    return module;
}

bool TakesPictures(const std::vector<ScriptCommand>& commands) {
    return std::any_of(commands.begin(), commands.end(),
                       [](const ScriptCommand& c) { return c.verb == "screenshot" || c.verb == "sheet"; });
}

bool NeedsWindowModule(const Options& o, const std::vector<ScriptCommand>& commands) {
    if (o.help) return false;
    if (o.checkAssets || !o.headless) return true;
    if (!o.script) return false;  // the short status
    return *o.script == "-" || TakesPictures(commands);
}

std::string RunDisplayBinary(char** argv) {
    std::string file;
    try {
        file = (BinaryFolder() / kDisplayBinaryFile).string();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    using std::chrono::nanoseconds;
    const auto loaded = std::chrono::duration_cast<nanoseconds>(kProcessStart.time_since_epoch()).count();
    setenv(kStartedAtVariable, std::to_string(loaded).c_str(), 1);
    execv(file.c_str(), argv);
    const int error = errno;
    unsetenv(kStartedAtVariable);
    return "cannot start the window's program " + file + ": " + std::strerror(error);
}

std::chrono::steady_clock::time_point ProcessStart() { return kProcessStart; }
