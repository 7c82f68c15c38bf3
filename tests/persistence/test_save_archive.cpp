// A save file packs the settings file and its key with a version and a checksum; reading one back
// checks it whole and refuses anything else, saying why.
#include <sys/stat.h>

#include "StoreFixture.h"
#include "engine/SaveArchive.h"

namespace {

using engine::SaveArchive;

// Provides the two routes the tests share: ExportGame makes a real save file from open stores, and
// Refusal runs bytes through the same two steps that must accept a good file.
class SaveArchiveTest : public StoreTest {
protected:
    // A game with a few values committed, exported to file; the stores stay open.
    std::string ExportGame(const std::string& typed = "") {
        Open();
        secure().SetInt("Gems", 42);
        plain().SetString("PlayerName", "Ann");
        // One flush commits both values, because the encrypted store keeps its sealed rows in the
        // plain store's database.
        plain().Flush();
        std::string why;
        const std::optional<std::string> file = SaveArchive::ExportPath(typed, dir_.string(), clock_, &why);
        // EXPECT is used because ASSERT cannot return from a function that yields a value;
        // value_or then lets a refused path go on as an empty name instead of throwing.
        EXPECT_TRUE(file) << why;
        EXPECT_TRUE(SaveArchive::Export(plain(), dir_.string(), file.value_or(""), &why)) << why;
        return file.value_or("");
    }
    // Returns the reason from whichever step refuses: Unpack judges the layout of the bytes, Check
    // whether key and database work together. Bytes that pass both fail the test here.
    std::string Refusal(const std::string& bytes) {
        std::string why;
        std::optional<SaveArchive::Pair> pair = SaveArchive::Unpack(bytes, &why);
        // Check runs only on a pair that was unpacked, so a reason given by Unpack is not written
        // over.
        if (pair && !SaveArchive::Check(*pair, clock_, &why)) pair.reset();
        EXPECT_FALSE(pair);
        return why;
    }
};

// Works on its own copy, so the caller's good bytes stay usable for the next case. An exclusive or
// with 1 changes the byte whatever it held; the position must lie inside the string.
std::string Flipped(std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

}  // namespace

TEST_F(SaveArchiveTest, AnExportReadsBackAsThePairItWasMadeFrom) {
    const std::string file = ExportGame();
    // With nothing typed, the name is built from the fixture's clock, which stands at noon on 1
    // March 2026.
    EXPECT_EQ(file, (dir_ / "rigmerge-20260301-120000.rigsave").string());
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the key goes with it";
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();

    std::string read, why;
    const std::optional<SaveArchive::Pair> pair = SaveArchive::Read(file, dir_.string(), clock_, &read, &why);
    ASSERT_TRUE(pair) << why;
    EXPECT_EQ(read, file);
    EXPECT_EQ(pair->key, ReadFile(dir_ / "store.key"));

    // Put in place of another folder's pair, it opens as the game exported.
    Close();
    const fs::path other = dir_ / "other";
    fs::create_directories(other);
    // Install gets a folder that exists but holds no pair yet.
    ASSERT_TRUE(SaveArchive::Install(*pair, other.string(), &why)) << why;
    auto plain = engine::SettingsStore::Open(other.string(), clock_);
    // Declared after the plain store it was opened on, so it is destroyed before it. Reading 42
    // below needs the exported key, not one newly made for this folder.
    auto secure = engine::EncryptedStore::Open(*plain, other.string());
    EXPECT_EQ(secure->GetInt("Gems", 0), 42);
    EXPECT_EQ(plain->GetString("PlayerName"), "Ann");
}

TEST_F(SaveArchiveTest, EveryDamagedOrForeignFileIsRefusedWithItsReason) {
    const std::string good = ReadFile(ExportGame());
    std::string why;
    // If the good file were refused, value() would throw and end the test here, rather than let
    // the cases below build on an empty pair.
    const SaveArchive::Pair pair = SaveArchive::Unpack(good, &why).value();
    SaveArchive::Pair wrongKey = pair;
    // The length is right, so the size check passes and the refusal has to come from trying the
    // key.
    wrongKey.key = std::string(SaveArchive::kKeyBytes, 'k');
    SaveArchive::Pair notADatabase = pair;
    notADatabase.database = std::string(4096, 'x');
    SaveArchive::Pair shortKey = pair;
    shortKey.key.pop_back();
    std::string version = good;
    // Byte 8 belongs to the version: a good file has 1 there, and writing 2 makes the reason name
    // version 2.
    version[8] = 2;
    // The last three cases go through Pack, which gives them a matching checksum, so they get past
    // it and are refused for their contents. The flipped ones keep the old checksum and stop
    // there.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a save file of this game"},
        {"bad magic", Flipped(good, 0), "not a save file of this game"},
        {"bad version", version, "version 2, this game reads version 1"},
        {"cut in the header", good.substr(0, 20), "cut short"},
        {"cut in the payload", good.substr(0, good.size() - 1), "cut short"},
        {"more behind it", good + "x", "more than a save"},
        {"payload changed", Flipped(good, SaveArchive::kHeaderBytes + 100), "checksum does not match"},
        {"checksum changed", Flipped(good, 30), "checksum does not match"},
        {"key of the wrong size", SaveArchive::Pack(shortKey), "wrong size"},
        {"wrong key", SaveArchive::Pack(wrongKey), "key does not open its game"},
        {"not a database", SaveArchive::Pack(notADatabase), "not a readable save"},
    };
    // Looks for a fragment of the reason, so the wording around it is free to change.
    for (const auto& c : cases) EXPECT_NE(Refusal(c.bytes).find(c.reason), std::string::npos) << c.name;
}

TEST_F(SaveArchiveTest, AnExportGoesOnlyWhereAPlainSaveFileCanBe) {
    ExportGame("mine");
    EXPECT_TRUE(fs::is_regular_file(dir_ / "mine.rigsave")) << "a bare name lands in the data folder";
    fs::create_directories(dir_ / "folder.rigsave");
    WriteFile(dir_ / "notes.rigsave", "my notes");
    // The link leads to a good save, so its refusal must come from being a link and not from what
    // it points to.
    fs::create_symlink(dir_ / "mine.rigsave", dir_ / "link.rigsave");
    const std::string d = dir_.string();
    // The entries for folder and notes are typed without the extension. They can be refused for
    // what lies there only if the extension is added before the path is examined.
    const struct {
        std::string typed;
        const char* reason;  // nullptr: allowed
    } cases[] = {
        {d + "/mine.rigsave", nullptr},  // an earlier export is written over
        {"/dev/null", "is not a plain file"},
        {d + "/folder", "is not a plain file"},
        {d + "/notes", "is not a save file"},
        {d + "/link.rigsave", "is not a plain file"},
        {d + "/missing/x.rigsave", "there is no folder"},
        {d + "/", "is a folder"},
        {"sub/x.rigsave", "full path"},
        {"..", "is a folder"},
        {"bad\nname", "control character"},
    };
    for (const auto& c : cases) {
        std::string why;
        const std::optional<std::string> file = SaveArchive::ExportPath(c.typed, d, clock_, &why);
        if (!c.reason) EXPECT_TRUE(file) << c.typed << ": " << why;
        else EXPECT_NE(why.find(c.reason), std::string::npos) << c.typed << ": " << why;
    }
    // ExportPath just judges a path, so the refused file must still hold its own text.
    EXPECT_EQ(ReadFile(dir_ / "notes.rigsave"), "my notes");
}

TEST_F(SaveArchiveTest, AnImportReadsOnlyAPlainFileAndSaysWhyNot) {
    ExportGame("mine");
    const std::string d = dir_.string();
    // An empty name is refused here, while an export takes it as a request for a dated name.
    // Reading /dev/zero would never reach an end, so the kind of file has to be settled before its
    // contents are read.
    const struct {
        std::string typed;
        const char* reason;  // nullptr: read
    } cases[] = {
        {"mine", nullptr},  // the extension may be left out
        {d + "/mine.rigsave", nullptr},
        {"", "type the path"},
        {d + "/gone.rigsave", "does not exist"},
        {d, "is not a plain file"},
        {"/dev/zero", "is not a plain file"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a reason from one case cannot satisfy the next.
        std::string file, why;
        const bool read = SaveArchive::Read(c.typed, d, clock_, &file, &why).has_value();
        if (!c.reason) EXPECT_TRUE(read) << c.typed << ": " << why;
        else EXPECT_NE(why.find(c.reason), std::string::npos) << c.typed << ": " << why;
    }
}
