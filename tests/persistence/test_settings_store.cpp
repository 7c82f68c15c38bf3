/*
 * Checks that the settings store keeps what was flushed, loses what was not, and survives damage
 * to its file. Tests write through the fixture's store, then look at the result from outside: by
 * reopening, by reading the tables or by parsing SQLite's write-ahead log. Writes stay pending in
 * memory until Flush commits them together, and the crash tests depend on that border. Real
 * crashes are played by a forked child that kills itself, while the parent has no store open. The
 * damage tests rely on the fixture's fixed clock, from which the names of files moved aside are
 * built.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <vector>

#include "StoreFixture.h"

using engine::SettingsStore;

namespace {

// Reads four bytes, highest first: 00 00 10 00 gives 4096. The step through unsigned char matters,
// since a plain char of 0x80 or more could be sign-extended and spoil the higher bytes. The caller
// makes sure that at + 3 is inside the string.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Commits recorded in the write-ahead log since it last started over: frames of the current salt whose
// header carries the database size, which only the last frame of a transaction does.
int WalCommits(const fs::path& wal) {
    const std::string bytes = ReadFile(wal);
    // Anything shorter than the log's 32-byte header has no frames, and the header fields read
    // next would lie outside the string.
    if (bytes.size() < 32) return 0;
    const uint32_t pageSize = BigEndian(bytes, 8);
    const uint32_t salt1 = BigEndian(bytes, 16), salt2 = BigEndian(bytes, 20);
    int commits = 0;
    // A frame is a 24-byte header and one page, so with pages of 4096 bytes the frames start at
    // 32, 4152, 8272 and so on. The condition leaves out a last frame that was not written whole.
    for (size_t at = 32; at + 24 + pageSize <= bytes.size(); at += 24 + pageSize) {
        // When SQLite starts the log over it writes from the front with new salts, and old frames
        // may remain behind the new ones. The first foreign salt therefore ends the count.
        if (BigEndian(bytes, at + 8) != salt1 || BigEndian(bytes, at + 12) != salt2) break;
        // A transaction that wrote three pages adds three frames but raises the count by one.
        if (BigEndian(bytes, at + 4) != 0) ++commits;
    }
    return commits;
}

}  // namespace

class SettingsStoreTest : public StoreTest {
protected:
    // Set in the constructor, so it already holds when a test body first calls Open.
    SettingsStoreTest() { plainOnly_ = true; }
};

TEST_F(SettingsStoreTest, ValuesOfBothKindsAndNamespacesSurviveAReopen) {
    // Longer than a database page of 4096 bytes, so the value cannot fit on a single one.
    const std::string longText(20000, 'x');
    Open();
    plain().SetInt("Zero", 0);
    plain().SetInt("Min", INT_MIN);
    plain().SetInt("Max", INT_MAX);
    plain().SetString("Empty", "");
    plain().SetString("Name", "Zoë – 齿轮");
    plain().SetString("Long", longText);
    // Committed as an int first and then replaced by a text in a second commit, so the change of
    // kind has to work on a row already in the file.
    plain().SetInt("Changes", 5);
    plain().Flush();
    plain().SetString("Changes", "now a text");
    // The same name in the enciphered namespace is another value.
    plain().SetRaw("Max", "raw text");
    Reopen();

    // GetInt gives 0 for a stored zero and for a missing name alike; HasKey is what tells them
    // apart. The same goes for the empty text below.
    EXPECT_TRUE(plain().HasKey("Zero"));
    EXPECT_EQ(plain().GetInt("Zero"), 0);
    EXPECT_EQ(plain().GetInt("Min"), INT_MIN);
    EXPECT_EQ(plain().GetInt("Max"), INT_MAX);
    EXPECT_TRUE(plain().HasKey("Empty"));
    EXPECT_EQ(plain().GetString("Empty"), "");
    EXPECT_EQ(plain().GetString("Name"), "Zoë – 齿轮");
    EXPECT_EQ(plain().GetString("Long"), longText);
    EXPECT_EQ(plain().GetString("Changes"), "now a text");
    EXPECT_EQ(plain().GetInt("Changes"), 0) << "a text reads as 0";
    EXPECT_EQ(plain().GetString("Max"), "") << "an int reads as the empty text";
    EXPECT_EQ(plain().GetRaw("Max"), "raw text");
    // Min was set in the plain namespace alone and must not show through in the other one.
    EXPECT_FALSE(plain().HasRaw("Min"));
    EXPECT_FALSE(plain().HasKey("Missing"));
    EXPECT_EQ(plain().GetInt("Missing"), 0);
    EXPECT_EQ(plain().GetString("Missing"), "");
    // Raw values have no default: a missing one is nullopt, unlike the 0 and empty text of the
    // plain getters.
    EXPECT_EQ(plain().GetRaw("Missing"), std::nullopt);
    EXPECT_EQ(plain().PendingCount(), 0u);
}

TEST_F(SettingsStoreTest, ACrashLosesThePendingWritesAndKeepsTheFlushedOnes) {
    Open();
    plain().SetInt("Gems", 120);
    plain().SetRaw("Gold", "sealed 1");
    plain().Flush();
    plain().SetInt("Gems", 70);
    plain().SetInt("Level", 2);
    plain().SetRaw("Gold", "sealed 2");
    // Gems, Level and Gold make three; the raw write is counted with the plain ones.
    EXPECT_EQ(plain().PendingCount(), 3u);
    EXPECT_EQ(plain().GetInt("Gems"), 70) << "reads see pending writes at once";

    // Stands in for the crash inside one process: reads must fall back to the committed values at
    // once, and the reopen below shows that the file agrees.
    plain().DiscardPending();
    EXPECT_EQ(plain().PendingCount(), 0u);
    EXPECT_EQ(plain().GetInt("Gems"), 120);
    EXPECT_FALSE(plain().HasKey("Level"));
    Reopen();
    EXPECT_EQ(plain().GetInt("Gems"), 120);
    EXPECT_FALSE(plain().HasKey("Level"));
    EXPECT_EQ(plain().GetRaw("Gold"), "sealed 1");
}

TEST_F(SettingsStoreTest, AKilledProcessKeepsEveryFlushAndNothingAfterIt) {
    // The fork comes before this process opens the store, because an SQLite connection must not be
    // carried across a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto store = SettingsStore::Open(dir_.string(), clock_);
            // Both values of a round go into one flush, so after the kill the number in Flushes
            // must match the slots present.
            for (int i = 1; i <= 3; ++i) {
                store->SetInt("Flushes", i);
                store->SetInt("Slot" + std::to_string(i), i * 10);
                store->Flush();
            }
            store->SetInt("Flushes", 4);
            store->SetInt("Slot4", 40);
            // Overwrites a value that was already flushed; the parent must still read 10, not -1.
            store->SetInt("Slot1", -1);
            // SIGKILL cannot be caught, so no destructor gets to flush or close the store. If the
            // child fails before this, it leaves through _exit with code 2, without running the
            // parent's tests a second time, and the check on the status below reports it.
            std::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer did not get to the kill";

    Open();
    EXPECT_EQ(plain().GetInt("Flushes"), 3);
    EXPECT_EQ(plain().GetInt("Slot1"), 10);
    EXPECT_EQ(plain().GetInt("Slot2"), 20);
    EXPECT_EQ(plain().GetInt("Slot3"), 30);
    EXPECT_FALSE(plain().HasKey("Slot4"));
    EXPECT_EQ(LogCount("moved it to"), 0) << "a killed writer leaves no damage";
}

TEST_F(SettingsStoreTest, OtherReadersSeeAFlushWholeOrNotAtAll) {
    Open();
    plain().SetInt("Before", 1);
    plain().Flush();
    for (int i = 0; i < 100; ++i) plain().SetInt("ParkingSlot" + std::to_string(i), i);
    plain().SetRaw("Gold", "sealed");

    auto rows = ReadTable(Db(), "plain_values");
    // The one row is Before, from the first flush.
    EXPECT_EQ(rows.size(), 1u) << "pending writes are not in the file";
    EXPECT_TRUE(ReadTable(Db(), "sealed_values").empty());

    plain().Flush();
    rows = ReadTable(Db(), "plain_values");
    // One earlier row and the hundred slots, visible together after one commit.
    EXPECT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows["ParkingSlot99"], "99");
    EXPECT_EQ(ReadTable(Db(), "sealed_values")["Gold"], "sealed");
}

TEST_F(SettingsStoreTest, APinnedViewCopiesTheFileAsItWasThroughLaterCommitsAndACheckpoint) {
    Open();
    plain().SetInt("Gems", 1);
    plain().SetRaw("Gold", "sealed before");
    plain().Flush();
    std::string error;
    // The view is taken after the first flush and before the later writes, so it must go on
    // showing Gems as 1.
    const std::unique_ptr<SettingsStore::Pinned> found = plain().Pin(&error);
    ASSERT_TRUE(found) << error;

    plain().SetInt("Gems", 2);
    for (int i = 0; i < 200; ++i) plain().SetString("Key" + std::to_string(i), std::string(100, 'k'));
    plain().SetRaw("Gold", "sealed after");
    plain().Flush();
    // Another program folds the log into the file meanwhile, as far as it may.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
    // A passive checkpoint does not wait for readers: it copies what it can without disturbing the
    // pinned view and still returns SQLITE_OK when part of the log has to stay.
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // A new reader sees the latest commit, which proves that the old value in the copy comes from
    // the pin and not from a commit that failed.
    EXPECT_EQ(ReadTable(Db(), "plain_values")["Gems"], "2");

    const fs::path copy = dir_ / "copy.db";
    ASSERT_TRUE(found->CopyTo(copy.string(), &error)) << error;
    const auto rows = ReadTable(copy, "plain_values");
    // Gems alone: none of the 200 keys committed after the pin may appear.
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at("Gems"), "1");
    EXPECT_EQ(ReadTable(copy, "sealed_values")["Gold"], "sealed before");
    EXPECT_FALSE(fs::exists(dir_ / "copy.db-wal")) << "the copy stands alone, in the rollback journal's mode";
    // Bytes 18 and 19 of an SQLite header are the write and read versions. Both are 1 for a
    // rollback journal and 2 for a write-ahead log, which would make a reader look for companion
    // files.
    EXPECT_EQ(ReadFile(copy).substr(18, 2), std::string("\x01\x01", 2));
}

TEST_F(SettingsStoreTest, EachFlushIsOneTransaction) {
    Open();
    const fs::path wal = dir_ / "settings.db-wal";
    // Opening may itself leave commits in the log, so the counts below are measured from here.
    const int atOpen = WalCommits(wal);

    for (int i = 0; i < 300; ++i) plain().SetString("Key" + std::to_string(i), std::string(200, 'a' + i % 26));
    for (int i = 0; i < 50; ++i) plain().SetRaw("Sealed" + std::to_string(i), std::string(100, 'z'));
    plain().Flush();
    EXPECT_EQ(WalCommits(wal), atOpen + 1) << "350 writes spread over several pages, one commit";

    plain().Flush();
    EXPECT_EQ(WalCommits(wal), atOpen + 1) << "nothing pending, nothing written";

    plain().SetInt("Gems", 1);
    plain().Flush();
    plain().SetInt("Gems", 2);
    plain().SetRaw("Gold", "x");
    plain().Flush();
    // Three in total: the large flush, Gems alone, then Gems and Gold together.
    EXPECT_EQ(WalCommits(wal), atOpen + 3);
}

TEST_F(SettingsStoreTest, TheCommitCountFollowsTheFileAndAnActionCountsOnce) {
    Open();
    const fs::path wal = dir_ / "settings.db-wal";
    const int walAtOpen = WalCommits(wal);
    const unsigned long atOpen = plain().CommitCount();
    plain().Flush();  // nothing pending
    plain().SetInt("Gems", 1);
    plain().Flush();
    // Between BeginAction and EndAction a Flush keeps its writes pending, so the two flushes here
    // become a single commit when the action ends.
    plain().BeginAction();
    plain().SetInt("Gems", 2);
    plain().Flush();
    plain().SetRaw("Gold", "x");
    plain().Flush();
    // The one commit so far is Gems set to 1, before the action; the empty flush added none.
    EXPECT_EQ(plain().CommitCount(), atOpen + 1) << "held back inside the action";
    plain().EndAction();
    EXPECT_EQ(plain().CommitCount(), atOpen + 2);
    // Compares the store's own counter with the commits found in the log: both must have moved by
    // two.
    EXPECT_EQ(static_cast<unsigned long>(WalCommits(wal) - walAtOpen), plain().CommitCount() - atOpen);
}

TEST_F(SettingsStoreTest, KeysAndValuesAreStoredLiterally) {
    // Quotes, statement ends, comment marks, parameter markers and wildcards, all of which would
    // change a statement if they were pasted into its text.
    const std::vector<std::string> texts = {
        "it's",
        "say \"hi\"",
        "'); DROP TABLE plain_values; --",
        "\" OR 1=1 --",
        "a;b;c",
        "50% off_",
        "?1 ?2 :name @x $y",
        "line one\nline two\ttab",
        "back\\slash",
    };
    Open();
    // Each text serves as a key and as a value. The shifts of one and two give the tables
    // different values under the same key, and the remainder wraps the end around: the ninth text
    // gets the first as its plain value and the second as its raw one.
    for (size_t i = 0; i < texts.size(); ++i) {
        plain().SetString(texts[i], texts[(i + 1) % texts.size()]);
        plain().SetRaw(texts[i], texts[(i + 2) % texts.size()]);
    }
    Reopen();
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(plain().GetString(texts[i]), texts[(i + 1) % texts.size()]) << texts[i];
        EXPECT_EQ(plain().GetRaw(texts[i]), texts[(i + 2) % texts.size()]) << texts[i];
    }
    auto rows = ReadTable(Db(), "plain_values");
    EXPECT_EQ(rows.size(), texts.size()) << "both tables are still there, with exactly these rows";
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(rows[texts[i]], texts[(i + 1) % texts.size()]);
    EXPECT_EQ(ReadTable(Db(), "sealed_values").size(), texts.size());
}

namespace {

// One way to spoil a file. The lambdas in the table capture nothing, which is what lets them be
// held as plain function pointers.
struct Damage {
    const char* name;
    // Turns the bytes of a healthy settings file into the damaged file.
    std::string (*make)(const std::string& healthy);
};

const Damage kDamages[] = {
    {"text", [](const std::string&) { return std::string("this was never a database\n"); }},
    {"zeros", [](const std::string&) { return std::string(8192, '\0'); }},
    {"truncated", [](const std::string& healthy) { return healthy.substr(0, healthy.size() / 2); }},
    {"first page cut short", [](const std::string& healthy) { return healthy.substr(0, 1000); }},
    {"second page overwritten",
     [](const std::string& healthy) {
         // Leaves the first page, with the database header, intact, so looking at the header alone
         // would not reveal the damage. The loop's second bound keeps it inside a shorter file.
         std::string bytes = healthy;
         for (size_t i = 4096; i < 4096 + 64 && i < bytes.size(); ++i) bytes[i] = '\x5a';
         return bytes;
     }},
};

}  // namespace

TEST_F(SettingsStoreTest, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    // A healthy file of many pages, written out completely by a clean close.
    Open();
    // About 40 KB of values, enough for the file to have a second page to overwrite and for half
    // of it to be a real loss.
    for (int i = 0; i < 400; ++i) plain().SetString("Key" + std::to_string(i), std::string(100, 'k'));
    Close();
    ASSERT_FALSE(fs::exists(dir_ / "settings.db-wal"));
    const std::string healthy = ReadFile(Db());
    ASSERT_GT(healthy.size(), 3u * 4096);

    // The quarter second does not show in the name expected below, which stops at whole seconds.
    clock_.Set(engine::FromLocal({2026, 3, 1, 9, 5, 7, 250000}));
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // Also removes the file moved aside in the previous round. The clock stands still, so that
        // name would otherwise be taken and the new one would get a suffix.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string damaged = damage.make(healthy);
        WriteFile(Db(), damaged);
        engine::Log::Clear();

        Open();
        const fs::path aside = dir_ / "settings.db.damaged-20260301-090507";
        ASSERT_TRUE(fs::exists(aside));
        // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
        EXPECT_TRUE(ReadFile(aside) == damaged) << "the damaged file is kept byte for byte";
        ASSERT_EQ(engine::Log::Lines().size(), 1u);
        EXPECT_NE(engine::Log::Lines()[0].find(Db().string()), std::string::npos) << engine::Log::Lines()[0];
        EXPECT_NE(engine::Log::Lines()[0].find(aside.string()), std::string::npos) << engine::Log::Lines()[0];

        EXPECT_FALSE(plain().HasKey("Key0")) << "a fresh start";
        plain().SetInt("Gems", 5);
        Reopen();
        EXPECT_EQ(plain().GetInt("Gems"), 5);
        EXPECT_EQ(engine::Log::Lines().size(), 1u) << "the fresh file is healthy";
        Close();
    }
}

TEST_F(SettingsStoreTest, DamageTwiceInOneSecondKeepsBothFilesWithTheirCompanions) {
    fs::create_directories(dir_);
    WriteFile(Db(), "first damage");
    // A log lying beside the damaged file has to move with it; left behind, it would sit next to
    // the fresh database under the name SQLite looks for.
    WriteFile(dir_ / "settings.db-wal", "first log");
    Open();
    Close();
    // Replaces the fresh database while the clock still shows the same second, so the second file
    // finds its name taken and gets -2.
    WriteFile(Db(), "second damage");
    Open();

    const std::string base = (dir_ / "settings.db.damaged-20260301-120000").string();
    EXPECT_EQ(ReadFile(base), "first damage");
    EXPECT_EQ(ReadFile(base + "-wal"), "first log");
    EXPECT_EQ(ReadFile(base + "-2"), "second damage");
    EXPECT_EQ(LogCount("moved it to"), 2);
    EXPECT_FALSE(plain().HasKey("anything"));
}

TEST_F(SettingsStoreTest, ADamagedFileWithUnfoldedCommitsKeepsBothFilesUntouched) {
    Open();
    for (int i = 0; i < 400; ++i) plain().SetString("Key" + std::to_string(i), std::string(100, 'k'));
    Close();
    // A writer killed after its flushes leaves them in the write-ahead log only.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto store = SettingsStore::Open(dir_.string(), clock_);
            for (int i = 400; i < 800; ++i) store->SetString("Key" + std::to_string(i), std::string(100, 'w'));
            store->Flush();
            std::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Makes sure the killed writer really left commits in the log, without which the test would
    // prove nothing.
    ASSERT_GT(WalCommits(dir_ / "settings.db-wal"), 0);

    // Then the main file loses its tail.
    const std::string damaged = ReadFile(Db()).substr(0, 6000);
    // 6000 bytes keep the first page whole and 1904 bytes of the second.
    WriteFile(Db(), damaged);
    // Read before Open, which is the call that might change the log.
    const std::string wal = ReadFile(dir_ / "settings.db-wal");

    Open();
    const std::string aside = (dir_ / "settings.db.damaged-20260301-120000").string();
    EXPECT_EQ(LogCount("moved it to " + aside), 1);
    EXPECT_TRUE(ReadFile(aside) == damaged) << "the damaged file is kept byte for byte";
    EXPECT_TRUE(ReadFile(aside + "-wal") == wal) << "and so is its log";
    EXPECT_FALSE(plain().HasKey("Key0"));
}
