// A bare durable SQLite commit of the size of a merge's save: three enciphered-looking texts of
// about 80 characters upserted into a table of a hundred, in one transaction, on a file in WAL
// mode with full syncing, as the game's store keeps its file. The floor of the durable flush.
//
//   floor_flush [COMMITS]    in $RIGMERGE_BENCH_DIR, else the system's temp folder; prints the
//                            commit times in microseconds
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Floor.h"

namespace {

bool Exec(sqlite3* db, const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    std::fprintf(stderr, "floor_flush: %s: %s\n", sql, msg ? msg : sqlite3_errmsg(db));
    sqlite3_free(msg);
    return false;
}

// A text of base64 letters of the given length, different for every n.
std::string Sealed(unsigned n, size_t length) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s(length, 'A');
    for (size_t i = 0; i < length; ++i) {
        n = n * 1103515245u + 12345u;
        s[i] = kLetters[(n >> 16) & 63];
    }
    return s;
}

bool Put(sqlite3_stmt* put, const std::string& key, const std::string& value) {
    sqlite3_bind_text(put, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(put, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(put);
    sqlite3_reset(put);
    return rc == SQLITE_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    const int commits = argc > 1 ? std::atoi(argv[1]) : 300;
    const char* root = std::getenv("RIGMERGE_BENCH_DIR");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("rigmerge-floor-flush-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "settings.db").string();

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor_flush: cannot open %s\n", file.c_str());
        return 1;
    }
    sqlite3_stmt* put = nullptr;
    bool ok = Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") &&
              Exec(db, "CREATE TABLE values_kept ("
                       "  key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;") &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO values_kept(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &put, nullptr) == SQLITE_OK;
    // A full save's worth of keys.
    ok = ok && Exec(db, "BEGIN IMMEDIATE");
    for (unsigned k = 0; ok && k < 100; ++k) ok = Put(put, "Key_" + std::to_string(k), Sealed(k, 80));
    ok = ok && Exec(db, "COMMIT");

    std::vector<double> micros;
    for (int i = 0; ok && i < commits; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // A slot, the gold and the experience.
        ok = Exec(db, "BEGIN IMMEDIATE") && Put(put, "Key_" + std::to_string(i % 15), Sealed(1000 + i, 76)) &&
             Put(put, "Key_20", Sealed(5000 + i, 84)) && Put(put, "Key_21", Sealed(9000 + i, 80)) &&
             Exec(db, "COMMIT");
        const auto took = std::chrono::steady_clock::now() - start;
        micros.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    if (!ok) return 1;
    floor_program::PrintSpread("us", micros);
    return 0;
}
