// The encrypting store: named ints and texts kept enciphered in the settings store's raw namespace.
//
// Each value is sealed with XChaCha20-Poly1305 under a random per-installation key (`store.key` in the
// data folder, 32 bytes, mode 0600), with a fresh nonce per write and the key name as additional data,
// so a value copied to another key, edited, truncated or taken from another installation fails to open.
// Writing the value a key already holds seals nothing and leaves nothing to commit.
// Such a value reads as missing (HasKey false, the default or ""), with one log line naming the key the
// first time it is read in this run.
#pragma once
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/SettingsStore.h"

namespace engine {

// The key file does not open the values the settings file holds (missing, replaced, the wrong size).
// Nothing was changed: the pair is for the caller to move aside or restore.
class KeyMismatch : public std::runtime_error {
public:
    KeyMismatch(const std::string& keyPath, const std::string& what);
};

class EncryptedStore {
public:
    // Reads `dataDir/store.key`, or makes one when the settings file holds no sealed value yet (a key file
    // of the wrong size is then moved aside with a log line). The settings file keeps a sealed check
    // value written with its key; a key that cannot open it, or a missing or wrong-size key beside sealed
    // values, throws KeyMismatch and changes nothing. Throws std::runtime_error when the key file can be
    // neither read nor created, or when libsodium cannot start.
    static std::unique_ptr<EncryptedStore> Open(SettingsStore& store, const std::string& dataDir);

    ~EncryptedStore();
    EncryptedStore(const EncryptedStore&) = delete;
    EncryptedStore& operator=(const EncryptedStore&) = delete;

    // True when the key holds a value that opens with this installation's key.
    bool HasKey(const std::string& key) const;
    // defaultValue when missing, unreadable or holding a text.
    int GetInt(const std::string& key, int defaultValue) const;
    // Empty when missing, unreadable or holding an int.
    std::string GetString(const std::string& key) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    // The settings store's flush (it holds the enciphered values).
    void Flush();
    // Opens every sealed value now, so that the reads to come find them open (the start reads most);
    // a value that does not open is still reported at its first read, as it would have been.
    void OpenAll();

private:
    struct Value {
        bool isInt = false;
        int intValue = 0;
        std::string text;
    };
    // A raw text and what it opened to; reopened whenever the raw text changes.
    struct Opened {
        std::string raw;
        std::optional<Value> value;
        std::string unreported;  // why it did not open, until its first read says so
    };
    EncryptedStore(SettingsStore& store, const unsigned char* key);
    // What a raw text opens to under this key, or nullopt with the reason.
    std::optional<Value> Unseal(const std::string& key, const std::string& raw, std::string* why = nullptr) const;
    // The opened value of a key, or nullopt when missing or unreadable (logged once per key).
    const std::optional<Value>& Lookup(const std::string& key) const;
    void Store(const std::string& key, bool isInt, int intValue, const std::string& text);
    void ReportOnce(const std::string& key, const std::string& why) const;

    SettingsStore& store_;
    unsigned char key_[32];
    // Found by hash: every saved value read at the start looks its key up here.
    mutable std::unordered_map<std::string, Opened> opened_;
    mutable std::set<std::string> reported_;
    // Reused by every write.
    std::vector<unsigned char> scratchPlain_, scratchBlob_;
    std::string scratchText_;
};

}  // namespace engine
