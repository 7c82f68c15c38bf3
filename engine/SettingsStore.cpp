#include "engine/SettingsStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Kinds of plain values as stored in the `kind` column.
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

using PlainValue = std::variant<int, std::string>;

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

struct SettingsStore::Impl {
    std::string path;
    const WallClock* clock = nullptr;
    sqlite3* db = nullptr;
    Statement putPlain, putSealed, begin, commit, rollback;

    // Everything committed, loaded at open.
    std::map<std::string, PlainValue, std::less<>> plain;
    std::map<std::string, std::string, std::less<>> sealed;
    // Written since the last flush.
    std::map<std::string, PlainValue, std::less<>> pendingPlain;
    std::map<std::string, std::string, std::less<>> pendingSealed;
    // The last failed open was another process holding the file, not damage.
    bool busy = false;

    ~Impl() { Close(); }

    void Close() {
        for (Statement* s : {&putPlain, &putSealed, &begin, &commit, &rollback}) {
            sqlite3_finalize(s->stmt);
            s->stmt = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // Opens the file, checks it and loads it. On failure returns false with the reason, closed.
    bool OpenFile(bool mayCreate, std::string* error) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mayCreate ? SQLITE_OPEN_CREATE : 0);
        busy = false;
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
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
            int code = sqlite3_errcode(db) & 0xff;
            busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
            Close();
            return false;
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return true;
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
            sealed[TextColumn(sealedRows.stmt, 0)] = TextColumn(sealedRows.stmt, 1);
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
        for (auto it = pendingSealed.begin(); ok && it != pendingSealed.end(); ++it) {
            sqlite3_stmt* s = putSealed.stmt;
            ok = BindText(s, 1, it->first) && BindText(s, 2, it->second) && Step(s);
            sqlite3_clear_bindings(s);
        }
        if (ok && Step(commit.stmt)) return true;
        *error = DbError(db, "cannot commit");
        if (!sqlite3_get_autocommit(db)) Step(rollback.stmt);
        return false;
    }
};

namespace {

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
std::string MoveAside(const std::string& path, const WallClock& clock) {
    std::string aside = AsideName(path, clock);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        std::string from = path + suffix;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec)
            throw std::runtime_error("SettingsStore: cannot move the damaged " + from + " aside to " + aside +
                                     suffix + ": " + ec.message());
    }
    return aside;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::string& dataDir, const WallClock& clock) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) throw std::runtime_error("SettingsStore: cannot create the data folder " + dataDir + ": " + ec.message());

    auto impl = std::make_unique<Impl>();
    impl->path = (fs::path(dataDir) / "settings.db").string();
    impl->clock = &clock;

    bool present = false;
    for (const char* suffix : {"", "-wal", "-shm"})
        present = present || fs::exists(fs::symlink_status(impl->path + suffix, ec));

    std::string error;
    if (present && !impl->OpenFile(false, &error)) {
        if (impl->busy)
            throw std::runtime_error("SettingsStore: " + impl->path + " is in use by another process (" + error + ")");
        std::string aside = MoveAside(impl->path, clock);
        Log::Info("SettingsStore: " + impl->path + " could not be used (" + error + "); moved it to " + aside +
                  " and started a fresh settings file");
        present = false;
    }
    if (!present && !impl->OpenFile(true, &error))
        throw std::runtime_error("SettingsStore: cannot create " + impl->path + ": " + error);
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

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
    return impl_->pendingSealed.count(key) || impl_->sealed.count(key);
}

std::optional<std::string> SettingsStore::GetRaw(const std::string& key) const {
    if (auto it = impl_->pendingSealed.find(key); it != impl_->pendingSealed.end()) return it->second;
    if (auto it = impl_->sealed.find(key); it != impl_->sealed.end()) return it->second;
    return std::nullopt;
}

void SettingsStore::SetRaw(const std::string& key, const std::string& value) { impl_->pendingSealed[key] = value; }

void SettingsStore::Flush() {
    Impl& m = *impl_;
    if (m.pendingPlain.empty() && m.pendingSealed.empty()) return;
    std::string error;
    if (!m.Commit(&error)) {
        Log::Info("SettingsStore: saving to " + m.path + " failed (" + error + "); " +
                  std::to_string(PendingCount()) + " changes kept for the next save");
        return;
    }
    for (auto& [key, value] : m.pendingPlain) m.plain[key] = std::move(value);
    for (auto& [key, value] : m.pendingSealed) m.sealed[key] = std::move(value);
    m.pendingPlain.clear();
    m.pendingSealed.clear();
}

size_t SettingsStore::PendingCount() const { return impl_->pendingPlain.size() + impl_->pendingSealed.size(); }

void SettingsStore::DiscardPending() {
    impl_->pendingPlain.clear();
    impl_->pendingSealed.clear();
}

const std::string& SettingsStore::Path() const { return impl_->path; }

const WallClock& SettingsStore::Clock() const { return *impl_->clock; }

}  // namespace engine
