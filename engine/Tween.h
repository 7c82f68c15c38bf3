// Tweens: values that glide from where they are to where they should be over a few seconds of
// game time. The manager owns every tween in a reusable pool and moves them all on Advance(dt).
//
// A creation call returns a Tween& that stays valid until that tween ends (completes or is
// killed); after that the slot may be reused by a later tween. Keep a TweenHandle instead when
// the tween must be looked up later: TweenManager::Get(handle) returns nullptr once it ended.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Easing.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Transform.h"

namespace engine {

class TweenManager;

enum class LoopType {
    Restart,  // every loop plays from the start value to the end value again
    Yoyo,     // odd loops play forwards, even loops play back to the start value
};

struct PathOptions {
    bool closed = false;        // join the last point back to the first one smoothly
    int resolution = 10;        // arc-length samples per spline segment
    bool orientToPath = false;  // turn the +x axis toward the point lookAhead further on
    float lookAhead = 0.01f;    // as a fraction of the whole path
    bool local = false;         // points and rotation are local instead of world
};

// Index and generation of a pooled tween; safe to keep after the tween ended.
struct TweenHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool IsNull() const { return index == UINT32_MAX; }
    bool operator==(const TweenHandle&) const = default;
};

// A path tween that turns its transform is also where the transform asks for its heading, once
// it is read (see Transform::SetHeadingFrom); a tween that ends first answers at its end.
class Tween : HeadingSource {
public:
    // Fluent set-up; all of these may also be called while the tween runs.
    // The delay counts (scaled) time before the start value is read; no effect once started.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // loops: how many times the tween plays in all (1 = once, -1 = forever). The way back of a
    // yoyo replays the eased forward motion in reverse.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Per-tween speed factor on top of the manager's dt (trucks change it while driving).
    Tween& SetTimeScale(float scale);
    // Runs once, after the value was set exactly to its end. Not run when killed without complete.
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every write of the value.
    Tween& OnUpdate(std::function<void()> callback);
    // The end value is an offset from the start value read when the tween starts.
    Tween& SetRelative(bool relative = true);
    Tween& SetId(int id);

    bool IsActive() const { return alive_; }
    bool IsPlaying() const { return alive_ && started_; }  // past its delay
    // Seconds played in the current loop (delay excluded).
    float Elapsed() const { return static_cast<float>(position_); }
    // Seconds of one loop.
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    float TimeScale() const { return timeScale_; }
    int Loops() const { return loops_; }
    int CompletedLoops() const { return completedLoops_; }
    Ease GetEase() const { return ease_; }
    int Id() const { return id_; }
    const void* Target() const { return target_; }
    TweenHandle Handle() const { return {index_, generation_}; }
    // Arc length of a path tween (0 for every other kind).
    float PathLength() const;

    // Stops the tween; with complete, first jumps to the end value and fires OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end value now and fires OnComplete once; the tween then ends.
    void Complete();

private:
    friend class TweenManager;

    enum class Kind : uint8_t {
        FloatFn, FloatRef, DoubleFn, Position, LocalPosition, LocalScale, LocalRotation,
        ShakeScale, Path,
    };
    // Which axes a position tween writes (MoveX / MoveY leave the others alone).
    enum Axis : uint8_t { AxisX = 1, AxisY = 2, AxisZ = 4, AxisAll = 7 };

    void Reset();
    void Start();
    inline void Step(float dt);     // called by the manager only
    void Apply(float loopFraction);  // writes the value for a fraction of the current loop
    void ApplyFinal();
    void Finish();                   // ends the tween and fires OnComplete
    bool Backward(int loopIndex) const;  // the way back of a yoyo

    Vec3 ReadVec() const;
    void WriteVec(Vec3 v);
    // hint: the stretch this caller found last, where the search starts.
    Vec3 PathPoint(float fraction, size_t& hint) const;
    void ApplyPath(float fraction, bool back);
    // The way the path faces at fraction, standing at here: toward the point lookAhead further
    // on (behind, on the way back of a yoyo); false where that gives no direction.
    bool PathHeading(float fraction, bool back, Vec3 here, Vec2& direction);
    // For the transform: the heading of the last ApplyPath.
    bool Heading(Vec2& direction) override;
    // The transform still to ask for the heading asks now.
    void SettleHeading();

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    bool alive_ = false;
    bool started_ = false;
    bool relative_ = false;

    Kind kind_ = Kind::FloatFn;
    uint8_t axes_ = AxisAll;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    int loops_ = 1;
    int completedLoops_ = 0;
    int id_ = 0;

    float duration_ = 0;
    float delay_ = 0;
    // Kept in double so that hours of endless loops add up without losing time.
    double delayElapsed_ = 0;
    double position_ = 0;
    float timeScale_ = 1;

    const void* target_ = nullptr;
    Transform* transform_ = nullptr;
    float* floatRef_ = nullptr;
    std::function<float()> getFloat_;
    std::function<void(float)> setFloat_;
    std::function<double()> getDouble_;
    std::function<void(double)> setDouble_;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;

    // Values: to = as given, from/end = resolved when the tween starts.
    Vec3 to_{}, from_{}, end_{};
    double toD_ = 0, fromD_ = 0, endD_ = 0;

    // Path tweens: control points, cumulative arc lengths; shakes keep their offsets in points_.
    std::vector<Vec3> points_;
    // The curve's samples with the arc length up to each, side by side: a step reads two
    // neighbours of each.
    struct PathSample {
        float arc;
        Vec3 point;
    };
    std::vector<PathSample> samples_;
    // The stretches the point and its look-ahead were found on last: each moves on a little a step.
    size_t arcHint_ = 1, lookHint_ = 1;
    // Where the last ApplyPath left the transform, for Heading.
    float headingFraction_ = 0;
    bool headingBack_ = false;
    Vec3 headingHere_{};
    PathOptions path_{};
    float pathLength_ = 0;
};

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Moves every running tween by dt times its own time scale.
    void Advance(float dt);
    // Ends every tween on target; with complete, each jumps to its end and fires OnComplete.
    void KillTarget(const void* target, bool complete = false);
    void KillById(int id, bool complete = false);
    void KillAll(bool complete = false);
    int ActiveCount() const { return activeCount_; }
    // Pre-sizes the pool so that up to capacity tweens run without allocating.
    void Reserve(int capacity);
    int Capacity() const { return static_cast<int>(slots_.size()); }
    bool IsTweening(const void* target) const;

    // nullptr once the tween ended (or when the slot went to another tween since).
    Tween* Get(TweenHandle handle);
    const Tween* Get(TweenHandle handle) const;

    // Transform tweens; the transform is also the target for KillTarget.
    Tween& Move(Transform& t, Vec3 to, float duration);       // world position
    Tween& MoveLocal(Transform& t, Vec3 to, float duration);  // local position
    Tween& MoveX(Transform& t, float to, float duration);
    Tween& MoveY(Transform& t, float to, float duration);
    Tween& MoveLocalX(Transform& t, float to, float duration);
    Tween& MoveLocalY(Transform& t, float to, float duration);
    Tween& Scale(Transform& t, Vec3 to, float duration);      // local scale
    // Local z rotation, by plain numbers: 350 to 10 turns back through 180, not over 0.
    Tween& Rotate(Transform& t, float zDegrees, float duration);
    // A decaying shake around the scale at start; ends exactly on that scale. Ease is not used.
    Tween& ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90);
    // Constant-speed motion along a Catmull-Rom spline through points, starting on the first
    // point (relative: the points are offsets from the position at start). The ease applies to
    // the fraction of the path's length; closed paths end each loop back on the first point.
    Tween& Path(Transform& t, std::vector<Vec3> points, float duration, PathOptions options = {});

    // Plain values through a getter and a setter.
    Tween& Float(const void* target, std::function<float()> get, std::function<void(float)> set,
                 float to, float duration);
    Tween& Double(const void* target, std::function<double()> get,
                  std::function<void(double)> set, double to, float duration);
    // A float field owned by target (an image's alpha or fill amount); the field must outlive
    // the tween or the target must be killed first.
    Tween& Fade(const void* target, float& alpha, float to, float duration);
    Tween& Alpha(const void* target, float& alpha, float to, float duration) {
        return Fade(target, alpha, to, duration);
    }
    Tween& Fill(const void* target, float& fill, float to, float duration);

    // The shake's random source; reseed for a replayable run.
    Random& Rng() { return rng_; }

private:
    friend class Tween;
    static constexpr int kChunk = 64;

    Tween& Create(const void* target, float duration);
    Tween& CreateVec(Transform& t, Tween::Kind kind, uint8_t axes, Vec3 to, float duration);
    Tween& Slot(uint32_t index) { return *slots_[index]; }
    void Grow();
    void MarkEnded(Tween& t);
    void End(Tween& t, bool complete);
    template <typename Pred>
    void EndWhere(Pred pred, bool complete);
    void Compact();

    std::vector<std::unique_ptr<Tween[]>> chunks_;  // slots never move once made
    std::vector<Tween*> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // in creation order; ended ones removed by Compact
    int activeCount_ = 0;
    int busy_ = 0;         // inside Advance or a callback: ended slots are not reused yet
    bool dirty_ = false;   // active_ holds ended tweens
    Random rng_{0x7733};
};

}  // namespace engine
