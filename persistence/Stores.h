// The stores the saved-key classes act through. The scene binds them at start and unbinds them at the end.
#pragma once
#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"

struct Stores {
    static void Bind(engine::SettingsStore* plain, engine::EncryptedStore* secure, const engine::WallClock* clock);
    // Each throws std::logic_error while nothing is bound.
    static engine::SettingsStore& Plain();
    static engine::EncryptedStore& Secure();
    static const engine::WallClock& Clock();
    // Commits every pending write, plain and enciphered alike.
    static void Flush();
};
