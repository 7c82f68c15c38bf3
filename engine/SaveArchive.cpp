/*
 * Packs a settings file and its key into one checksummed file and brings such a file back. On the
 * way out, ExportPath settles the target; Export then has the store copy itself into a scratch
 * folder, joins that copy and the key with Pack, and writes the result through WriteWhole. On the
 * way in, Read resolves the name, loads the bytes, tests their layout with Unpack and tries the
 * stores on them with Check. Install swaps a pair into the data folder and does no checking
 * itself, so it relies on getting a pair that came from Read. Refusals come back as false or
 * nullopt with a sentence in why.
 */
#include "engine/SaveArchive.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/EncryptedStore.h"
#include "engine/SyncedFile.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr char kMagic[8] = {'R', 'I', 'G', 'S', 'A', 'V', 'E', '\0'};
// Comes to 24: both the number of bytes hashed ahead of the payload and the offset of the
// checksum. With the 32 checksum bytes it must add up to kHeaderBytes, 56.
constexpr size_t kFieldsEnd = 8 + 4 + 8 + 4;  // the magic and the three numbers, before the checksum

// Lowest byte first, whatever the byte order of the machine: 258 in 4 bytes is written as 02 01 00
// 00. Anything above the given width is dropped.
void PutLe(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Does no bounds check: the caller must know that at + bytes lies within the string, which Unpack
// ensures by testing for a full header first.
uint64_t GetLe(const std::string& in, size_t at, int bytes) {
    uint64_t value = 0;
    // Where char is signed, a byte such as 0xFF would widen to a negative number and set every
    // higher bit; the step through unsigned char prevents that.
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

// The generic hash of the numbers and the payload.
std::string Checksum(const std::string& fields, const char* payload, size_t payloadBytes) {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure. An
    // empty string reports it, as a real checksum has 32 bytes.
    if (sodium_init() < 0) return {};
    unsigned char out[32];
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof out);
    // Hashing in two steps gives the same result as hashing the joined bytes. The order, numbers
    // then payload, is part of the file format.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(fields.data()), fields.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(payload), payloadBytes);
    crypto_generichash_final(&state, out, sizeof out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

// The size test must come first: with a shorter s the subtraction would wrap and compare would
// throw.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool HasControlCharacter(const std::string& s) {
    // Read as unsigned, the bytes of UTF-8 letters (0x80 and up) pass; as signed characters they
    // would be negative and count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A bare file name goes into the data folder; anything else must be a full path.
std::optional<fs::path> Resolve(const std::string& typed, const std::string& dataDir, std::string* why) {
    if (HasControlCharacter(typed)) {
        *why = "the path holds a control character";
        return std::nullopt;
    }
    // An empty name would also take this branch and yield the folder itself, so both callers deal
    // with empty input beforehand.
    if (typed.find('/') == std::string::npos) {
        if (typed == "." || typed == "..") {
            *why = "\"" + typed + "\" is a folder, not a file name";
            return std::nullopt;
        }
        return fs::absolute(dataDir).lexically_normal() / typed;
    }
    if (typed[0] != '/') {
        *why = "give a file name, or a full path starting with /";
        return std::nullopt;
    }
    if (typed.back() == '/') {
        *why = typed + " is a folder, not a file";
        return std::nullopt;
    }
    // Tidies the text only, without looking at the disk: /a/../b.rigsave becomes /b.rigsave.
    return fs::path(typed).lexically_normal();
}

// Whether the file there starts the way a save file does.
bool LooksLikeSaveFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char head[sizeof kMagic] = {};
    // A file shorter than the magic fails the read and so does not count as a save file, not even
    // an empty one.
    return in.read(head, sizeof head) && std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

// A file of exactly limit bytes is accepted. The output is already filled when the size is
// refused, so use it only after true.
bool ReadFile(const fs::path& p, size_t limit, std::string* out, std::string* why) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        *why = "cannot read " + p.string() + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        *why = "cannot read " + p.string();
        return false;
    }
    *out = ss.str();
    if (out->size() > limit) {
        *why = p.string() + " is too large to be a save file";
        return false;
    }
    return true;
}

// Writes bytes to file through a fresh temporary name beside it, made whole on disk before it
// takes the file's name.
bool WriteWhole(const fs::path& file, const std::string& bytes, mode_t mode, std::string* why) {
    // The temporary name lies in the same folder because a rename replaces a file in one step only
    // within one file system. mkstemp then puts the real name into tmpl, which the rename and the
    // unlink use.
    std::string tmpl = file.string() + ".partial-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        *why = "cannot write in " + file.parent_path().string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteAllAndSync(fd, bytes.data(), bytes.size());
    const int err = errno;
    // close stands on the left so that the descriptor is released even when an earlier step
    // failed; a failing close counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    // Only after the sync, so that the final name never refers to bytes that are not yet on disk.
    if (ok && ::rename(tmpl.c_str(), file.c_str()) != 0) ok = false;
    if (!ok) {
        *why = "cannot write " + file.string() + ": " + std::strerror(errno ? errno : err);
        ::unlink(tmpl.c_str());
        return false;
    }
    // The rename changed the folder rather than the file, so the folder needs its own sync.
    SyncFolder(file.parent_path().string());
    return true;
}

// Local time in a form that sorts by date: 23 December 2026, 10:00:05 gives 20261223-100005.
std::string Stamp(const WallClock& clock) {
    const DateTime t = clock.NowLocal();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return stamp;
}

// A scratch folder of its own, gone with this object.
struct ScratchFolder {
    // Stays empty when the folder could not be made; users must test for that before writing.
    fs::path path;
    ScratchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "rigmerge-check-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

std::string SaveArchive::Pack(const Pair& pair) {
    std::string out(kMagic, sizeof kMagic);
    PutLe(out, kVersion, 4);
    PutLe(out, pair.database.size(), 8);
    PutLe(out, pair.key.size(), 4);
    const std::string payload = pair.database + pair.key;
    // At this moment out holds just the magic and the three numbers, the 24 bytes Unpack hashes
    // again; appending anything earlier would break the match.
    out += Checksum(out, payload.data(), payload.size());
    out += payload;
    return out;
}

std::optional<SaveArchive::Pair> SaveArchive::Unpack(const std::string& bytes, std::string* why) {
    // Tested before the length, so that a short foreign file is called foreign and not cut short.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        *why = "it is not a save file of this game";
        return std::nullopt;
    }
    if (bytes.size() < kHeaderBytes) {
        *why = "the file is cut short";
        return std::nullopt;
    }
    // Comes before the lengths are read, since another version may lay out the rest differently.
    const uint64_t version = GetLe(bytes, 8, 4);
    if (version != kVersion) {
        *why = "it is a save file of version " + std::to_string(version) + ", this game reads version " +
               std::to_string(kVersion);
        return std::nullopt;
    }
    const uint64_t dbBytes = GetLe(bytes, 12, 8), keyBytes = GetLe(bytes, 20, 4);
    const uint64_t payload = bytes.size() - kHeaderBytes;
    // Compared by subtraction because the lengths come from the file and their sum could wrap:
    // with a payload of 100, lengths of 2^64 - 1 and 101 would add up to 100 and seem to fit. Past
    // this test the sum below cannot wrap.
    if (dbBytes > payload || keyBytes > payload - dbBytes) {
        *why = "the file is cut short";
        return std::nullopt;
    }
    if (dbBytes + keyBytes != payload) {
        *why = "the file holds more than a save";
        return std::nullopt;
    }
    if (keyBytes != kKeyBytes) {
        *why = "its key has the wrong size";
        return std::nullopt;
    }
    const std::string sum = Checksum(bytes.substr(0, kFieldsEnd), bytes.data() + kHeaderBytes, payload);
    // An empty sum means libsodium did not start; the file is then refused as unverified.
    if (sum.empty() || bytes.compare(kFieldsEnd, 32, sum) != 0) {
        *why = "its checksum does not match: the file was changed or damaged";
        return std::nullopt;
    }
    Pair pair;
    pair.database = bytes.substr(kHeaderBytes, dbBytes);
    // Takes all that is left, which the tests above have fixed at exactly kKeyBytes.
    pair.key = bytes.substr(kHeaderBytes + dbBytes);
    return pair;
}

bool SaveArchive::Check(const Pair& pair, const WallClock& clock, std::string* why) {
    // Declared outside the try block, so the stores opened there are closed before the folder is
    // removed, on every way out.
    ScratchFolder scratch;
    if (scratch.path.empty()) {
        *why = "no scratch folder to check it in";
        return false;
    }
    const std::string dir = scratch.path.string();
    if (!WriteWhole(scratch.path / "settings.db", pair.database, 0600, why) ||
        !WriteWhole(scratch.path / "store.key", pair.key, 0600, why))
        return false;
    try {
        SettingsStore::OpenResult r = SettingsStore::TryOpen(dir, clock);
        if (!r.store) {
            *why = "its game is not a readable save (" + r.damage + ")";
            return false;
        }
        if (r.store->RawKeys().empty()) {
            *why = "it holds no game";
            return false;
        }
        // The opened store is thrown away: the call is made for the KeyMismatch it raises when key
        // and settings file do not belong together.
        EncryptedStore::Open(*r.store, dir);
    } catch (const KeyMismatch&) {
        *why = "its key does not open its game";
        return false;
    } catch (const std::exception& e) {
        *why = std::string("it cannot be opened (") + e.what() + ")";
        return false;
    }
    return true;
}

std::optional<std::string> SaveArchive::ExportPath(const std::string& typed, const std::string& dataDir,
                                                   const WallClock& clock, std::string* why) {
    std::optional<fs::path> file =
        typed.empty() ? std::optional<fs::path>(fs::absolute(dataDir).lexically_normal() /
                                                ("rigmerge-" + Stamp(clock) + kExtension))
                      : Resolve(typed, dataDir, why);
    if (!file) return std::nullopt;
    std::error_code ec;
    // What is there under the name as typed is judged as it is; a new name gets the extension.
    if (!fs::exists(fs::symlink_status(*file, ec)) && !EndsWith(file->filename().string(), kExtension))
        *file += kExtension;
    const fs::path folder = file->parent_path();
    if (!fs::is_directory(fs::status(folder, ec))) {
        *why = "there is no folder " + folder.string();
        return std::nullopt;
    }
    // Looked up afresh because the extension may have changed the name: "a" may be free while
    // "a.rigsave" exists. The link itself is examined, not its target, so a link is refused as not
    // plain.
    const fs::file_status there = fs::symlink_status(*file, ec);
    if (fs::exists(there)) {
        if (!fs::is_regular_file(there)) {
            *why = file->string() + " is not a plain file";
            return std::nullopt;
        }
        if (!LooksLikeSaveFile(*file)) {
            *why = file->string() + " already exists and is not a save file: choose another name";
            return std::nullopt;
        }
    }
    return file->string();
}

bool SaveArchive::Export(const SettingsStore& plain, const std::string& dataDir, const std::string& file,
                         std::string* why) {
    ScratchFolder scratch;
    if (scratch.path.empty()) {
        *why = "no scratch folder to copy the save in";
        return false;
    }
    Pair pair;
    // Committed data may still sit in the -wal companion, so the settings file is not read
    // directly; the store writes a complete copy, and that is read.
    const fs::path copy = scratch.path / "settings.db";
    if (!plain.BackupTo(copy.string(), why) || !ReadFile(copy, kMaxBytes, &pair.database, why) ||
        !ReadFile(fs::path(dataDir) / "store.key", kKeyBytes, &pair.key, why))
        return false;
    return WriteWhole(file, Pack(pair), 0600, why);
}

std::optional<SaveArchive::Pair> SaveArchive::Read(const std::string& typed, const std::string& dataDir,
                                                   const WallClock& clock, std::string* file,
                                                   std::string* why) {
    if (typed.empty()) {
        *why = "type the path of the save file first";
        return std::nullopt;
    }
    std::optional<fs::path> path = Resolve(typed, dataDir, why);
    if (!path) return std::nullopt;
    std::error_code ec;
    // The name as typed wins; "mine" turns into "mine.rigsave" only if the first is missing and
    // the second exists. If neither exists, the message names what was typed.
    if (!fs::exists(fs::status(*path, ec)) && !EndsWith(path->filename().string(), kExtension)) {
        const fs::path withExtension = path->string() + kExtension;
        if (fs::exists(fs::status(withExtension, ec))) path = withExtension;
    }
    *file = path->string();
    // Follows links, unlike ExportPath: a link to a save file may be read but not written over.
    const fs::file_status status = fs::status(*path, ec);
    if (!fs::exists(status)) {
        *why = *file + " does not exist";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        *why = *file + " is not a plain file";
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadFile(*path, kMaxBytes, &bytes, why)) return std::nullopt;
    std::optional<Pair> pair = Unpack(bytes, why);
    // Check runs only on a pair whose layout and checksum hold, so nothing else reaches the
    // scratch folder.
    if (!pair || !Check(*pair, clock, why)) return std::nullopt;
    return pair;
}

bool SaveArchive::Install(const Pair& pair, const std::string& dataDir, std::string* why) {
    const fs::path dir(dataDir);
    const fs::path db = dir / "settings.db", key = dir / "store.key";
    const fs::path dbNew = dir / "settings.db.imported", keyNew = dir / "store.key.imported";
    // Both new files are complete before anything in use is touched, so a full disk leaves the
    // present save as it was.
    if (!WriteWhole(dbNew, pair.database, 0600, why) || !WriteWhole(keyNew, pair.key, 0600, why)) {
        std::error_code ec;
        fs::remove(dbNew, ec);
        fs::remove(keyNew, ec);
        return false;
    }
    // The closed store's companions go first, so that none is ever read with the new file.
    std::error_code ec;
    for (const char* part : {"-wal", "-shm"}) fs::remove(dir / (std::string("settings.db") + part), ec);
    fs::rename(dbNew, db, ec);
    // A successful rename clears ec, so an error from removing the companions does not count here.
    // The key follows only if the settings file went in; otherwise the old key stays.
    if (!ec) fs::rename(keyNew, key, ec);
    if (ec) {
        *why = "cannot put the save in place in " + dataDir + ": " + ec.message();
        return false;
    }
    SyncFolder(dir.string());
    return true;
}

}  // namespace engine
