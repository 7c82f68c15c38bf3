// Game time of a scene, advanced one fixed step at a time by Scene::Step.
#pragma once
#include <cstdint>

namespace engine {

class GameTime {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;
    static constexpr int kStepsPerSecond = 60;

    float timeScale = 1;

    double time() const { return time_; }                  // scaled game seconds
    double unscaledTime() const { return unscaledTime_; }  // real seconds of play
    float deltaTime() const { return deltaTime_; }         // scaled dt of the current step
    float unscaledDeltaTime() const { return static_cast<float>(kFixedStep); }
    uint64_t frameCount() const { return frameCount_; }    // steps begun so far

    // One step forward; called by the scene at the start of each step.
    void Advance() {
        deltaTime_ = static_cast<float>(kFixedStep * timeScale);
        time_ += kFixedStep * timeScale;
        unscaledTime_ += kFixedStep;
        ++frameCount_;
    }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    uint64_t frameCount_ = 0;
};

}  // namespace engine
