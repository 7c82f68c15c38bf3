// The plain settings store: small named values in one SQLite file, `settings.db` in the data folder.
//
// Writes collect in memory and reads see them at once; Flush() commits everything pending in one
// transaction (WAL journal, synchronous=FULL), so a crash or a kill loses at most what was written since
// the last flush and never damages the file. Everything stored is loaded at open and kept in memory.
//
// Two namespaces live side by side: plain values (an int or a text, with its kind) and raw enciphered
// texts, which only the EncryptedStore reads and writes.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/Clock.h"

namespace engine {

class SettingsStore {
public:
    // Creates the folder if needed and opens `dataDir/settings.db`. A file that is not a database, fails
    // its integrity check or cannot be read is moved aside to `settings.db.damaged-YYYYMMDD-HHMMSS` (with
    // its -wal/-shm files), one log line names both files, and a fresh database is made. Throws
    // std::runtime_error only when even a fresh database cannot be created.
    static std::unique_ptr<SettingsStore> Open(const std::string& dataDir, const WallClock& clock);

    ~SettingsStore();  // flushes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool HasKey(const std::string& key) const;
    // 0 when the key is missing or holds a text.
    int GetInt(const std::string& key) const;
    // Empty when the key is missing or holds an int.
    std::string GetString(const std::string& key) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);

    // The enciphered namespace, kept apart from the plain values.
    bool HasRaw(const std::string& key) const;
    std::optional<std::string> GetRaw(const std::string& key) const;
    void SetRaw(const std::string& key, const std::string& value);

    // Commits every pending write (both namespaces) in one transaction. Nothing pending: returns at once.
    // A failed commit is logged and its writes stay pending for the next flush.
    void Flush();
    // Writes not yet committed, both namespaces together.
    size_t PendingCount() const;
    // Forgets the pending writes without committing them: what a process killed right now would lose.
    void DiscardPending();

    const std::string& Path() const;
    const WallClock& Clock() const;

    struct Impl;

private:
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
