/*
 * Turns the command-line words into an Options value and supplies the defaults and help text
 * around it. ParseOptions fills in the default folders first, then walks the words from left to
 * right, each option overwriting its field, so a repeated option keeps its last value. The first
 * bad word ends the parse with std::invalid_argument. Nothing is run or opened here: help and
 * asset checking are only recorded as flags for the caller.
 */
#include "app/Options.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "engine/Clock.h"

#ifndef RIGMERGE_ASSETS_DIR
// Used only when the build defines no folder; being relative, it then depends on the working
// directory.
#define RIGMERGE_ASSETS_DIR "assets"
#endif

std::string DefaultDataDir() {
    // An empty XDG_DATA_HOME counts as unset; otherwise the save would land in "/rigmerge".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rigmerge";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the result is "./.local/share/rigmerge".
    return std::string(home && *home ? home : ".") + "/.local/share/rigmerge";
}

// The defaults quoted here are typed by hand, so a change to DefaultDataDir or to the seed in
// Options must be repeated in this text.
std::string UsageText() {
    return "usage: rigmerge [--data-dir DIR] [--headless] [--script FILE] [--seed N]\n"
           "                [--now \"YYYY-MM-DD HH:MM:SS\"] [--assets DIR] [--check-assets] [--help]\n"
           "  --data-dir DIR  where the saved game lives (default $XDG_DATA_HOME/rigmerge,\n"
           "                  else ~/.local/share/rigmerge)\n"
           "  --headless      run without a window\n"
           "  --script FILE   run a script of commands on the fixed step, headless or shown\n"
           "                  in the window; - reads them from standard input as they come\n"
           "  --seed N        seed of the random numbers, digits only (default 1)\n"
           "  --now TIME      local wall-clock time at start, \"YYYY-MM-DD HH:MM:SS\"\n"
           "  --assets DIR    scene content folder (default: the source tree's assets)\n"
           "  --check-assets  load every content file, report the first error, exit\n";
}

namespace {

// Exactly "YYYY-MM-DD HH:MM:SS", digits where the layout has them, naming a real date and time
// no earlier than the clock's 1970.
bool IsPlainDateTime(const std::string& v) {
    const std::string layout = "dddd-dd-dd dd:dd:dd";
    // Equal lengths keep v[i] in range in the loop below.
    if (v.size() != layout.size()) return false;
    for (size_t i = 0; i < layout.size(); ++i) {
        const bool digit = v[i] >= '0' && v[i] <= '9';
        if (layout[i] == 'd' ? !digit : v[i] != layout[i]) return false;
    }
    // The layout alone would let month 13 through, so the parsed result decides.
    auto dt = engine::ParseDateTime(v);
    return dt && dt->year >= 1970;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    o.dataDir = DefaultDataDir();
    o.assetsDir = RIGMERGE_ASSETS_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i then skips it; "a" still refers to the
        // option.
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
            // Digits only: no sign, spaces, hex or exponent, and no more than 64 bits hold.
            const std::string& v = value("a number");
            // strtoull sets errno on overflow but never clears it: 18446744073709551616 passes the
            // digit test and is caught only by ERANGE.
            errno = 0;
            const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            unsigned long long n = digits ? std::strtoull(v.c_str(), nullptr, 10) : 0;
            if (!digits || errno != 0)
                throw std::invalid_argument("option --seed: bad value \"" + v +
                                            "\" (expected a whole number from 0 to 18446744073709551615)");
            o.seed = n;
        } else if (a == "--now") {
            const std::string& v = value("a time");
            if (!IsPlainDateTime(v))
                throw std::invalid_argument(
                    "option --now: bad value \"" + v +
                    "\" (expected \"YYYY-MM-DD HH:MM:SS\", a real date from 1970 on)");
            o.now = v;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad word after --help still throws.
            o.help = true;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else {
            throw std::invalid_argument("unknown option " + a + " (see --help)");
        }
    }
    return o;
}
