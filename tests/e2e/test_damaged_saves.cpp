// A player's save that was tampered with or cut short: the game starts, says what it found, and
// keeps everything it can still trust.
#include <sqlite3.h>

#include "RunGame.h"

using namespace e2e;

namespace {

// Changes one character of an enciphered value in place, the way an editor of the file would.
void FlipSealedValue(const std::string& db, const std::string& key) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT value FROM sealed_values WHERE key = ?1", -1, &read, nullptr), SQLITE_OK);
    sqlite3_bind_text(read, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW) << key << " is not in the file";
    std::string value = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
    sqlite3_finalize(read);
    value[value.size() / 2] = value[value.size() / 2] == 'A' ? 'B' : 'A';
    sqlite3_stmt* write = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "UPDATE sealed_values SET value = ?1 WHERE key = ?2", -1, &write, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(write, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(write, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(write), SQLITE_DONE);
    sqlite3_finalize(write);
    sqlite3_close(h);
}

}  // namespace

TEST(DamagedSaves, ATamperedValueReadsAsMissingAndTheRestStays) {
    GameDir dir;
    RunResult first = PlayScript(dir, "tap Main_Gui.buyMachine_Btn\nwait 1\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    FlipSealedValue(dir / "data/settings.db", "Gold");

    RunResult second = PlayScript(dir, "wait 0.5\ndump " + dir / "after.json" + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto d = ReadJson(dir / "after.json");
    EXPECT_TRUE(LogHas(d, "\"Gold\""));
    EXPECT_TRUE(LogHas(d, "treated as missing"));
    // Gold starts over from its first-run value; the machine bought before is still there.
    EXPECT_EQ(d["gold"], 40000);
    EXPECT_EQ(d["cells"][0]["machine"], 1);
}

TEST(DamagedSaves, ATruncatedDatabaseIsMovedAsideAndTheGameStartsFresh) {
    GameDir dir;
    RunResult first = PlayScript(dir, "tap Main_Gui.buyMachine_Btn\nwait 1\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string db = dir / "data/settings.db";
    std::filesystem::remove(db + "-wal");
    std::filesystem::remove(db + "-shm");
    const std::string whole = ReadBytes(db);
    ASSERT_GT(whole.size(), 200u);
    std::filesystem::resize_file(db, 100);
    const std::string cut = ReadBytes(db);

    RunResult second = PlayScript(dir, "wait 0.5\ndump " + dir / "after.json" + "\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    auto d = ReadJson(dir / "after.json");
    EXPECT_TRUE(LogHas(d, "could not be used"));
    EXPECT_EQ(d["gold"], 40000);
    EXPECT_EQ(d["cells"][0]["machine"], 0);

    // The damaged file is kept as it was, beside the fresh one.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "data")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.db.damaged-", 0) != 0 || name.ends_with("-wal") || name.ends_with("-shm")) continue;
        ++aside;
        EXPECT_EQ(ReadBytes(e.path().string()), cut);
    }
    EXPECT_EQ(aside, 1);
}
