// The least a headless start can cost: a C++ program started with the two libraries that a game
// keeping its save must load (SQLite and libsodium), linked, and ended. The floor of the headless
// start and of the headless memory.
//
//   floor_empty         does nothing
//   floor_empty peak    prints its peak memory
#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>

#include "Floor.h"

int main(int argc, char**) {
    // One cheap call into each library, so that the linker keeps both.
    const bool linked = sqlite3_libversion_number() > 0 && sodium_library_version_major() > 0;
    if (argc > 1) std::printf("{\"peak_kb\": %ld}\n", floor_program::PeakKb());
    return linked ? 0 : 1;
}
