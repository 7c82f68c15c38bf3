#include "engine/SaveFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/Log.h"
#include "engine/SyncedFile.h"
#include "engine/Thread.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

const char* const kDb = "settings.db";
const char* const kKey = "store.key";
const char* const kBackups = "backups";

std::string Stamp(const WallClock& clock) {
    DateTime t = clock.NowLocal();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return stamp;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Both stores of one folder, or why they cannot be used as they are.
struct Pair {
    std::unique_ptr<SettingsStore> plain;
    std::unique_ptr<EncryptedStore> secure;
    std::string broken;  // damage or a key that does not fit
};

Pair OpenPair(const std::string& dataDir, const WallClock& clock) {
    Pair pair;
    SettingsStore::OpenResult r = SettingsStore::TryOpen(dataDir, clock);
    if (!r.store) {
        pair.broken = r.damage;
        return pair;
    }
    try {
        pair.secure = EncryptedStore::Open(*r.store, dataDir);
    } catch (const KeyMismatch& e) {
        pair.broken = e.what();
        return pair;
    }
    pair.plain = std::move(r.store);
    return pair;
}

// Moves the settings file, its companions and the key aside under one stamp; returns the new name of
// the settings file.
std::string MovePairAside(const fs::path& dir, const WallClock& clock) {
    const std::string base = "damaged-" + Stamp(clock);
    std::string suffix = base;
    auto taken = [&](const std::string& sfx) {
        for (const char* part : {"", "-wal", "-shm"})
            if (Exists(dir / (std::string(kDb) + "." + sfx + part))) return true;
        return Exists(dir / (std::string(kKey) + "." + sfx));
    };
    for (int n = 2; taken(suffix); ++n) suffix = base + "-" + std::to_string(n);
    std::vector<std::pair<fs::path, fs::path>> moves;
    for (const char* part : {"", "-wal", "-shm"})
        moves.push_back({dir / (std::string(kDb) + part), dir / (std::string(kDb) + "." + suffix + part)});
    moves.push_back({dir / kKey, dir / (std::string(kKey) + "." + suffix)});
    for (const auto& [from, to] : moves) {
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec)
            throw StoreTrouble(from.string(), "cannot move it aside to " + to.string() + ": " + ec.message());
    }
    return (dir / (std::string(kDb) + "." + suffix)).string();
}

// Copies a file through a temporary name, so that a kill leaves either no file or the whole one.
bool CopyWhole(const fs::path& from, const fs::path& to, std::string* error) {
    const fs::path tmp = to.string() + ".partial";
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::fsync(fd);
            ::close(fd);
        }
        fs::rename(tmp, to, ec);
    }
    if (ec) {
        *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return false;
    }
    return true;
}

// "000007-20261223-100000" -> 7; nullopt for anything else.
std::optional<long> BackupNumber(const std::string& name) {
    if (name.size() != 22 || name[6] != '-' || name[15] != '-') return std::nullopt;
    for (size_t i = 0; i < name.size(); ++i)
        if (i != 6 && i != 15 && (name[i] < '0' || name[i] > '9')) return std::nullopt;
    return std::stol(name.substr(0, 6));
}

// "000007-20261223-100000" -> "2026-12-23 10:00".
std::string BackupTime(const std::string& name) {
    return name.substr(7, 4) + "-" + name.substr(11, 2) + "-" + name.substr(13, 2) + " " + name.substr(16, 2) +
           ":" + name.substr(18, 2);
}

// Writes the settings file's copy to the file it is given; false with the reason.
using CopySettings = std::function<bool(const std::string& file, std::string* error)>;

// Writes a new file of the given bytes and syncs it; false with the reason.
bool WriteSynced(const fs::path& file, const std::string& bytes, mode_t mode, std::string* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    bool ok = fd >= 0;
    if (ok) ::fchmod(fd, mode);
    ok = ok && WriteAllAndSync(fd, bytes.data(), bytes.size());
    if (!ok) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return ok;
}

// The key file's bytes; false with the reason.
bool ReadKey(const fs::path& file, std::string* bytes, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    char buffer[256];
    for (ssize_t n = 0; ok && (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) bytes->append(buffer, static_cast<size_t>(n));
    }
    if (!ok) *error = "cannot read " + file.string() + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return ok;
}

// Makes a copy of the pair, stamped as given; the oldest copies beyond the kept number go. Returns the
// copy's folder, or empty with the reason in error. Touches neither the clock nor the store, so that
// it may run beside the game's start.
std::string MakeBackup(const std::string& dataDir, const CopySettings& copySettings, const std::string& stamp,
                       std::string* error) {
    const fs::path root = fs::path(dataDir) / kBackups;
    std::error_code ec;
    fs::create_directories(root, ec);
    long next = 1;
    for (const std::string& b : SaveFolder::Backups(dataDir))
        next = std::max(next, *BackupNumber(fs::path(b).filename().string()) + 1);
    char number[16];
    std::snprintf(number, sizeof number, "%06ld", next % 1000000);
    const std::string name = std::string(number) + "-" + stamp;
    const fs::path partial = root / (".partial-" + name);
    fs::remove_all(partial, ec);
    bool ok = !ec && fs::create_directories(partial, ec);
    std::string key;
    if (ok) ok = ReadKey(fs::path(dataDir) / kKey, &key, error);
    if (ok) {
        // Both files are made first; then the key and the folder that names them are synced on
        // helpers while the settings file is written and synced here, the three syncs at once.
        for (const auto& [file, mode] : {std::pair{kDb, 0644}, std::pair{kKey, 0600}}) {
            const int fd = ::open((partial / file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
            if (fd < 0) {
                ok = false;
                *error = "cannot create " + (partial / file).string() + ": " + std::strerror(errno);
                break;
            }
            ::close(fd);
        }
    }
    if (ok) {
        std::string keyError;
        bool keyWritten = false;
        auto writeKey = [&] { keyWritten = WriteSynced(partial / kKey, key, 0600, &keyError); };
        auto syncFolder = [&] { SyncFolder(partial); };
        Thread keyWrite, folderSync;
        try {
            keyWrite = Thread(writeKey);
            folderSync = Thread(syncFolder);
        } catch (const std::system_error&) {  // no thread to be had: one after the other
        }
        ok = copySettings((partial / kDb).string(), error);
        if (keyWrite.joinable()) keyWrite.join();
        else writeKey();
        if (folderSync.joinable()) folderSync.join();
        else syncFolder();
        if (ok && !keyWritten) {
            ok = false;
            *error = keyError;
        }
    }
    if (ok) {
        fs::rename(partial, root / name, ec);
        ok = !ec;
        if (!ok) *error = "cannot rename " + partial.string() + ": " + ec.message();
    }
    if (!ok) {
        if (error->empty()) *error = "cannot make " + partial.string() + ": " + ec.message();
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        return {};
    }
    SyncFolder(root);
    std::vector<std::string> all = SaveFolder::Backups(dataDir);
    for (size_t i = 0; i + SaveFolder::kBackupsKept < all.size(); ++i) fs::remove_all(all[i], ec);
    // Copies cut short by a kill.
    for (const auto& e : fs::directory_iterator(root, ec))
        if (e.path().filename().string().rfind(".partial-", 0) == 0 && e.path() != partial)
            fs::remove_all(e.path(), ec);
    return (root / name).string();
}

void SayNoBackup(const std::string& error) {
    Log::Info("SaveFolder: no backup made this time (" + error + ")");
}

// Keeps a copy of the pair that has just opened clean. Returns the copy's folder, or empty (with the
// reason in problem when something failed).
std::string KeepBackup(const std::string& dataDir, const SettingsStore& plain, const WallClock& clock,
                       std::string* problem = nullptr) {
    // A copy still being made beside the start comes first: the numbers follow each other.
    plain.FinishAside();
    // A save with nothing committed yet has nothing worth keeping, and must not push out older copies.
    if (plain.CommittedCount() == 0) return {};
    std::string error;
    const std::string kept = MakeBackup(
        dataDir, [&plain](const std::string& file, std::string* why) { return plain.BackupTo(file, why); },
        Stamp(clock), &error);
    if (kept.empty()) {
        SayNoBackup(error);
        if (problem) *problem = error;
    }
    return kept;
}

// The start's copy, made on a thread of its own while the game is built, of the save as it was found:
// a second reader holds it still while the game's commits go on. A flush returns only once the copy
// is whole and in place.
void KeepBackupAside(const std::string& dataDir, SettingsStore& plain, const WallClock& clock) {
    if (plain.CommittedCount() == 0) return;
    std::string pinError;
    std::shared_ptr<SettingsStore::Pinned> found = plain.Pin(&pinError);
    if (!found) {  // no second reader: the copy is made here and now
        KeepBackup(dataDir, plain, clock);
        return;
    }
    auto error = std::make_shared<std::string>();
    auto work = [dataDir, found, stamp = Stamp(clock), error]() mutable {
        try {
            MakeBackup(
                dataDir, [&found](const std::string& file, std::string* why) { return found->CopyTo(file, why); },
                stamp, error.get());
        } catch (const std::exception& e) {
            if (error->empty()) *error = e.what();
        }
        found.reset();
    };
    auto done = [error] {
        if (!error->empty()) SayNoBackup(*error);
    };
    try {
        plain.RunAside(std::move(work), std::move(done));
    } catch (const std::system_error&) {  // no thread to be had: the copy is made here and now
        found.reset();
        KeepBackup(dataDir, plain, clock);
    }
}

}  // namespace

std::string SaveFolder::KeepBackupNow(const std::string& dataDir, const SettingsStore& plain, const WallClock& clock,
                                      std::string* problem) {
    return KeepBackup(dataDir, plain, clock, problem);
}

std::vector<std::string> SaveFolder::Backups(const std::string& dataDir) {
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(dataDir) / kBackups, ec)) {
        const std::string name = e.path().filename().string();
        if (auto n = BackupNumber(name); n && e.is_directory(ec)) found.push_back({*n, e.path().string()});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [n, path] : found) out.push_back(std::move(path));
    return out;
}

SaveFolder SaveFolder::Open(const std::string& dataDir, const WallClock& clock) {
    SaveFolder out;
    Pair pair = OpenPair(dataDir, clock);
    if (pair.plain) {
        KeepBackupAside(dataDir, *pair.plain, clock);
        out.plain = std::move(pair.plain);
        out.secure = std::move(pair.secure);
        return out;
    }

    const fs::path dir(dataDir);
    const std::string aside = MovePairAside(dir, clock);
    Log::Info("SaveFolder: the save in " + dataDir + " could not be used (" + pair.broken + "); moved it to " +
              aside + " with its key");

    // The newest copy that opens clean and fits its key wins.
    std::vector<std::string> backups = Backups(dataDir);
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        const fs::path b(*it);
        std::string error;
        if (!CopyWhole(b / kDb, dir / kDb, &error) || !CopyWhole(b / kKey, dir / kKey, &error)) {
            Log::Info("SaveFolder: backup " + b.string() + " cannot be restored (" + error + ")");
        } else {
            Pair restored = OpenPair(dataDir, clock);
            if (restored.plain) {
                out.plain = std::move(restored.plain);
                out.secure = std::move(restored.secure);
                out.notice = "restored the save of " + BackupTime(b.filename().string());
                Log::Info("SaveFolder: " + out.notice + " from " + b.string());
                return out;
            }
            Log::Info("SaveFolder: backup " + b.string() + " cannot be used either (" + restored.broken + ")");
        }
        std::error_code ec;
        for (const char* part : {"", "-wal", "-shm"}) fs::remove(dir / (std::string(kDb) + part), ec);
        fs::remove(dir / kKey, ec);
    }

    Pair fresh = OpenPair(dataDir, clock);
    if (!fresh.plain)
        throw StoreTrouble((dir / kDb).string(), "a new save cannot be started either (" + fresh.broken + ")");
    out.plain = std::move(fresh.plain);
    out.secure = std::move(fresh.secure);
    out.notice = "the save could not be used and no backup could be restored: a new game starts (the old save is "
                 "kept as " + aside + ")";
    Log::Info("SaveFolder: " + out.notice);
    return out;
}

}  // namespace engine
