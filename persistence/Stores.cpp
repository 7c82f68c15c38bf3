/*
 * Hands out the bound stores and clock through three shared pointers, which Bind must set before a
 * save or load runs. The accessors throw while unbound, whereas SaveProblem, SaveProblemVersion
 * and Action quietly do without a store.
 */
#include "persistence/Stores.h"

#include <stdexcept>

namespace {
engine::SettingsStore* g_plain = nullptr;
engine::EncryptedStore* g_secure = nullptr;
const engine::WallClock* g_clock = nullptr;
}  // namespace

// Takes no ownership: the objects must outlive the binding, and passing nulls unbinds them.
void Stores::Bind(engine::SettingsStore* plain, engine::EncryptedStore* secure, const engine::WallClock* clock) {
    g_plain = plain;
    g_secure = secure;
    g_clock = clock;
}

engine::SettingsStore& Stores::Plain() {
    if (!g_plain) throw std::logic_error("Stores: no settings store is bound");
    return *g_plain;
}

engine::EncryptedStore& Stores::Secure() {
    if (!g_secure) throw std::logic_error("Stores: no encrypting store is bound");
    return *g_secure;
}

const engine::WallClock& Stores::Clock() {
    if (!g_clock) throw std::logic_error("Stores: no clock is bound");
    return *g_clock;
}

// The enciphered values live in the settings store too, so one flush commits both.
void Stores::Flush() { Plain().Flush(); }

const std::string& Stores::SaveProblem() {
    // Static because the function returns a reference to it.
    static const std::string kNone;
    return g_plain ? g_plain->SaveProblem() : kNone;
}

unsigned Stores::SaveProblemVersion() { return g_plain ? g_plain->SaveProblemVersion() : 0; }

// Remembers the store so that the end goes to the one that got the begin, even if Bind is called
// in between.
Stores::Action::Action() : store_(g_plain) {
    if (store_) store_->BeginAction();
}

Stores::Action::~Action() {
    if (store_) store_->EndAction();
}
