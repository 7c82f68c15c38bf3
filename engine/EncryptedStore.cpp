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

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(kKeyBytes == 32);

// The first plaintext byte says what follows: a 4-byte little-endian int, or the bytes of a text.
constexpr unsigned char kTypeInt = 'I';
constexpr unsigned char kTypeText = 'S';

std::string Errno(const std::string& what, const std::string& path) {
    return "EncryptedStore: " + what + " " + path + ": " + std::strerror(errno);
}

void FsyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes a new key file; false when one appeared in the meantime.
bool CreateKeyFile(const std::string& path, const std::string& dir, unsigned char* key) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw std::runtime_error(Errno("cannot create the key file", path));
    }
    randombytes_buf(key, kKeyBytes);
    size_t done = 0;
    while (done < kKeyBytes) {
        ssize_t n = ::write(fd, key + done, kKeyBytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == kKeyBytes && ::fsync(fd) == 0;
    int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        errno = savedErrno;
        throw std::runtime_error(Errno("cannot write the key file", path));
    }
    FsyncFolder(dir);
    return true;
}

std::string KeyAsideName(const std::string& path, const WallClock& clock) {
    DateTime t = clock.NowLocal();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = base + "-" + std::to_string(n);
    return name;
}

enum class KeyRead { Ok, Missing, WrongSize };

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
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeyBytes)) {
        ::close(fd);
        return KeyRead::WrongSize;
    }
    // Only the owner may read the key, whatever made the file.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    size_t done = 0;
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
    if (sodium_init() < 0) throw std::runtime_error("EncryptedStore: libsodium could not start");
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const std::string path = (fs::path(dataDir) / "store.key").string();

    unsigned char key[kKeyBytes];
    bool ready = false;
    // Two rounds at most: a key file made by someone else between our look and our create is read next.
    for (int round = 0; round < 2 && !ready; ++round) {
        long long size = 0;
        switch (ReadKeyFile(path, key, &size)) {
            case KeyRead::Ok:
                ready = true;
                break;
            case KeyRead::WrongSize: {
                std::string aside = KeyAsideName(path, store.Clock());
                if (std::rename(path.c_str(), aside.c_str()) != 0)
                    throw std::runtime_error(Errno("cannot move aside the key file", path));
                Log::Info("EncryptedStore: key file " + path + " has " + std::to_string(size) + " bytes instead of " +
                          std::to_string(kKeyBytes) + "; moved it to " + aside +
                          " and made a new key (values sealed with the old key will read as missing)");
                ready = CreateKeyFile(path, dataDir, key);
                break;
            }
            case KeyRead::Missing:
                ready = CreateKeyFile(path, dataDir, key);
                break;
        }
    }
    if (!ready) throw std::runtime_error("EncryptedStore: the key file " + path + " keeps changing");
    std::unique_ptr<EncryptedStore> out(new EncryptedStore(store, key));
    sodium_memzero(key, sizeof key);
    return out;
}

EncryptedStore::EncryptedStore(SettingsStore& store, const unsigned char* key) : store_(store) {
    std::memcpy(key_, key, sizeof key_);
}

EncryptedStore::~EncryptedStore() { sodium_memzero(key_, sizeof key_); }

void EncryptedStore::ReportOnce(const std::string& key, const std::string& why) const {
    if (reported_.insert(key).second)
        Log::Info("EncryptedStore: value of \"" + key + "\" " + why + "; treated as missing");
}

const std::optional<EncryptedStore::Value>& EncryptedStore::Lookup(const std::string& key) const {
    static const std::optional<Value> kMissing;
    std::optional<std::string> raw = store_.GetRaw(key);
    if (!raw) return kMissing;
    auto it = opened_.find(key);
    if (it != opened_.end() && it->second.raw == *raw) return it->second.value;

    Opened& entry = opened_[key];
    entry.raw = *raw;
    entry.value.reset();

    std::vector<unsigned char> blob(raw->size());
    size_t blobLen = 0;
    if (raw->empty() ||
        sodium_base642bin(blob.data(), blob.size(), raw->data(), raw->size(), nullptr, &blobLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        blobLen < kNonceBytes + kTagBytes + 1) {
        ReportOnce(key, "could not be decoded");
        return entry.value;
    }
    std::vector<unsigned char> plain(blobLen - kNonceBytes - kTagBytes);
    unsigned long long plainLen = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainLen, nullptr, blob.data() + kNonceBytes, blobLen - kNonceBytes,
            reinterpret_cast<const unsigned char*>(key.data()), key.size(), blob.data(), key_) != 0) {
        ReportOnce(key, "failed to authenticate");
        return entry.value;
    }
    Value v;
    if (plain[0] == kTypeInt && plainLen == 5) {
        uint32_t u = static_cast<uint32_t>(plain[1]) | static_cast<uint32_t>(plain[2]) << 8 |
                     static_cast<uint32_t>(plain[3]) << 16 | static_cast<uint32_t>(plain[4]) << 24;
        v.isInt = true;
        v.intValue = static_cast<int32_t>(u);
    } else if (plain[0] == kTypeText) {
        v.text.assign(reinterpret_cast<const char*>(plain.data()) + 1, plainLen - 1);
    } else {
        ReportOnce(key, "has an unknown type");
        sodium_memzero(plain.data(), plain.size());
        return entry.value;
    }
    sodium_memzero(plain.data(), plain.size());
    entry.value = std::move(v);
    return entry.value;
}

void EncryptedStore::Store(const std::string& key, const Value& value) {
    std::vector<unsigned char> plain;
    if (value.isInt) {
        uint32_t u = static_cast<uint32_t>(value.intValue);
        plain = {kTypeInt, static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                 static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    } else {
        plain.reserve(value.text.size() + 1);
        plain.push_back(kTypeText);
        plain.insert(plain.end(), value.text.begin(), value.text.end());
    }
    std::vector<unsigned char> blob(kNonceBytes + plain.size() + kTagBytes);
    randombytes_buf(blob.data(), kNonceBytes);
    unsigned long long sealedLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(blob.data() + kNonceBytes, &sealedLen, plain.data(), plain.size(),
                                               reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                                               nullptr, blob.data(), key_);
    sodium_memzero(plain.data(), plain.size());

    std::string text(sodium_base64_encoded_len(blob.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), blob.data(), blob.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));

    store_.SetRaw(key, text);
    Opened& entry = opened_[key];
    entry.raw = std::move(text);
    entry.value = value;
}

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

void EncryptedStore::SetInt(const std::string& key, int value) {
    Value v;
    v.isInt = true;
    v.intValue = value;
    Store(key, v);
}

void EncryptedStore::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.text = value;
    Store(key, v);
}

void EncryptedStore::Flush() { store_.Flush(); }

}  // namespace engine
