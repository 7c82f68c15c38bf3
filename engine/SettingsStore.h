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
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Clock.h"

struct sqlite3;

namespace engine {

// The saved game cannot be used because of something around it (a full disk, a read-only folder, a
// permission, a lock held by another program, a -wal or -shm path that is not a file), not because the
// file is damaged. Nothing was moved or changed; the message says what and where.
class StoreTrouble : public std::runtime_error {
public:
    StoreTrouble(const std::string& path, const std::string& what);
};

class SettingsStore {
public:
    struct OpenResult {
        std::unique_ptr<SettingsStore> store;  // set when the file opened and checked clean
        std::string damage;                    // otherwise, what is wrong with the file itself
    };
    // Creates the folder if needed and opens `dataDir/settings.db`, making it when there is none. Only a
    // file SQLite reports as not a database or corrupt, one that fails its quick check, or one emptied
    // to no bytes counts as damaged: then nothing is changed and `damage` says why. Any other failure
    // throws StoreTrouble. A file that opens only for reading opens, with SaveProblem set.
    static OpenResult TryOpen(const std::string& dataDir, const WallClock& clock);
    // Moves `settings.db` and its -wal/-shm aside to `settings.db.damaged-YYYYMMDD-HHMMSS` (then -2, -3
    // when taken) and returns the new name of the main file. Throws StoreTrouble when one cannot move.
    static std::string MoveAside(const std::string& dataDir, const WallClock& clock);
    // TryOpen, and a damaged file moved aside with one log line naming both files and a fresh one made.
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
    // The same without a copy: the stored text, or nullptr; valid until the next write of that key.
    const std::string* FindRaw(const std::string& key) const;
    void SetRaw(const std::string& key, const std::string& value);
    // The names of every enciphered value, committed or pending.
    std::vector<std::string> RawKeys() const;

    // Writes a consistent copy of everything committed to `file` (a new SQLite file in rollback-journal
    // mode, readable on its own, synced to the disk). False with the reason when it cannot.
    bool BackupTo(const std::string& file, std::string* error) const;

    // The file as committed when it was pinned, held still on a read connection of its own: this
    // store's later commits go on beside it and change nothing it reads, and no checkpoint writes
    // over what it reads. It may be copied on another thread; it must go before the store closes.
    class Pinned {
    public:
        ~Pinned();
        Pinned(const Pinned&) = delete;
        Pinned& operator=(const Pinned&) = delete;
        // As BackupTo, of the file as it was pinned.
        bool CopyTo(const std::string& file, std::string* error) const;

    private:
        friend class SettingsStore;
        Pinned() = default;
        sqlite3* db_ = nullptr;
    };
    // Null with the reason when the file cannot be read on a second connection.
    std::unique_ptr<Pinned> Pin(std::string* error) const;

    // Runs work (which must not use this store's connection nor touch its values; it may copy a
    // Pinned view) on a thread of its own. A copy or the close from elsewhere first waits for the
    // work to end; a flush commits at once, beside it, and returns only once the work has ended too.
    // Whoever waited runs done there, once.
    void RunAside(std::function<void()> work, std::function<void()> done);
    // Waits for that work now, when there is any.
    void FinishAside() const;

    // Commits every pending write (both namespaces) in one transaction. Nothing pending: returns at once.
    // A failed commit is logged and its writes stay pending for the next flush. Inside an action (see
    // BeginAction) the commit waits for the action's end.
    void Flush();

    // One player action, one commit: between BeginAction and the matching EndAction every Flush is held
    // back, and the outermost EndAction commits all of the action's writes together. Actions nest.
    void BeginAction();
    void EndAction();
    bool InAction() const;

    // Why the last commit failed, in words a player can read ("the disk is full"); empty when the last
    // commit succeeded. SaveProblemVersion changes whenever the problem text changes.
    const std::string& SaveProblem() const;
    unsigned SaveProblemVersion() const;
    // Writes not yet committed, both namespaces together.
    size_t PendingCount() const;
    // Values committed to the file, both namespaces together.
    size_t CommittedCount() const;
    // Commits that succeeded since the store opened (a flush with nothing pending commits nothing).
    unsigned long CommitCount() const;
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
