/*
 * Tests the sealed store that lies over the plain settings store, from above through its getters
 * and from below through the raw text, the key file and the database. The usual path is to write a
 * value, spoil something underneath and reopen, so that a new store object has to judge what it
 * finds. Two outcomes are kept apart: a single value that fails its check reads as missing with
 * one log line, while a key that does not fit the stored values makes Open() throw KeyMismatch and
 * leaves everything as it was. The number of log lines is part of the result, so tests clear the
 * log before the reads they count.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <climits>
#include <vector>

#include "StoreFixture.h"

namespace {

std::string Decode(const std::string& base64) {
    // Decoded base64 is never longer than its text, so a buffer of the text's size is enough, and
    // len trims it afterwards. A text that cannot be decoded is recorded as a failure without
    // ending the test.
    std::string bin(base64.size(), '\0');
    size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), base64.data(), base64.size(),
                          nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        ADD_FAILURE() << "not base64: " << base64;
    bin.resize(len);
    return bin;
}

std::string Encode(const std::string& bin) {
    // The length sodium asks for includes a terminating zero, so the string must have room for it
    // during the call and lose it afterwards; otherwise the stored text would end in a zero byte.
    // The variant must match Decode().
    std::string text(sodium_base64_encoded_len(bin.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bin.data()), bin.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating zero
    return text;
}

int FileMode(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Drops the file type bits, so that the result compares directly with a mode such as 0600.
    return static_cast<int>(st.st_mode & 0777);
}

// Reads the key many times over, as the game does, and checks that it is missing with one log line.
void ExpectUnreadable(const engine::EncryptedStore& secure, const std::string& key) {
    // Nine reads in all, yet only one line may be logged, so the store has to remember that it has
    // reported this key. The caller must clear the log first, as an older line would upset the
    // count.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(secure.HasKey(key));
        EXPECT_EQ(secure.GetInt(key, 7), 7);
        EXPECT_EQ(secure.GetString(key), "");
    }
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].find("\"" + key + "\""), std::string::npos) << engine::Log::Lines()[0];
}

}  // namespace

class EncryptedStoreTest : public StoreTest {};

TEST_F(EncryptedStoreTest, ValuesSurviveAReopenAndAreNeverInTheClear) {
    Open();
    secure().SetInt("Gems", 987654321);
    secure().SetInt("Min", INT_MIN);
    secure().SetString("Gold", "123456789012345");
    secure().SetString("Empty", "");
    secure().SetString("Name", "Zoë's rig");
    const std::string firstRaw = *plain().GetRaw("Gold");
    secure().SetString("Gold", "123456789012346");
    // 32 base64 characters are exactly 24 bytes, the nonce at the front of the sealed data.
    // Comparing just these shows a new nonce, where comparing the whole text would also differ
    // through the changed value.
    EXPECT_NE(plain().GetRaw("Gold")->substr(0, 32), firstRaw.substr(0, 32)) << "every write has a fresh nonce";
    secure().SetString("Gold", "123456789012345");
    const std::string written = *plain().GetRaw("Gold");
    // Empties the pending set and fixes the commit count, so that the two repeated writes below
    // can be seen to add nothing.
    secure().Flush();
    const unsigned long commits = plain().CommitCount();
    secure().SetString("Gold", "123456789012345");
    secure().SetInt("Gems", 987654321);
    EXPECT_EQ(*plain().GetRaw("Gold"), written) << "a value written again as it stands is not sealed again";
    EXPECT_EQ(plain().PendingCount(), 0u);
    secure().Flush();
    EXPECT_EQ(plain().CommitCount(), commits) << "and leaves nothing to commit";
    // The stored value is 40 when the old text is written again, so it counts as a change and is
    // sealed with a new nonce.
    secure().SetString("Gold", "40");
    secure().SetString("Gold", "123456789012345");
    EXPECT_NE(*plain().GetRaw("Gold"), written) << "a value changed and changed back is a new write";
    Reopen();

    EXPECT_EQ(secure().GetInt("Gems", 0), 987654321);
    EXPECT_EQ(secure().GetInt("Min", 0), INT_MIN);
    EXPECT_EQ(secure().GetString("Gold"), "123456789012345");
    // An empty text is a real value. GetString() gives the same answer for a key it cannot read,
    // so HasKey() has to tell the two apart.
    EXPECT_TRUE(secure().HasKey("Empty"));
    EXPECT_EQ(secure().GetString("Empty"), "");
    EXPECT_EQ(secure().GetString("Name"), "Zoë's rig");
    EXPECT_FALSE(secure().HasKey("Missing"));
    EXPECT_EQ(secure().GetInt("Missing", 0), 0);
    EXPECT_FALSE(plain().HasKey("Gems")) << "enciphered values are not plain values";
    EXPECT_TRUE(engine::Log::Lines().empty());
    Close();

    // Recent commits may still sit in the write-ahead log, so it is searched together with the
    // main file. Finding a key name first proves that real data was read; on an empty string the
    // searches below would pass for nothing.
    const std::string file = ReadFile(Db()) + ReadFile(dir_ / "settings.db-wal");
    ASSERT_NE(file.find("Gems"), std::string::npos) << "key names are stored as they are";
    for (const std::string& clear : {std::string("987654321"), std::string("123456789012345"), std::string("Zoë's"),
                                     std::string("\xb1\x68\xde\x3a", 4) /* 987654321 as little-endian bytes */})
        EXPECT_EQ(file.find(clear), std::string::npos) << clear;
}

TEST_F(EncryptedStoreTest, ANumberAndATextDoNotReadAsEachOther) {
    Open();
    secure().SetInt("Gems", 5);
    secure().SetString("Gold", "40000");
    // Reading with the wrong type gives the fallback and one log line, even for 40000, which would
    // parse as a number. The key still counts as present, because its value is sound.
    EXPECT_EQ(secure().GetString("Gems"), "");
    EXPECT_EQ(secure().GetInt("Gold", -1), -1);
    EXPECT_TRUE(secure().HasKey("Gems"));
    EXPECT_EQ(LogCount("\"Gems\""), 1);
    EXPECT_EQ(LogCount("\"Gold\""), 1);
}

namespace {

// One way to damage a stored value: apply takes the raw base64 text and returns the spoilt one. It
// is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Tamper {
    const char* name;
    std::string (*apply)(const std::string& raw);
};

// Flips one bit of the decoded bytes and encodes them again, so the result is still valid base64
// and the damage lies in the sealed data itself. The modulo keeps the offset inside the value.
std::string FlipAt(const std::string& raw, size_t at) {
    std::string bin = Decode(raw);
    bin[at % bin.size()] ^= 0x01;
    return Encode(bin);
}

// The first three rows hit each part of a sealed value: the nonce in bytes 0 to 23, the ciphertext
// from byte 24 and the tag at the end. The others shorten it, down to less than a nonce, or put
// something else in its place.
const Tamper kTampers[] = {
    {"flipped nonce byte", [](const std::string& raw) { return FlipAt(raw, 3); }},
    {"flipped ciphertext byte", [](const std::string& raw) { return FlipAt(raw, 24); }},
    {"flipped tag byte", [](const std::string& raw) { return FlipAt(raw, Decode(raw).size() - 1); }},
    {"last byte cut off",
     [](const std::string& raw) {
         std::string bin = Decode(raw);
         return Encode(bin.substr(0, bin.size() - 1));
     }},
    {"cut to ten bytes", [](const std::string& raw) { return Encode(Decode(raw).substr(0, 10)); }},
    {"cut mid-text", [](const std::string& raw) { return raw.substr(0, raw.size() / 2); }},
    {"not base64", [](const std::string&) { return std::string("#!*&"); }},
    {"empty", [](const std::string&) { return std::string(); }},
};

}  // namespace

TEST_F(EncryptedStoreTest, ATamperedValueReadsAsMissingWithOneLogLine) {
    for (const Tamper& tamper : kTampers) {
        SCOPED_TRACE(tamper.name);
        Open();
        secure().SetInt("Gems", 120);
        secure().SetInt("Level", 3);
        // The raw text is replaced through the plain store, behind the sealed store's back.
        // Reopening then gives a store object that knows nothing of the 120 written before.
        plain().SetRaw("Gems", tamper.apply(*plain().GetRaw("Gems")));
        Reopen();
        engine::Log::Clear();

        ExpectUnreadable(secure(), "Gems");
        EXPECT_EQ(secure().GetInt("Level", 0), 3) << "other values are untouched";
        secure().SetInt("Gems", 70);
        EXPECT_EQ(secure().GetInt("Gems", 0), 70) << "a new write replaces the damaged value";
        Close();
        // Removing the folder after the close takes the key and the database with it, so the next
        // round starts as a new installation.
        fs::remove_all(dir_);
    }
}

TEST_F(EncryptedStoreTest, ValuesOpenedAheadReadAsBeforeAndABadOneIsSaidAtItsFirstRead) {
    Open();
    secure().SetInt("Gems", 120);
    secure().SetString("Name", "rig");
    plain().SetRaw("Level", Encode("not a value"));  // far too short to be sealed
    Reopen();
    engine::Log::Clear();

    // The bad value has to be noticed here but reported only at its first read, and then still
    // just once, which ExpectUnreadable() counts.
    secure().OpenAll();
    EXPECT_TRUE(engine::Log::Lines().empty()) << "nothing is said before a read";
    EXPECT_EQ(secure().GetInt("Gems", 0), 120);
    EXPECT_EQ(secure().GetString("Name"), "rig");
    ExpectUnreadable(secure(), "Level");
    secure().SetInt("Level", 4);
    EXPECT_EQ(secure().GetInt("Level", 0), 4) << "a new write replaces the value opened ahead";
}

TEST_F(EncryptedStoreTest, AValueCopiedUnderAnotherKeyReadsAsMissing) {
    Open();
    secure().SetInt("Gems", 999999);
    secure().SetInt("MainMachine", 1);
    // The copied text is undamaged and sealed with the right key, so it can be refused only
    // because the name it was sealed under is part of the check. ParkingSlot0 was never saved,
    // which shows that a copy cannot bring a new key into being either.
    plain().SetRaw("MainMachine", *plain().GetRaw("Gems"));
    plain().SetRaw("ParkingSlot0", *plain().GetRaw("Gems"));
    Reopen();
    engine::Log::Clear();

    EXPECT_EQ(secure().GetInt("Gems", 0), 999999);
    ExpectUnreadable(secure(), "MainMachine");
    EXPECT_FALSE(secure().HasKey("ParkingSlot0"));
    EXPECT_EQ(LogCount("\"ParkingSlot0\""), 1);
}

TEST_F(EncryptedStoreTest, AValueFromAnotherInstallationReadsAsMissing) {
    const fs::path mine = dir_;
    // A subfolder makes Open() set up a second installation with its own key and database. Because
    // it lies inside the first folder, TearDown() removes both once dir_ points back.
    dir_ = mine / "other";
    Open();
    secure().SetString("Gold", "1E+27");
    const std::string foreign = *plain().GetRaw("Gold");
    const std::string foreignKey = ReadFile(dir_ / "store.key");
    Close();

    dir_ = mine;
    Open();
    EXPECT_NE(ReadFile(dir_ / "store.key"), foreignKey) << "each installation makes its own key";
    secure().SetString("Gold", "40000");
    secure().SetInt("Gems", 5);
    // Our key still fits the other values, so the reopen succeeds and just this one value is lost.
    plain().SetRaw("Gold", foreign);
    Reopen();
    engine::Log::Clear();
    ExpectUnreadable(secure(), "Gold");
    EXPECT_EQ(secure().GetInt("Gems", 0), 5);
    Close();

    // Another installation's key file in place of ours does not fit, and changes nothing.
    const std::string before = ReadFile(Db());
    const std::string mineKey = ReadFile(dir_ / "store.key");
    WriteFile(dir_ / "store.key", foreignKey);
    // The two steps of Open() are done by hand because the second must throw; the plain store is
    // closed again before the key file is changed back.
    plain_ = engine::SettingsStore::Open(dir_.string(), clock_);
    EXPECT_THROW(engine::EncryptedStore::Open(*plain_, dir_.string()), engine::KeyMismatch);
    plain_.reset();
    EXPECT_EQ(ReadFile(dir_ / "store.key"), foreignKey);
    WriteFile(dir_ / "store.key", mineKey);
    Open();
    EXPECT_EQ(secure().GetInt("Gems", 0), 5) << "our own key back, our values back";
}

TEST_F(EncryptedStoreTest, TheKeyFileIsMadeOnceOwnerOnlyAndReused) {
    Open();
    const fs::path keyFile = dir_ / "store.key";
    ASSERT_TRUE(fs::exists(keyFile));
    EXPECT_EQ(fs::file_size(keyFile), 32u);
    EXPECT_EQ(FileMode(keyFile), 0600);
    const std::string key = ReadFile(keyFile);
    secure().SetInt("Gems", 42);
    Close();

    // Widens the mode to 0644 between two sessions. The next Open() must narrow it to 0600 with
    // the key bytes unchanged and nothing logged.
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
    Open();
    EXPECT_EQ(ReadFile(keyFile), key);
    EXPECT_EQ(FileMode(keyFile), 0600) << "a key readable by others is closed again";
    EXPECT_EQ(secure().GetInt("Gems", 0), 42);
    EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(EncryptedStoreTest, AKeyThatCannotOpenTheSealedValuesNeverReplacesThem) {
    Open();
    secure().SetInt("Gems", 42);
    Close();
    const fs::path keyFile = dir_ / "store.key";
    const std::string key = ReadFile(keyFile);
    // In each case a sealed value exists that the key file no longer fits, and a newly made key
    // could not open it either. Open() therefore has to refuse, even when there is no key file at
    // all.
    const struct {
        const char* name;
        void (*spoil)(const fs::path& file, const std::string& key);
    } cases[] = {
        {"missing", [](const fs::path& f, const std::string&) { fs::remove(f); }},
        {"one byte short", [](const fs::path& f, const std::string& k) { WriteFile(f, k.substr(0, 31)); }},
        {"replaced", [](const fs::path& f, const std::string&) { WriteFile(f, std::string(32, 'x')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(keyFile, key);
        // Taken after the spoiling, so for the missing file the check below expects it to be
        // missing still.
        const bool hadFile = fs::exists(keyFile);
        const std::string spoilt = hadFile ? ReadFile(keyFile) : "";
        plain_ = engine::SettingsStore::Open(dir_.string(), clock_);
        EXPECT_THROW(engine::EncryptedStore::Open(*plain_, dir_.string()), engine::KeyMismatch);
        EXPECT_EQ(plain_->PendingCount(), 0u) << "nothing is written over the sealed values";
        plain_.reset();
        EXPECT_EQ(fs::exists(keyFile), hadFile) << "no new key is made";
        if (hadFile) {
            EXPECT_EQ(ReadFile(keyFile), spoilt);
        }
        // The good key goes back for the next case and for the last Open(), which shows that the
        // value outlived every refusal.
        WriteFile(keyFile, key);
    }
    Open();
    EXPECT_EQ(secure().GetInt("Gems", 0), 42);
}

TEST_F(EncryptedStoreTest, AKeyFileOfTheWrongSizeBesideNoSealedValueIsMovedAsideAndReplaced) {
    Open();
    Close();  // the check value alone was pending, and a close without a flush keeps nothing sealed
    // Without the database there is no sealed value the key could belong to, so a file of 31 bytes
    // may be replaced here, while the test above has it refused.
    fs::remove(Db());
    const fs::path keyFile = dir_ / "store.key";
    const std::string shortKey = ReadFile(keyFile).substr(0, 31);
    WriteFile(keyFile, shortKey);

    Open();
    // The suffix is the time of the fixture's fixed clock, which makes the name predictable. The
    // old bytes are kept under it.
    const fs::path aside = dir_ / "store.key.damaged-20260301-120000";
    EXPECT_EQ(ReadFile(aside), shortKey);
    EXPECT_EQ(fs::file_size(keyFile), 32u);
    EXPECT_EQ(FileMode(keyFile), 0600);
    // The log was not cleared in this test, so the first Open() must have been silent and the move
    // is the single line.
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].find(aside.string()), std::string::npos) << engine::Log::Lines()[0];
}
