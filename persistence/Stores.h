// The stores the saved-key classes act through. The scene binds them at start and unbinds them at the end.
#pragma once
#include <string>

#include "engine/Clock.h"
#include "engine/EncryptedStore.h"
#include "engine/SettingsStore.h"

struct Stores {
    static void Bind(engine::SettingsStore* plain, engine::EncryptedStore* secure, const engine::WallClock* clock);
    // Each throws std::logic_error while nothing is bound.
    static engine::SettingsStore& Plain();
    static engine::EncryptedStore& Secure();
    static const engine::WallClock& Clock();
    // Commits every pending write, plain and enciphered alike (inside an Action, at its end).
    static void Flush();
    // Why saving fails right now, in plain words; empty while saves succeed.
    static const std::string& SaveProblem();
    // Changes whenever SaveProblem does (0 while nothing is bound).
    static unsigned SaveProblemVersion();

    // One player action, one commit: every Flush made while an Action lives is held back, and the
    // outermost Action commits all of the writes together when it ends. Declare one at the top of
    // whatever a tap, a drag, a timer or a claim runs:
    //     Stores::Action action;  // the purchase's slot, counter, gold and total land together
    // Does nothing while no store is bound (unit tests of the game without stores).
    class Action {
    public:
        Action();
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        engine::SettingsStore* store_;
    };
};
