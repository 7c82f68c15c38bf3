// The save folder keeps a copy of the settings file and its key at every start, and brings the newest
// good copy back when the pair in place cannot be used.
#include <sys/stat.h>

#include "StoreFixture.h"
#include "engine/SaveFolder.h"

namespace {

using engine::SaveFolder;

int FileMode(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return static_cast<int>(st.st_mode & 0777);
}

class SaveFolderTest : public StoreTest {
protected:
    // One start: opens the folder, lets play change it, commits and closes.
    template <class Play>
    std::string Start(Play play) {
        SaveFolder save = SaveFolder::Open(dir_.string(), clock_);
        Stores::Bind(save.plain.get(), save.secure.get(), &clock_);
        play(*save.secure);
        save.plain->Flush();
        Stores::Bind(nullptr, nullptr, nullptr);
        return save.notice;
    }
    std::string Start() {
        return Start([](engine::EncryptedStore&) {});
    }
    int Gems() {
        int gems = -1;
        Start([&](engine::EncryptedStore& s) { gems = s.GetInt("Gems", 0); });
        return gems;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& b : SaveFolder::Backups(dir_.string())) out.push_back(fs::path(b).filename().string());
        return out;
    }
};

TEST_F(SaveFolderTest, EveryStartKeepsACopyOfThePairAndTheLastFiveStay) {
    EXPECT_EQ(Start(), "");
    EXPECT_TRUE(Names().empty()) << "a save with nothing in it yet is not worth a copy";

    for (int i = 1; i <= 7; ++i) {
        // A clock set back must not make an old copy look like the newest.
        clock_.Set(engine::FromLocal({2026, 3, i % 2 ? 1 : 20, 12, 0, i, 0}));
        Start([&](engine::EncryptedStore& s) { s.SetInt("Gems", i); });
    }
    const auto names = Names();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), "000003-20260301-120003");
    EXPECT_EQ(names.back(), "000007-20260301-120007");
    for (const auto& b : SaveFolder::Backups(dir_.string())) {
        EXPECT_TRUE(fs::exists(fs::path(b) / "settings.db"));
        EXPECT_EQ(FileMode(fs::path(b) / "store.key"), 0600);
        EXPECT_FALSE(fs::exists(fs::path(b) / "settings.db-wal")) << "each copy stands alone";
    }

    // A copy cut short by a kill is swept away by the next one.
    fs::create_directories(dir_ / "backups" / ".partial-000099-20260301-120000");
    Start();
    for (const auto& e : fs::directory_iterator(dir_ / "backups"))
        EXPECT_NE(e.path().filename().string().rfind(".partial-", 0), 0u) << e.path();
}

TEST_F(SaveFolderTest, AStartsCopyIsWholeBeforeTheFirstCommitAndHoldsTheSaveAsFound) {
    Start([](engine::EncryptedStore& s) { s.SetInt("Gems", 5); });
    const std::string found = ReadTable(Db(), "sealed_values").at("Gems");
    {
        // The copy is made beside the start; a commit at once waits for it.
        SaveFolder save = SaveFolder::Open(dir_.string(), clock_);
        save.secure->SetInt("Gems", 6);
        save.plain->Flush();
        EXPECT_NE(ReadTable(Db(), "sealed_values").at("Gems"), found);
        ASSERT_EQ(Names().size(), 1u);
        const fs::path copy = fs::path(SaveFolder::Backups(dir_.string()).back());
        EXPECT_EQ(ReadTable(copy / "settings.db", "sealed_values").at("Gems"), found);
        EXPECT_EQ(ReadFile(copy / "store.key"), ReadFile(dir_ / "store.key"));
        for (const auto& e : fs::directory_iterator(dir_ / "backups"))
            EXPECT_NE(e.path().filename().string().rfind(".partial-", 0), 0u) << e.path();
    }
}

TEST_F(SaveFolderTest, TheNewestCopyThatOpensIsRestoredAndTheBrokenPairKept) {
    clock_.Set(engine::FromLocal({2026, 12, 23, 10, 0, 0, 0}));
    Start([](engine::EncryptedStore& s) { s.SetInt("Gems", 11); });
    Start([](engine::EncryptedStore& s) { s.SetInt("Gems", 22); });  // copy 1 holds 11
    clock_.Set(engine::FromLocal({2026, 12, 23, 11, 30, 0, 0}));
    Start([](engine::EncryptedStore& s) { s.SetInt("Gems", 33); });  // copy 2 holds 22
    Start();                                                         // copy 3 holds 33
    ASSERT_EQ(Names().size(), 3u);

    // The newest copy is damaged too: the one before it wins.
    fs::resize_file(fs::path(SaveFolder::Backups(dir_.string()).back()) / "settings.db", 100);
    fs::remove(dir_ / "settings.db-wal");
    fs::remove(dir_ / "settings.db-shm");
    fs::resize_file(Db(), 50);
    const std::string damaged = ReadFile(Db());
    const std::string key = ReadFile(dir_ / "store.key");

    EXPECT_EQ(Start(), "restored the save of 2026-12-23 11:30");
    EXPECT_EQ(Gems(), 22);
    EXPECT_EQ(ReadFile(dir_ / "settings.db.damaged-20261223-113000"), damaged);
    EXPECT_EQ(ReadFile(dir_ / "store.key.damaged-20261223-113000"), key) << "the pair is kept together";
}

}  // namespace
