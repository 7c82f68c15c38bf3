// A stand-in for skeletal animations: a skeleton knows its named animations and their lengths,
// plays one once on a track, and reports when it has completed. The front end draws the
// skeleton's sprite with the progress kept here.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/Component.h"

namespace engine {

struct SkeletonAnimation : ComponentOf<SkeletonAnimation> {
    std::map<std::string, float> animations;  // name -> length in seconds
    std::string sprite;

    // Back to the rest pose, nothing playing.
    void Initialize();
    // Plays a named animation once on a track; false when the skeleton has no such animation.
    bool PlayOnce(int track, const std::string& name, std::function<void()> onComplete = {});
    bool hasAnimationState() const { return !animations.empty(); }
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    const std::string& current() const { return current_; }
    // 0 to 1 through the current animation.
    float progress() const;

    void Update() override;

private:
    std::string current_;
    float elapsed_ = 0, length_ = 0;
    bool playing_ = false, complete_ = false;
    std::function<void()> onComplete_;
};

}  // namespace engine
