#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "engine/Log.h"
#include "engine/SyncedFile.h"
#include "engine/Thread.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Kinds of plain values as stored in the `kind` column.
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

using PlainValue = std::variant<int, std::string>;

// Set on the thread of a store's work aside, which uses the connection as its own.
thread_local bool insideAside = false;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS plain_values ("
    "  key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS sealed_values ("
    "  key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;";

std::string DbError(sqlite3* db, const std::string& what) {
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    if (error) *error = std::string(sql) + ": " + (msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
    bool Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    }
};

std::string TextColumn(sqlite3_stmt* stmt, int col) {
    const unsigned char* p = sqlite3_column_text(stmt, col);
    int n = sqlite3_column_bytes(stmt, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

bool BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

}  // namespace

// A failed SQLite call in words a player can act on.
static std::string ProblemText(int code, int systemErrno = 0) {
    // What the system said is plainer than SQLite's own code when there is one.
    switch (systemErrno) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS: return "the save folder is on a read-only disk";
        case EACCES:
        case EPERM: return "the save folder can't be written";
        default: break;
    }
    switch (code & 0xff) {
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY: return "the save file is read-only";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return "the save folder can't be written";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the save file is in use by another program";
        case SQLITE_IOERR: return "the disk reported an error";
        default: return "the save file can't be written";
    }
}

struct SettingsStore::Impl {
    std::string path;
    const WallClock* clock = nullptr;
    sqlite3* db = nullptr;
    Statement putPlain, putSealed, begin, commit, rollback;

    // Everything committed, loaded at open.
    std::map<std::string, PlainValue, std::less<>> plain;
    // Enciphered texts, each with its committed and its pending text side by side. Entries and their
    // buffers stay once made, so rewriting a value (the gold autosave) allocates nothing.
    struct Sealed {
        std::string committed, pending;
        bool hasCommitted = false, dirty = false;
    };
    std::map<std::string, Sealed, std::less<>> sealed;
    size_t dirtySealed = 0;
    // Written since the last flush.
    std::map<std::string, PlainValue, std::less<>> pendingPlain;
    // The last failed open found the file itself broken (not the disk, rights or locks around it).
    bool damaged = false;
    // The file opened, but only for reading.
    bool readOnly = false;
    // Actions in progress, and whether a flush was asked for during them.
    int actionDepth = 0;
    bool flushWanted = false;
    // The last commit's failure in plain words; empty after a good commit.
    std::string problem;
    unsigned problemVersion = 0;
    // Commits that succeeded since the store opened.
    unsigned long commits = 0;
    // The SQLite result code of the last failure, and what the system said under it.
    int lastCode = SQLITE_OK;
    int lastErrno = 0;
    // Work running on its own thread (RunAside), and what follows it.
    Thread aside;
    std::function<void()> asideDone;

    ~Impl() { Close(); }

    // Waits for the work aside to end; on the work's own thread, returns at once.
    void FinishAside() {
        if (insideAside || !aside.joinable()) return;
        aside.join();
        if (std::function<void()> done = std::move(asideDone)) {
            asideDone = nullptr;
            done();
        }
    }

    void Close() {
        FinishAside();
        for (Statement* s : {&putPlain, &putSealed, &begin, &commit, &rollback}) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Opens the file, checks it and loads it. On failure returns false with the reason, closed, and
    // `damaged` tells a file SQLite found broken from trouble around it (disk, rights, locks).
    bool OpenFile(bool mayCreate, std::string* error) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mayCreate ? SQLITE_OPEN_CREATE : 0);
        damaged = false;
        lastCode = SQLITE_OK;
        lastErrno = 0;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            lastCode = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
            lastErrno = db ? sqlite3_system_errno(db) : 0;
            *error = DbError(db, "cannot open");
            Close();
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // Until the file has passed its check, closing must leave it and its -wal exactly as found: no
        // checkpoint into a damaged file, no deletion of the log that may hold the last saves.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error) || !QuickCheck(error) ||
            !Exec(db, kSchema, error) || !Prepare(error) || !Load(error)) {
            if (lastCode == SQLITE_OK) {
                lastCode = sqlite3_extended_errcode(db);
                lastErrno = sqlite3_system_errno(db);
            }
            const int code = lastCode & 0xff;
            damaged = damaged || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
            Close();
            return false;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        readOnly = sqlite3_db_readonly(db, "main") == 1 || !MayWrite();
        return true;
    }

    // Whether a commit could take the write lock, asked without writing: a file SQLite opened for
    // writing can still refuse every commit (its -shm readable only, or not a file at all).
    bool MayWrite() {
        if (sqlite3_step(begin.stmt) == SQLITE_DONE) {
            sqlite3_reset(begin.stmt);
            sqlite3_step(rollback.stmt);
            sqlite3_reset(rollback.stmt);
            return true;
        }
        const int code = sqlite3_reset(begin.stmt) & 0xff;
        return code != SQLITE_READONLY;
    }

    bool QuickCheck(std::string* error) {
        Statement check;
        if (!check.Prepare(db, "PRAGMA quick_check")) {
            *error = DbError(db, "integrity check");
            return false;
        }
        std::string result;
        int rc;
        while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
            if (!result.empty()) result += "; ";
            result += TextColumn(check.stmt, 0);
        }
        if (rc != SQLITE_DONE) {
            *error = DbError(db, "integrity check");
            return false;
        }
        if (result != "ok") {
            *error = "integrity check: " + result;
            damaged = true;
            return false;
        }
        return true;
    }

    bool Prepare(std::string* error) {
        bool ok = putPlain.Prepare(db,
                                   "INSERT INTO plain_values(key, kind, value) VALUES(?1, ?2, ?3) "
                                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value") &&
                  putSealed.Prepare(db,
                                    "INSERT INTO sealed_values(key, value) VALUES(?1, ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value") &&
                  begin.Prepare(db, "BEGIN IMMEDIATE") && commit.Prepare(db, "COMMIT") &&
                  rollback.Prepare(db, "ROLLBACK");
        if (!ok) *error = DbError(db, "cannot prepare statements");
        return ok;
    }

    bool Load(std::string* error) {
        plain.clear();
        sealed.clear();
        Statement rows;
        if (!rows.Prepare(db, "SELECT key, kind, value FROM plain_values")) {
            *error = DbError(db, "cannot read values");
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
            std::string key = TextColumn(rows.stmt, 0);
            if (sqlite3_column_int(rows.stmt, 1) == kKindInt)
                plain[key] = sqlite3_column_int(rows.stmt, 2);
            else
                plain[key] = TextColumn(rows.stmt, 2);
        }
        if (rc != SQLITE_DONE) {
            *error = DbError(db, "cannot read values");
            return false;
        }
        Statement sealedRows;
        if (!sealedRows.Prepare(db, "SELECT key, value FROM sealed_values")) {
            *error = DbError(db, "cannot read values");
            return false;
        }
        while ((rc = sqlite3_step(sealedRows.stmt)) == SQLITE_ROW)
        {
            Sealed& e = sealed[TextColumn(sealedRows.stmt, 0)];
            e.committed = TextColumn(sealedRows.stmt, 1);
            e.hasCommitted = true;
        }
        if (rc != SQLITE_DONE) {
            *error = DbError(db, "cannot read values");
            return false;
        }
        return true;
    }

    bool Step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    // Writes every pending value in one transaction; false (rolled back) on any failure.
    bool Commit(std::string* error) {
        if (!Step(begin.stmt)) {
            lastCode = sqlite3_extended_errcode(db);
            lastErrno = sqlite3_system_errno(db);
            *error = DbError(db, "cannot begin");
            return false;
        }
        bool ok = true;
        for (const auto& [key, value] : pendingPlain) {
            sqlite3_stmt* s = putPlain.stmt;
            ok = BindText(s, 1, key);
            if (const int* i = std::get_if<int>(&value))
                ok = ok && sqlite3_bind_int(s, 2, kKindInt) == SQLITE_OK && sqlite3_bind_int(s, 3, *i) == SQLITE_OK;
            else
                ok = ok && sqlite3_bind_int(s, 2, kKindText) == SQLITE_OK &&
                     BindText(s, 3, std::get<std::string>(value));
            ok = ok && Step(s);
            sqlite3_clear_bindings(s);
            if (!ok) break;
        }
        for (auto it = sealed.begin(); ok && dirtySealed > 0 && it != sealed.end(); ++it) {
            if (!it->second.dirty) continue;
            sqlite3_stmt* s = putSealed.stmt;
            ok = BindText(s, 1, it->first) && BindText(s, 2, it->second.pending) && Step(s);
            sqlite3_clear_bindings(s);
        }
        if (ok && Step(commit.stmt)) return true;
        lastCode = sqlite3_extended_errcode(db);
        lastErrno = sqlite3_system_errno(db);
        *error = DbError(db, "cannot commit");
        if (!sqlite3_get_autocommit(db)) Step(rollback.stmt);
        return false;
    }
};

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The free name for a damaged file: settings.db.damaged-YYYYMMDD-HHMMSS, then -2, -3 ... when taken,
// counting its -wal and -shm companions as taken too.
std::string AsideName(const std::string& path, const WallClock& clock) {
    DateTime t = clock.NowLocal();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    for (int n = 2;; ++n) {
        std::error_code ec;
        if (!fs::exists(name, ec) && !fs::exists(name + "-wal", ec) && !fs::exists(name + "-shm", ec)) return name;
        name = base + "-" + std::to_string(n);
    }
}

// Moves the database and its companions aside. Throws when one of them cannot be moved, so that a fresh
// database never replaces a file that is still in place.
std::string MoveFilesAside(const std::string& path, const WallClock& clock) {
    std::string aside = AsideName(path, clock);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        std::string from = path + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec)
            throw StoreTrouble(path, "cannot move the damaged " + from + " aside to " + aside + suffix + ": " +
                                         ec.message());
    }
    return aside;
}

}  // namespace

SettingsStore::OpenResult SettingsStore::TryOpen(const std::string& dataDir, const WallClock& clock) {
    const std::string path = (fs::path(dataDir) / "settings.db").string();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) throw StoreTrouble(path, "cannot create the data folder " + dataDir + ": " + ec.message());

    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->clock = &clock;

    bool present = false;
    for (const char* suffix : {"", "-wal", "-shm"})
        present = present || fs::exists(fs::symlink_status(impl->path + suffix, ec));

    OpenResult result;
    std::string error;
    if (present) {
        // A main file of no bytes with no log beside it holds nothing SQLite could read back: what
        // was there is lost, which is damage, not a new game.
        std::error_code sizeEc, walEc;
        const bool isFile = fs::is_regular_file(impl->path, sizeEc);
        const auto size = isFile ? fs::file_size(impl->path, sizeEc) : 1;
        const auto walSize = fs::exists(impl->path + "-wal", walEc) ? fs::file_size(impl->path + "-wal", walEc) : 0;
        if (isFile && !sizeEc && size == 0 && walSize == 0) {
            result.damage = "the file is empty";
            return result;
        }
        bool hadCompanion[2] = {Exists(impl->path + "-wal"), Exists(impl->path + "-shm")};
        if (!impl->OpenFile(false, &error)) {
            if (!impl->damaged) {
                // Leave the folder as it was found: only the empty companions this attempt made go.
                const char* suffixes[2] = {"-wal", "-shm"};
                for (int i = 0; i < 2; ++i)
                    if (!hadCompanion[i] && fs::is_regular_file(impl->path + suffixes[i], ec))
                        fs::remove(impl->path + suffixes[i], ec);
                throw StoreTrouble(impl->path, ProblemText(impl->lastCode, impl->lastErrno) + " (" + error + ")");
            }
            result.damage = error;
            return result;
        }
    } else if (!impl->OpenFile(true, &error)) {
        throw StoreTrouble(impl->path, ProblemText(impl->lastCode, impl->lastErrno) + " (" + error + ")");
    }
    if (impl->readOnly) {
        impl->problem = ProblemText(SQLITE_READONLY);
        impl->problemVersion = 1;
        Log::Info("SettingsStore: " + impl->path + " opened for reading only: " + impl->problem +
                  "; progress made now cannot be saved");
    }
    result.store.reset(new SettingsStore(std::move(impl)));
    return result;
}

std::string SettingsStore::MoveAside(const std::string& dataDir, const WallClock& clock) {
    return MoveFilesAside((fs::path(dataDir) / "settings.db").string(), clock);
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& dataDir, const WallClock& clock) {
    OpenResult first = TryOpen(dataDir, clock);
    if (first.store) return std::move(first.store);
    const std::string path = (fs::path(dataDir) / "settings.db").string();
    std::string aside = MoveAside(dataDir, clock);
    Log::Info("SettingsStore: " + path + " could not be used (" + first.damage + "); moved it to " + aside +
              " and started a fresh settings file");
    OpenResult fresh = TryOpen(dataDir, clock);
    if (!fresh.store) throw StoreTrouble(path, "a fresh settings file is damaged at once (" + fresh.damage + ")");
    return std::move(fresh.store);
}

StoreTrouble::StoreTrouble(const std::string& path, const std::string& what)
    : std::runtime_error("cannot use the saved game " + path + ": " + what) {}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() { Flush(); }

bool SettingsStore::HasKey(const std::string& key) const {
    return impl_->pendingPlain.count(key) || impl_->plain.count(key);
}

namespace {
const PlainValue* FindPlain(const SettingsStore::Impl& impl, const std::string& key) {
    if (auto it = impl.pendingPlain.find(key); it != impl.pendingPlain.end()) return &it->second;
    if (auto it = impl.plain.find(key); it != impl.plain.end()) return &it->second;
    return nullptr;
}
}  // namespace

int SettingsStore::GetInt(const std::string& key) const {
    const PlainValue* v = FindPlain(*impl_, key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : 0;
}

std::string SettingsStore::GetString(const std::string& key) const {
    const PlainValue* v = FindPlain(*impl_, key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

void SettingsStore::SetInt(const std::string& key, int value) { impl_->pendingPlain[key] = value; }

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    impl_->pendingPlain[key] = value;
}

bool SettingsStore::HasRaw(const std::string& key) const {
    const auto it = impl_->sealed.find(key);
    return it != impl_->sealed.end() && (it->second.dirty || it->second.hasCommitted);
}

std::optional<std::string> SettingsStore::GetRaw(const std::string& key) const {
    if (const std::string* raw = FindRaw(key)) return *raw;
    return std::nullopt;
}

const std::string* SettingsStore::FindRaw(const std::string& key) const {
    const auto it = impl_->sealed.find(key);
    if (it == impl_->sealed.end()) return nullptr;
    if (it->second.dirty) return &it->second.pending;
    return it->second.hasCommitted ? &it->second.committed : nullptr;
}

void SettingsStore::SetRaw(const std::string& key, const std::string& value) {
    Impl::Sealed& e = impl_->sealed[key];
    e.pending.assign(value);
    if (!e.dirty) {
        e.dirty = true;
        ++impl_->dirtySealed;
    }
}

std::vector<std::string> SettingsStore::RawKeys() const {
    std::vector<std::string> keys;
    keys.reserve(impl_->sealed.size());
    for (const auto& [key, e] : impl_->sealed)
        if (e.dirty || e.hasCommitted) keys.push_back(key);
    return keys;
}

void SettingsStore::RunAside(std::function<void()> work, std::function<void()> done) {
    impl_->FinishAside();
    impl_->asideDone = std::move(done);
    impl_->aside = Thread([work = std::move(work)] {
        insideAside = true;
        work();
    });
}

void SettingsStore::FinishAside() const { impl_->FinishAside(); }

namespace {

// Writes what src reads now (inside its read transaction when it has one) to file as a settings file
// of its own: the pages go through a copy in memory, which reports a page that cannot be read, and
// reach the file in one write and one sync. A copy cut short is never used.
bool WriteCopy(sqlite3* src, const std::string& file, std::string* error) {
    sqlite3* mem = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    sqlite3_backup* b = ok ? sqlite3_backup_init(mem, "main", src, "main") : nullptr;
    ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    if (b) ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    sqlite3_int64 size = 0;
    unsigned char* bytes = ok ? sqlite3_serialize(mem, "main", &size, 0) : nullptr;
    if (!bytes || size < 100) {
        *error = DbError(mem, "cannot copy the settings file");
        sqlite3_free(bytes);
        sqlite3_close(mem);
        return false;
    }
    sqlite3_close(mem);
    // The copy stands alone, with no -wal beside it: its header says so (1 for the rollback journal
    // where the saved file's says 2 for the write-ahead log), as SQLite's own switch back would.
    if (bytes[18] == 2 && bytes[19] == 2) bytes[18] = bytes[19] = 1;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok = fd >= 0;
    if (!ok) *error = "cannot create " + file + ": " + std::strerror(errno);
    ok = ok && WriteAllAndSync(fd, bytes, static_cast<size_t>(size));
    if (fd >= 0 && !ok && error->empty()) *error = "cannot write " + file + " to the disk: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    sqlite3_free(bytes);
    return ok;
}

}  // namespace

bool SettingsStore::BackupTo(const std::string& file, std::string* error) const {
    impl_->FinishAside();
    return WriteCopy(impl_->db, file, error);
}

std::unique_ptr<SettingsStore::Pinned> SettingsStore::Pin(std::string* error) const {
    std::unique_ptr<Pinned> pinned(new Pinned());
    // Reading the header's schema version starts the read transaction that holds the file as it is
    // now (without reading the schema itself, which a copy of the pages does not need).
    if (sqlite3_open_v2(impl_->path.c_str(), &pinned->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        !Exec(pinned->db_, "BEGIN; PRAGMA schema_version;", error)) {
        if (error->empty()) *error = DbError(pinned->db_, "cannot open a second reader");
        return nullptr;
    }
    return pinned;
}

SettingsStore::Pinned::~Pinned() {
    if (db_) sqlite3_close(db_);
}

bool SettingsStore::Pinned::CopyTo(const std::string& file, std::string* error) const {
    return WriteCopy(db_, file, error);
}

void SettingsStore::Flush() {
    Impl& m = *impl_;
    if (m.actionDepth > 0) {
        m.flushWanted = true;
        return;
    }
    m.flushWanted = false;
    if (m.pendingPlain.empty() && m.dirtySealed == 0) return;
    std::string error;
    const bool committed = m.Commit(&error);
    // Work aside (the start's copy of the save) is over before the flush is.
    m.FinishAside();
    if (!committed) {
        std::string problem = ProblemText(m.lastCode, m.lastErrno);
        // One line when the trouble starts or changes, not one a flush.
        if (problem != m.problem) {
            Log::Info("SettingsStore: saving to " + m.path + " failed (" + error + "); " +
                      std::to_string(PendingCount()) + " changes kept for the next save");
            m.problem = std::move(problem);
            ++m.problemVersion;
        }
        return;
    }
    ++m.commits;
    if (!m.problem.empty()) {
        Log::Info("SettingsStore: saving to " + m.path + " works again");
        m.problem.clear();
        ++m.problemVersion;
    }
    for (auto& [key, value] : m.pendingPlain) m.plain[key] = std::move(value);
    for (auto& [key, e] : m.sealed)
        if (e.dirty) {
            e.committed.swap(e.pending);
            e.hasCommitted = true;
            e.dirty = false;
        }
    m.dirtySealed = 0;
    m.pendingPlain.clear();
}

void SettingsStore::BeginAction() { ++impl_->actionDepth; }

void SettingsStore::EndAction() {
    Impl& m = *impl_;
    if (m.actionDepth == 0) return;
    if (--m.actionDepth == 0 && m.flushWanted) Flush();
}

bool SettingsStore::InAction() const { return impl_->actionDepth > 0; }

const std::string& SettingsStore::SaveProblem() const { return impl_->problem; }

unsigned SettingsStore::SaveProblemVersion() const { return impl_->problemVersion; }

size_t SettingsStore::CommittedCount() const {
    size_t n = impl_->plain.size();
    for (const auto& [key, e] : impl_->sealed) n += e.hasCommitted ? 1 : 0;
    return n;
}

unsigned long SettingsStore::CommitCount() const { return impl_->commits; }

size_t SettingsStore::PendingCount() const { return impl_->pendingPlain.size() + impl_->dirtySealed; }

void SettingsStore::DiscardPending() {
    impl_->pendingPlain.clear();
    for (auto& [key, e] : impl_->sealed) e.dirty = false;
    impl_->dirtySealed = 0;
}

const std::string& SettingsStore::Path() const { return impl_->path; }

const WallClock& SettingsStore::Clock() const { return *impl_->clock; }

}  // namespace engine
