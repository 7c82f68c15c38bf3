// Command-line options of build/rigmerge.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options {
    std::string dataDir;
    std::string assetsDir;
    bool headless = false;
    std::optional<std::string> script;
    uint64_t seed = 1;
    std::optional<std::string> now;  // "YYYY-MM-DD HH:MM:SS", local time
    bool help = false;
    bool checkAssets = false;
};

// Throws std::invalid_argument with a one-line message naming the option.
Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
// $XDG_DATA_HOME/rigmerge, else ~/.local/share/rigmerge.
std::string DefaultDataDir();
