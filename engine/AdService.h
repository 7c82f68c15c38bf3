// The advertising service as the game sees it: is a placement ready, show it, and hear how the
// show ended. LocalAdService is this game's own stand-in: nothing talks to a network; the video
// is a card the front end paints, and the game's main loop steps it, so its result always arrives
// on the main loop, in game steps, never from another thread.
//
//   engine::LocalAdService ads(seed);
//   if (ads.IsReady("rewardedVideo")) ads.Show("rewardedVideo", [](engine::ShowResult r) { ... });
//   ads.Step(dt);  // once per fixed step: the video plays on, a result waiting is delivered
//
// The one rule: a result is never delivered inside Show or a control (Close, Finish, Skip, Fail);
// it waits for the next Step, so whoever asked sees it after its own call has returned.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace engine {

enum class ShowResult { Finished, Skipped, Failed };

class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsReady(const std::string& placement) const = 0;
    // The result comes later, once, through onResult.
    virtual void Show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
};

class LocalAdService : public AdService {
public:
    // The one placement it serves.
    static constexpr const char* kPlacement = "rewardedVideo";

    struct Settings {
        float videoSeconds = 5;           // the length of the video
        float readyAfterStartSeconds = 2;  // until the first video is ready
        float readyAfterShowSeconds = 3;   // until the next one is, after each show ends
        float failureRate = 0;            // the share of shows that fail at once, 0 to 1
    };
    Settings settings;

    explicit LocalAdService(uint64_t seed = 1) : random_(seed) {}
    // Starts afresh with the settings: nothing shows, the first video is ready after its delay.
    void Reset(const Settings& s);

    bool IsReady(const std::string& placement) const override;
    // Not ready, another video still showing, or the draw of the failure rate: failed (at the
    // next step). Otherwise the video starts now.
    void Show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
    // The video plays on by seconds; at its end it reports finished. Delivers a waiting result.
    void Step(float seconds);

    // The player closes the card: skipped (a video played to its end has finished by itself).
    void Close() { End(ShowResult::Skipped); }
    // Ends the video showing now as watched, closed early or failed (the script runner's controls).
    void Finish() { End(ShowResult::Finished); }
    void Skip() { End(ShowResult::Skipped); }
    void Fail() { End(ShowResult::Failed); }
    // Held back, nothing is ready, whatever the delays say, until released.
    void HoldBack(bool held) { heldBack_ = held; }
    bool heldBack() const { return heldBack_; }

    bool showing() const { return showing_; }
    float elapsed() const { return elapsed_; }
    float remaining() const { return showing_ ? settings.videoSeconds - elapsed_ : 0; }

private:
    void End(ShowResult result);
    // A result waits here for the next step.
    void Deliver(std::function<void(ShowResult)> to, ShowResult result);

    Random random_;
    bool showing_ = false;
    bool heldBack_ = false;
    float elapsed_ = 0;
    float untilReady_ = 0;
    std::function<void(ShowResult)> current_;
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> waiting_;
};

}  // namespace engine
