#include "app/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// Set while the program loads, before main runs.
const auto kProcessStart = std::chrono::steady_clock::now();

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

std::chrono::steady_clock::time_point ProcessStart() { return kProcessStart; }
