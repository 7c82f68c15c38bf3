/*
 * Times one named animation against its stored length: PlayOnce starts the clock, Update adds the
 * scene's delta time until that length is reached, then runs the callback once.
 */
#include "engine/SkeletonAnimation.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

void SkeletonAnimation::Initialize() {
    current_.clear();
    elapsed_ = length_ = 0;
    playing_ = complete_ = false;
    onComplete_ = nullptr;
}

bool SkeletonAnimation::PlayOnce(int /*track*/, const std::string& name, std::function<void()> onComplete) {
    auto it = animations.find(name);
    if (it == animations.end()) return false;
    current_ = name;
    length_ = it->second;
    elapsed_ = 0;
    playing_ = true;
    complete_ = false;
    onComplete_ = std::move(onComplete);
    return true;
}

float SkeletonAnimation::progress() const { return length_ > 0 ? std::min(elapsed_ / length_, 1.0f) : 1.0f; }

void SkeletonAnimation::Update() {
    if (!playing_ || !gameObject() || !gameObject()->scene()) return;
    elapsed_ += gameObject()->scene()->time().deltaTime();
    if (elapsed_ < length_) return;
    playing_ = false;
    complete_ = true;
    // The callback is moved out and the member cleared before the call, so a callback that calls
    // PlayOnce keeps the new one it sets.
    if (auto done = std::move(onComplete_)) {
        onComplete_ = nullptr;
        done();
    }
}

}  // namespace engine
