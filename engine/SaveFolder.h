// The saved game's folder: the settings file and its key opened as a pair, a copy of the pair kept at
// every start, and the newest good copy restored when the pair is damaged or does not fit.
//
//     engine::SaveFolder save = engine::SaveFolder::Open(dataDir, clock);
//     if (!save.notice.empty()) tell the player;
//
// What counts as what:
// - damage (SQLite reports the file as not a database or corrupt, it fails its quick check, or it was
//   emptied to no bytes) and a key that does not open the sealed values: the pair is moved aside as
//   `settings.db.damaged-STAMP` (with its -wal and -shm) and `store.key.damaged-STAMP`, never deleted,
//   and the newest backup that opens cleanly is restored; only with none a new game starts.
// - trouble around the file (a full disk, a read-only file or folder, a permission, a lock, a -wal or
//   -shm path that is not a file): StoreTrouble is thrown and nothing is moved or written.
//
// Backups live in `backups/NNNNNN-YYYYMMDD-HHMMSS/` (a sequence number, so a clock set back never
// makes an old copy look new), each holding settings.db and store.key; the last five are kept. The
// start's copy is made on a thread of its own while the game is built, of the save as it was found
// (a second reader holds it still): the game's first commit goes on beside it, and its flush returns
// (and the store closes) only once that copy is whole and on the disk.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"

namespace engine {

struct SaveFolder {
    std::unique_ptr<SettingsStore> plain;
    std::unique_ptr<EncryptedStore> secure;
    // What the opening did that the player should hear about ("restored the save of 2026-12-23 10:00");
    // empty when the save opened as it was.
    std::string notice;

    static constexpr int kBackupsKept = 5;

    // Throws StoreTrouble when the folder cannot be used as it is.
    static SaveFolder Open(const std::string& dataDir, const WallClock& clock);

    // The backup folders, oldest first.
    static std::vector<std::string> Backups(const std::string& dataDir);
    // A copy of the pair as plain has committed it, kept now like a start's (the oldest beyond the
    // kept number go): its folder, or empty when there was nothing to keep or it failed (why in
    // problem, which stays empty for a save with nothing committed).
    static std::string KeepBackupNow(const std::string& dataDir, const SettingsStore& plain,
                                     const WallClock& clock, std::string* problem);
};

}  // namespace engine
