#include "engine/AdService.h"

#include <utility>

namespace engine {
namespace {
// Steps of a sixtieth add up to a hair off whole seconds: a delay is over within this.
constexpr float kSlack = 1e-3f;
}  // namespace

void LocalAdService::Reset(const Settings& s) {
    settings = s;
    showing_ = false;
    elapsed_ = 0;
    untilReady_ = s.readyAfterStartSeconds;
    current_ = nullptr;
    waiting_.clear();
}

bool LocalAdService::IsReady(const std::string& placement) const {
    return placement == kPlacement && !heldBack_ && !showing_ && waiting_.empty() && untilReady_ <= kSlack;
}

void LocalAdService::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    // The draw is made for every show that could play, so that the failures follow the seed alone.
    const bool ready = IsReady(placement);
    const bool fails = ready && settings.failureRate > 0 && random_.Value() < settings.failureRate;
    if (!ready || fails) {
        Deliver(std::move(onResult), ShowResult::Failed);
        if (fails) untilReady_ = settings.readyAfterShowSeconds;
        return;
    }
    showing_ = true;
    elapsed_ = 0;
    current_ = std::move(onResult);
}

void LocalAdService::Step(float seconds) {
    if (!waiting_.empty()) {
        // Taken out first: a handler may ask for the next video.
        auto results = std::move(waiting_);
        waiting_.clear();
        for (auto& [to, result] : results)
            if (to) to(result);
    }
    if (showing_) {
        elapsed_ += seconds;
        if (elapsed_ >= settings.videoSeconds - kSlack) End(ShowResult::Finished);
    } else if (untilReady_ > kSlack) {
        untilReady_ -= seconds;
    }
}

void LocalAdService::End(ShowResult result) {
    if (!showing_) return;
    showing_ = false;
    untilReady_ = settings.readyAfterShowSeconds;
    Deliver(std::move(current_), result);
    current_ = nullptr;
}

void LocalAdService::Deliver(std::function<void(ShowResult)> to, ShowResult result) {
    waiting_.emplace_back(std::move(to), result);
}

}  // namespace engine
