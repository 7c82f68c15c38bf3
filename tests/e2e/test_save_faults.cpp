// What a player's device can do to a save besides damaging it: fill the disk, take the folder's write
// rights, put a folder where a file belongs, lose or replace the key. The game says what is wrong and
// where, never moves or overwrites the save for it, and the next start with the trouble gone finds the
// save as it was. Damage and a key that does not fit are mended from the newest good backup.
#include <sys/stat.h>

#include <map>

#include "RunGame.h"
#include "engine/SaveFolder.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The saved progress a test compares across starts.
struct Progress {
    double gold = 0;
    int gems = 0;
    int slot0 = 0;
    bool operator==(const Progress&) const = default;
};

Progress FromDump(const nlohmann::json& d) {
    return {d["gold"].get<double>(), d["gems"].get<int>(), d["cells"][0]["machine"].get<int>()};
}

// The files of the data folder with their sizes, backups left out: what "nothing moved" compares.
std::map<std::string, uintmax_t> Listing(const fs::path& dir) {
    std::map<std::string, uintmax_t> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "backups") continue;
        // An empty log or index SQLite leaves beside the file holds nothing.
        if ((name.ends_with("-wal") || name.ends_with("-shm")) && e.is_regular_file(ec) && e.file_size(ec) == 0) continue;
        out[name] = e.is_regular_file(ec) ? e.file_size(ec) : 0;
    }
    return out;
}

bool AnyAside(const fs::path& dir) {
    for (const auto& [name, size] : Listing(dir))
        if (name.find(".damaged-") != std::string::npos) return true;
    return false;
}

// One run of the game: buys a machine and earns a little, then dumps and quits.
const char* const kPlay = "tap Main_Gui.buyMachine_Btn\nwait 2\n";

// Mount namespaces let a test make a tiny or read-only filesystem of its own, as any user.
bool CanMount() {
    static const bool ok =
        RunShell("unshare -rm sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs \"$d\" && umount \"$d\"'")
            .exitCode == 0;
    return ok;
}

}  // namespace

TEST(SaveFaults, TroubleAroundTheSaveIsReportedAndLeavesItAsItWas) {
    struct Case {
        const char* name;
        // Shell lines run in the test's own mount namespace before the troubled start ($D is the data
        // folder), and those that take the trouble away after it.
        const char* before;
        const char* after;
        bool needsMount;
        const char* words;  // in the message when the game cannot start
    };
    const Case cases[] = {
        {"a -wal that is a folder", "mkdir \"$D/settings.db-wal\"", "rmdir \"$D/settings.db-wal\"", false,
         "settings.db"},
        {"a -shm that is a folder", "mkdir \"$D/settings.db-shm\"", "rmdir \"$D/settings.db-shm\"", false,
         "settings.db"},
        {"a read-only folder", "mount --bind \"$D\" \"$D\" && mount -o remount,bind,ro \"$D\"", "umount \"$D\"",
         true, "can't be written"},
        {"a full disk",
         "mkdir -p \"$T\" && cp -a \"$D\"/. \"$T\"/ && mount -t tmpfs -o size=192k tmpfs \"$D\" && cp -a \"$T\"/. "
         "\"$D\"/ && (dd if=/dev/zero of=\"$D/filler\" bs=4k 2>/dev/null || true)",
         "cp -a \"$D\"/. \"$T\"/ && umount \"$D\" && rm -rf \"$D\"/* && cp -a \"$T\"/. \"$D\"/ && rm -f "
         "\"$D/filler\"",
         true, "disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsMount && !CanMount()) {
            ADD_FAILURE() << "this machine cannot make a mount namespace (unshare -rm)";
            continue;
        }
        GameDir dir;
        ASSERT_EQ(PlayScript(dir, std::string(kPlay) + "dump " + dir / "first.json" + "\nquit\n").exitCode, 0);
        const Progress saved = FromDump(ReadJson(dir / "first.json"));
        ASSERT_EQ(saved.slot0, 1);
        const fs::path data = dir.path() / "data";
        const auto files = Listing(data);

        // The troubled start, and the fix, in one namespace so that its mounts last for both.
        std::ofstream(dir / "troubled.txt") << std::string(kPlay) + "dump " + dir / "troubled.json" + "\nquit\n";
        const std::string run = "TZ=UTC " + Quote(RIGMERGE_BINARY) + " --headless --data-dir \"$D\" --script " +
                                Quote(dir / "troubled.txt") + " --seed 7 --now '2026-03-01 12:00:00'";
        const std::string shell = std::string("D=") + Quote(data.string()) + "; T=" + Quote(dir / "spare") + "; " +
                                  c.before + " && { " + run + " > " + Quote(dir / "out.txt") +
                                  " 2>&1; echo $? > " + Quote(dir / "rc.txt") + "; } ; " + c.after;
        const RunResult r = RunShell((c.needsMount ? "unshare -rm sh -c " : "sh -c ") + Quote(shell));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const int rc = std::stoi(ReadBytes(dir / "rc.txt"));
        const std::string out = ReadBytes(dir / "out.txt");

        bool savedThere = false;
        if (rc == 0) {
            // It could open the save: either its saves went through after all, or it showed why they
            // did not while it played and said so at the end.
            const auto d = ReadJson(dir / "troubled.json");
            const std::string problem = d.value("saveProblem", std::string());
            savedThere = problem.empty();
            if (!savedThere) {
                const std::string shown = d["widgets"].value("Main_Gui.saveProblem_Txt", nlohmann::json::object()).value("text", "");
                EXPECT_NE(shown.find("Progress can't be saved: " + problem), std::string::npos) << shown;
                EXPECT_NE(out.find("could not be saved"), std::string::npos) << out;
            }
        } else {
            EXPECT_EQ(rc, 1) << out;
            EXPECT_NE(out.find(c.words), std::string::npos) << out;
            EXPECT_NE(out.find(data.string()), std::string::npos) << "the message says where: " << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one clear line: " << out;
        }

        // Nothing was moved aside, and the next start finds the save as it was.
        EXPECT_FALSE(AnyAside(data));
        if (!savedThere) {
            EXPECT_EQ(Listing(data), files);
        }
        const RunResult next = RunScript(dir, "wait 0.5\ndump " + dir / "next.json" + "\nquit\n");
        ASSERT_EQ(next.exitCode, 0) << next.output;
        const auto d = ReadJson(dir / "next.json");
        const Progress now = FromDump(d);
        EXPECT_EQ(now.slot0, saved.slot0);
        if (savedThere) {
            EXPECT_EQ(d["cells"][1]["machine"], 1) << "the troubled run's purchase was kept";
        }
        EXPECT_EQ(now.gems, saved.gems);
        EXPECT_GE(now.gold, saved.gold) << "the gold of the first run is still there";
        EXPECT_FALSE(AnyAside(data));
    }
}

TEST(SaveFaults, DamageAndAKeyThatDoesNotFitAreMendedFromTheNewestBackup) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& data);
    };
    const Case cases[] = {
        {"a damaged store",
         [](const fs::path& data) {
             fs::remove(data / "settings.db-wal");
             fs::remove(data / "settings.db-shm");
             fs::resize_file(data / "settings.db", 100);
         }},
        {"a store emptied to no bytes",
         [](const fs::path& data) {
             fs::remove(data / "settings.db-wal");
             fs::remove(data / "settings.db-shm");
             fs::resize_file(data / "settings.db", 0);
         }},
        {"a missing key", [](const fs::path& data) { fs::remove(data / "store.key"); }},
        {"a replaced key", [](const fs::path& data) { std::ofstream(data / "store.key") << std::string(32, 'k'); }},
    };
    for (const Case& c : cases) {
        for (const bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ", without a backup"));
            GameDir dir;
            const fs::path data = dir.path() / "data";
            ASSERT_EQ(PlayScript(dir, std::string(kPlay) + "dump " + dir / "first.json" + "\nquit\n").exitCode, 0);
            // A start made after the first run keeps its save as a backup.
            if (withBackup) {
                ASSERT_EQ(RunScript(dir, "quit\n").exitCode, 0);
                ASSERT_FALSE(engine::SaveFolder::Backups(data.string()).empty());
            } else {
                fs::remove_all(data / "backups");
            }
            const Progress saved = FromDump(ReadJson(dir / "first.json"));
            const std::string originalKey = ReadBytes(data / "store.key");
            c.spoil(data);
            const std::string spoiltKey = fs::exists(data / "store.key") ? ReadBytes(data / "store.key") : "";

            const RunResult r = RunScript(dir, "wait 0.5\ndump " + dir / "after.json" + "\nquit\n");
            ASSERT_EQ(r.exitCode, 0) << r.output;
            const auto d = ReadJson(dir / "after.json");
            EXPECT_TRUE(AnyAside(data)) << "the unusable save is kept beside the new one";
            if (withBackup) {
                EXPECT_NE(r.output.find("restored the save of 2026-03-01 12:00"), std::string::npos) << r.output;
                EXPECT_EQ(FromDump(d).slot0, saved.slot0);
                EXPECT_GE(FromDump(d).gold, saved.gold - 1);
            } else {
                EXPECT_NE(r.output.find("a new game starts"), std::string::npos) << r.output;
                EXPECT_EQ(FromDump(d).slot0, 0);
                EXPECT_EQ(FromDump(d).gold, 40000);
            }

            // The key's own cases: the store moved aside with the original key beside it is the game again.
            if (std::string(c.name).find("key") != std::string::npos && !withBackup) {
                std::string asideDb;
                for (const auto& [name, size] : Listing(data))
                    if (name.rfind("settings.db.damaged-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
                        asideDb = name;
                ASSERT_FALSE(asideDb.empty());
                const fs::path asideKey = data / ("store.key." + asideDb.substr(std::string("settings.db.").size()));
                if (!spoiltKey.empty()) {
                    EXPECT_EQ(ReadBytes(asideKey.string()), spoiltKey) << "kept as found";
                }
                for (const char* part : {"", "-wal", "-shm"}) fs::remove(data / (std::string("settings.db") + part));
                fs::rename(data / asideDb, data / "settings.db");
                for (const char* part : {"-wal", "-shm"})
                    if (fs::exists(data / (asideDb + part))) fs::rename(data / (asideDb + part), data / (std::string("settings.db") + part));
                std::ofstream(data / "store.key", std::ios::binary | std::ios::trunc) << originalKey;
                const RunResult back = RunScript(dir, "wait 0.5\ndump " + dir / "back.json" + "\nquit\n");
                ASSERT_EQ(back.exitCode, 0) << back.output;
                EXPECT_EQ(FromDump(ReadJson(dir / "back.json")).slot0, saved.slot0);
            }
        }
    }
}
