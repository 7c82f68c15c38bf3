#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "engine/Clock.h"

#ifndef RIGMERGE_ASSETS_DIR
#define RIGMERGE_ASSETS_DIR "assets"
#endif

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rigmerge";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/rigmerge";
}

std::string UsageText() {
    return "usage: rigmerge [--data-dir DIR] [--headless] [--script FILE] [--seed N]\n"
           "                [--now \"YYYY-MM-DD HH:MM:SS\"] [--assets DIR] [--check-assets] [--help]\n"
           "  --data-dir DIR  where the saved game lives (default $XDG_DATA_HOME/rigmerge,\n"
           "                  else ~/.local/share/rigmerge)\n"
           "  --headless      run without a window\n"
           "  --script FILE   run a script of commands on the fixed step (with --headless)\n"
           "  --seed N        seed of the random numbers (default 1)\n"
           "  --now TIME      local wall-clock time at start\n"
           "  --assets DIR    scene content folder (default: the source tree's assets)\n"
           "  --check-assets  load every content file, report the first error, exit\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    o.dataDir = DefaultDataDir();
    o.assetsDir = RIGMERGE_ASSETS_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " needs " + what);
            return args[++i];
        };
        if (a == "--data-dir") {
            o.dataDir = value("a directory");
            if (o.dataDir.empty()) throw std::invalid_argument("option --data-dir: empty directory");
        } else if (a == "--assets") {
            o.assetsDir = value("a directory");
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script = value("a file");
        } else if (a == "--seed") {
            const std::string& v = value("a number");
            char* end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno != 0 || v[0] == '-')
                throw std::invalid_argument("option --seed: bad value \"" + v + "\" (expected a whole number)");
            o.seed = n;
        } else if (a == "--now") {
            const std::string& v = value("a time");
            auto dt = engine::ParseDateTime(v);
            if (!dt || v.find('-') == std::string::npos || v.size() != 19)
                throw std::invalid_argument("option --now: bad value \"" + v + "\" (expected \"YYYY-MM-DD HH:MM:SS\")");
            o.now = v;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else {
            throw std::invalid_argument("unknown option " + a + " (see --help)");
        }
    }
    return o;
}
