/*
 * Keeps ints and texts sealed inside the settings store and hands them back opened. Open reads or
 * makes the key, proves that it fits what is already saved, and only then returns a store. Store
 * and Unseal mirror each other: type byte and payload are encrypted, the nonce is put in front,
 * and the whole is written as base64. Reads go through Lookup, which remembers each opened value
 * beside the raw text it came from. Even const reads change that memory and nothing here locks it,
 * so calls on one store must not overlap.
 */
#include "engine/EncryptedStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"
#include "engine/SyncedFile.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The header spells the key size as a plain 32, and the constructor copies that many bytes out of
// a kKeyBytes buffer, so the two must agree.
static_assert(kKeyBytes == 32);

// The first plaintext byte says what follows: a 4-byte little-endian int, or the bytes of a text.
constexpr unsigned char kTypeInt = 'I';
constexpr unsigned char kTypeText = 'S';

// The sealed value that proves a key fits the settings file; the game never reads it.
const std::string kKeyCheckName = "StoreKeyCheck";

// Reads errno when called, so callers that close or unlink first save errno and put it back before
// coming here.
std::string Errno(const std::string& what, const std::string& path) {
    return "EncryptedStore: " + what + " " + path + ": " + std::strerror(errno);
}

// Makes a new key file; false when one appeared in the meantime.
bool CreateKeyFile(const std::string& path, const std::string& dir, unsigned char* key) {
    // O_EXCL makes the create fail when the name is taken, so a key that someone else has just
    // written is never overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw std::runtime_error(Errno("cannot create the key file", path));
    }
    randombytes_buf(key, kKeyBytes);
    bool ok = WriteAllAndSync(fd, key, kKeyBytes);
    int savedErrno = errno;
    ::close(fd);
    // A partly written key is removed, or the next start would find a key file of the wrong size.
    if (!ok) {
        ::unlink(path.c_str());
        errno = savedErrno;
        throw std::runtime_error(Errno("cannot write the key file", path));
    }
    SyncFolder(dir);
    return true;
}

// Picks a free name: the path with ".damaged-" and the local time, then the same with "-2", "-3"
// and so on while the name is taken.
std::string KeyAsideName(const std::string& path, const WallClock& clock) {
    DateTime t = clock.NowLocal();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    // symlink_status looks at the name itself, so even a dangling link counts as taken. This
    // matters because rename silently replaces an existing target.
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = base + "-" + std::to_string(n);
    return name;
}

enum class KeyRead { Ok, Missing, WrongSize };

// Fills key only on Ok. size is set for Ok and WrongSize and left alone for Missing; any other
// trouble throws.
KeyRead ReadKeyFile(const std::string& path, unsigned char* key, long long* size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return KeyRead::Missing;
        throw std::runtime_error(Errno("cannot open the key file", path));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        throw std::runtime_error(Errno("cannot read the key file", path));
    }
    *size = static_cast<long long>(st.st_size);
    // Something that is not a regular file, such as a folder of that name, is also answered as
    // WrongSize, whatever its size.
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeyBytes)) {
        ::close(fd);
        return KeyRead::WrongSize;
    }
    // Only the owner may read the key, whatever made the file.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    size_t done = 0;
    // read may deliver fewer bytes than asked for or be interrupted by a signal, so it is repeated
    // until the key is whole; end of file or an error ends the loop early.
    while (done < kKeyBytes) {
        ssize_t n = ::read(fd, key + done, kKeyBytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    int e = errno;
    ::close(fd);
    if (done != kKeyBytes) {
        errno = e;
        throw std::runtime_error(Errno("cannot read the key file", path));
    }
    return KeyRead::Ok;
}

}  // namespace

std::unique_ptr<EncryptedStore> EncryptedStore::Open(SettingsStore& store, const std::string& dataDir) {
    // Must come before the first random bytes or sealing. sodium_init returns 1 when the library
    // is already running, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("EncryptedStore: libsodium could not start");
    std::error_code ec;
    // The error is not looked at here: without the folder the key file reads as missing, and with
    // nothing sealed yet the attempt to create it throws.
    fs::create_directories(dataDir, ec);
    const std::string path = (fs::path(dataDir) / "store.key").string();
    const bool holdsSealed = !store.RawKeys().empty();

    unsigned char key[kKeyBytes];
    bool ready = false;
    // Two rounds at most: a key file made by someone else between our look and our create is read next.
    for (int round = 0; round < 2 && !ready; ++round) {
        long long size = 0;
        KeyRead read = ReadKeyFile(path, key, &size);
        // A settings file that holds sealed values needs the key they were sealed with: making a new
        // key would let the first-run step write over every one of them.
        if (read != KeyRead::Ok && holdsSealed)
            throw KeyMismatch(path, read == KeyRead::Missing
                                        ? "the key file is missing"
                                        : "the key file has " + std::to_string(size) + " bytes instead of " +
                                              std::to_string(kKeyBytes));
        switch (read) {
            case KeyRead::Ok:
                ready = true;
                break;
            case KeyRead::WrongSize: {
                std::string aside = KeyAsideName(path, store.Clock());
                if (std::rename(path.c_str(), aside.c_str()) != 0)
                    throw std::runtime_error(Errno("cannot move aside the key file", path));
                Log::Info("EncryptedStore: key file " + path + " has " + std::to_string(size) + " bytes instead of " +
                          std::to_string(kKeyBytes) + "; moved it to " + aside + " and made a new key");
                ready = CreateKeyFile(path, dataDir, key);
                break;
            }
            case KeyRead::Missing:
                ready = CreateKeyFile(path, dataDir, key);
                break;
        }
    }
    // Both rounds found no usable key, yet each create met a file that had appeared in between.
    if (!ready) throw std::runtime_error("EncryptedStore: the key file " + path + " keeps changing");
    std::unique_ptr<EncryptedStore> out(new EncryptedStore(store, key));
    // The store has its own copy by now. sodium_memzero is used because a plain memset of a buffer
    // that is not read again may be optimised away.
    sodium_memzero(key, sizeof key);

    // The check value proves that this key is the one the values were sealed with. A settings file from
    // before the check existed proves it with any value that opens.
    const std::optional<std::string> check = store.GetRaw(kKeyCheckName);
    bool fits = true;
    if (check) {
        // Only whether the value opens counts; its text is never compared.
        fits = out->Unseal(kKeyCheckName, *check).has_value();
    } else if (holdsSealed) {
        // One value that opens is enough, so a few damaged ones do not condemn the key. If none
        // opens, the key is taken not to fit.
        fits = false;
        for (const std::string& name : store.RawKeys())
            if (auto raw = store.GetRaw(name); raw && out->Unseal(name, *raw)) {
                fits = true;
                break;
            }
    }
    // Thrown before the check value is written, so a key that does not fit leaves the settings
    // untouched.
    if (!fits) throw KeyMismatch(path, "the key file does not open the values in " + store.Path());
    if (!check) out->SetString(kKeyCheckName, "rigmerge");
    return out;
}

KeyMismatch::KeyMismatch(const std::string& keyPath, const std::string& what)
    : std::runtime_error("the key " + keyPath + " does not fit the saved game: " + what) {}

// Keeps a reference to the settings store, which must outlive this object, and copies the key, so
// the caller may wipe its own.
EncryptedStore::EncryptedStore(SettingsStore& store, const unsigned char* key) : store_(store) {
    std::memcpy(key_, key, sizeof key_);
}

EncryptedStore::~EncryptedStore() { sodium_memzero(key_, sizeof key_); }

// Counts by key alone, not by reason: a key once reported for holding the wrong type stays silent
// if it later fails to open.
void EncryptedStore::ReportOnce(const std::string& key, const std::string& why) const {
    if (reported_.insert(key).second)
        Log::Info("EncryptedStore: value of \"" + key + "\" " + why + "; treated as missing");
}

// Expects 24 bytes of nonce, the ciphertext, then a 16-byte tag. The text "abc" is 4 plain bytes
// with its type byte, so 44 sealed bytes and 60 characters of base64.
std::optional<EncryptedStore::Value> EncryptedStore::Unseal(const std::string& key, const std::string& raw,
                                                           std::string* why) const {
    // Decoded base64 is shorter than its text, so the raw size is room enough.
    std::vector<unsigned char> blob(raw.size());
    size_t blobLen = 0;
    if (raw.empty() ||
        sodium_base642bin(blob.data(), blob.size(), raw.data(), raw.size(), nullptr, &blobLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        blobLen < kNonceBytes + kTagBytes + 1) {
        if (why) *why = "could not be decoded";
        return std::nullopt;
    }
    // The length check above asks for one byte beyond nonce and tag, so plain holds at least the
    // type byte that is read below.
    std::vector<unsigned char> plain(blobLen - kNonceBytes - kTagBytes);
    unsigned long long plainLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainLen, nullptr, blob.data() + kNonceBytes, blobLen - kNonceBytes,
            reinterpret_cast<const unsigned char*>(key.data()), key.size(), blob.data(), key_) != 0) {
        // A wrong key, an edited blob and a value moved to another name all end here and cannot be
        // told apart.
        if (why) *why = "failed to authenticate";
        return std::nullopt;
    }
    Value v;
    // An unknown type is noted rather than returned at once, so that the plaintext is wiped on
    // that path too.
    bool known = true;
    if (plain[0] == kTypeInt && plainLen == 5) {
        // Each byte is widened to unsigned before the shift, since a byte promoted to int and
        // shifted by 24 could run into the sign bit. The bytes FE FF FF FF give -2.
        uint32_t u = static_cast<uint32_t>(plain[1]) | static_cast<uint32_t>(plain[2]) << 8 |
                     static_cast<uint32_t>(plain[3]) << 16 | static_cast<uint32_t>(plain[4]) << 24;
        v.isInt = true;
        v.intValue = static_cast<int32_t>(u);
    } else if (plain[0] == kTypeText) {
        v.text.assign(reinterpret_cast<const char*>(plain.data()) + 1, plainLen - 1);
    } else {
        known = false;
    }
    sodium_memzero(plain.data(), plain.size());
    if (!known) {
        if (why) *why = "has an unknown type";
        return std::nullopt;
    }
    return v;
}

// The reference points into opened_, whose entries stay in place when the map grows, but a later
// write or reopening of the same key changes what it shows.
const std::optional<EncryptedStore::Value>& EncryptedStore::Lookup(const std::string& key) const {
    static const std::optional<Value> kMissing;
    const std::string* raw = store_.FindRaw(key);
    // Asked of the settings store first, so a key removed there reads as missing even while
    // opened_ still has an entry for it.
    if (!raw) return kMissing;
    auto it = opened_.find(key);
    // Comparing the raw text is what keeps the memory honest: a text changed without going through
    // Store is opened again.
    if (it != opened_.end() && it->second.raw == *raw) {
        if (!it->second.unreported.empty()) {
            ReportOnce(key, it->second.unreported);
            it->second.unreported.clear();
        }
        return it->second.value;
    }

    Opened& entry = opened_[key];
    entry.raw.assign(*raw);
    std::string why;
    // A failure is remembered like a success, so a broken text is not decoded anew at each read.
    entry.value = Unseal(key, *raw, &why);
    entry.unreported.clear();
    if (!entry.value) ReportOnce(key, why);
    return entry.value;
}

void EncryptedStore::OpenAll() {
    for (const std::string& key : store_.RawKeys()) {
        const std::string* raw = store_.FindRaw(key);
        if (!raw) continue;
        Opened& entry = opened_[key];
        entry.raw.assign(*raw);
        // The reason is parked in the entry instead of being logged; Lookup reports it when the
        // key is first read.
        entry.value = Unseal(key, *raw, &entry.unreported);
        // Unseal leaves the reason alone on success, so one left from an earlier text has to be
        // cleared here.
        if (entry.value) entry.unreported.clear();
    }
}

void EncryptedStore::Store(const std::string& key, bool isInt, int intValue, const std::string& text) {
    // Writing what the key already holds changes nothing: no new seal, nothing for the next commit.
    if (const auto it = opened_.find(key); it != opened_.end() && it->second.value) {
        const auto& held = *it->second.value;
        const bool same = held.isInt == isInt && (isInt ? held.intValue == intValue : held.text == text);
        // An equal remembered value is not enough: if the settings store has since lost or changed
        // the text, the value must be sealed again.
        const std::string* raw = same ? store_.FindRaw(key) : nullptr;
        if (raw && *raw == it->second.raw) return;
    }
    // The scratch buffers keep their size between writes: a value written again allocates nothing.
    if (isInt) {
        uint32_t u = static_cast<uint32_t>(intValue);
        scratchPlain_.resize(5);
        scratchPlain_[0] = kTypeInt;
        // Lowest byte first, as Unseal reads it: 1000 is stored as E8 03 00 00.
        for (int i = 0; i < 4; ++i) scratchPlain_[1 + i] = static_cast<unsigned char>(u >> (8 * i));
    } else {
        scratchPlain_.resize(text.size() + 1);
        scratchPlain_[0] = kTypeText;
        std::memcpy(scratchPlain_.data() + 1, text.data(), text.size());
    }
    scratchBlob_.resize(kNonceBytes + scratchPlain_.size() + kTagBytes);
    // The nonce is long enough that random ones do not repeat in practice, so no counter has to be
    // kept between runs.
    randombytes_buf(scratchBlob_.data(), kNonceBytes);
    unsigned long long sealedLen = 0;
    // Writes ciphertext and tag right behind the nonce and fills the blob exactly: an int's 5
    // plain bytes become 21.
    crypto_aead_xchacha20poly1305_ietf_encrypt(scratchBlob_.data() + kNonceBytes, &sealedLen, scratchPlain_.data(),
                                               scratchPlain_.size(), reinterpret_cast<const unsigned char*>(key.data()),
                                               key.size(), nullptr, scratchBlob_.data(), key_);
    // The buffer is kept for the next write, so the plaintext must not stay in it.
    sodium_memzero(scratchPlain_.data(), scratchPlain_.size());

    scratchText_.resize(sodium_base64_encoded_len(scratchBlob_.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(scratchText_.data(), scratchText_.size(), scratchBlob_.data(), scratchBlob_.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a closing zero, which is cut off here: an int's 45-byte blob takes
    // 61 characters with it and 60 without.
    scratchText_.resize(std::strlen(scratchText_.c_str()));

    // The settings store is written first, so if that throws, the remembered value still belongs
    // to the old text.
    store_.SetRaw(key, scratchText_);
    Opened& entry = opened_[key];
    // Remembers the very text just written, so the next read matches it and needs no decryption.
    entry.raw.assign(scratchText_);
    entry.unreported.clear();
    if (!entry.value) entry.value.emplace();
    entry.value->isInt = isInt;
    // The field of the other type is reset, so nothing is left over when a key changes from text
    // to int or back.
    entry.value->intValue = isInt ? intValue : 0;
    if (isInt) entry.value->text.clear();
    else entry.value->text.assign(text);
}

// True for either type, so GetInt may still return its default for a key that this reports as
// present.
bool EncryptedStore::HasKey(const std::string& key) const { return Lookup(key).has_value(); }

int EncryptedStore::GetInt(const std::string& key, int defaultValue) const {
    const std::optional<Value>& v = Lookup(key);
    if (!v) return defaultValue;
    if (!v->isInt) {
        ReportOnce(key, "holds a text, not a number");
        return defaultValue;
    }
    return v->intValue;
}

std::string EncryptedStore::GetString(const std::string& key) const {
    const std::optional<Value>& v = Lookup(key);
    if (!v) return {};
    if (v->isInt) {
        ReportOnce(key, "holds a number, not a text");
        return {};
    }
    return v->text;
}

void EncryptedStore::SetInt(const std::string& key, int value) { Store(key, true, value, std::string()); }

void EncryptedStore::SetString(const std::string& key, const std::string& value) { Store(key, false, 0, value); }

void EncryptedStore::Flush() { store_.Flush(); }

}  // namespace engine
