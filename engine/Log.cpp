#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::vector<std::string>& Store() {
    static std::vector<std::string> lines;
    return lines;
}
bool g_echo = true;
// The save opens on a helper thread while the scene is built: both may say something.
std::mutex g_lines;
}  // namespace

void Log::Info(const std::string& line) {
    std::lock_guard lock(g_lines);
    Store().push_back(line);
    if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
}
const std::vector<std::string>& Log::Lines() { return Store(); }
bool Log::Contains(const std::string& needle) {
    for (const auto& l : Store())
        if (l.find(needle) != std::string::npos) return true;
    return false;
}
void Log::Clear() { Store().clear(); }
void Log::SetEcho(bool echo) { g_echo = echo; }

}  // namespace engine
