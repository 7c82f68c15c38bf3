// A save file: the settings file and its key packed into one file, to carry a game elsewhere and
// bring it back. Reading one checks it whole before anything is touched.
//
//     std::string why;
//     auto file = SaveArchive::ExportPath(typed, dataDir, clock, &why);   // where it would go
//     if (file && SaveArchive::Export(plain, dataDir, *file, &why)) say *file; else say why;
//     auto pair = SaveArchive::Read(typed, dataDir, clock, &why);         // checked, or why not
//
// The file, numbers little-endian:
//     8 bytes   "RIGSAVE" and a NUL
//     4 bytes   version (kVersion)
//     8 bytes   length of the settings file
//     4 bytes   length of the key
//     32 bytes  libsodium's generic hash (BLAKE2b, 32 bytes) of the 24 bytes above and the payload
//     payload   the settings file (a consistent SQLite copy), then the key
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/SettingsStore.h"

namespace engine {

struct SaveArchive {
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kHeaderBytes = 8 + 4 + 8 + 4 + 32;
    static constexpr size_t kKeyBytes = 32;
    // The largest file read back: far above any save, far below what memory holds.
    static constexpr size_t kMaxBytes = 64u << 20;
    static constexpr const char* kExtension = ".rigsave";

    struct Pair {
        std::string database;  // the bytes of a settings file
        std::string key;       // the bytes of its key file
    };

    static std::string Pack(const Pair& pair);
    // The pair the bytes hold, or nullopt with why (bad magic, another version, cut short, a
    // checksum that does not match).
    static std::optional<Pair> Unpack(const std::string& bytes, std::string* why);
    // Whether the settings file opens clean, holds a game and its key opens that game's sealed
    // values; tried in a scratch folder of its own, which goes afterwards.
    static bool Check(const Pair& pair, const WallClock& clock, std::string* why);

    // Where an export of what the player typed goes: nothing typed, a file name in the data folder
    // (`rigmerge-YYYYMMDD-HHMMSS.rigsave`); a bare file name, that name in the data folder; else a
    // full path. A new name gets the extension when it has none. Refused: control characters, a relative path
    // with folders, a folder that does not exist, and anything already there that is not a save file
    // (a folder, a device, a link, another file).
    static std::optional<std::string> ExportPath(const std::string& typed, const std::string& dataDir,
                                                 const WallClock& clock, std::string* why);
    // Writes a consistent copy of what the store has committed and the data folder's key to file,
    // through a temporary name in the same folder, so that the file is whole or not there.
    static bool Export(const SettingsStore& plain, const std::string& dataDir, const std::string& file,
                       std::string* why);
    // Reads and checks the save file the player typed (a file name: in the data folder; the
    // extension may be left out): nullopt with why, having changed nothing. `file` gets the path read.
    static std::optional<Pair> Read(const std::string& typed, const std::string& dataDir,
                                    const WallClock& clock, std::string* file, std::string* why);
    // Puts a checked pair in the data folder in place of its own, whose stores must be closed: both
    // written whole under temporary names first, then the settings file renamed in, then the key.
    // A kill between the two leaves a key that does not fit, which the next start answers by
    // restoring the newest backup.
    static bool Install(const Pair& pair, const std::string& dataDir, std::string* why);
};

}  // namespace engine
