#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/CatmullRom.h"
#include "engine/Transform.h"

namespace engine {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

// The linear ease: the fraction itself, held within 0 and 1.
inline float LinearEase(float x) { return x > 0 ? (x < 1 ? x : 1.0f) : 0.0f; }

}  // namespace

// ---- set-up ----

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}

Tween& Tween::SetId(int id) {
    id_ = id;
    return *this;
}

float Tween::PathLength() const { return kind_ == Kind::Path ? pathLength_ : 0.0f; }

void Tween::Kill(bool complete) {
    if (manager_) manager_->End(*this, complete);
}

void Tween::Complete() {
    if (manager_) manager_->End(*this, true);
}

// ---- running ----

void Tween::Reset() {
    alive_ = started_ = relative_ = false;
    kind_ = Kind::FloatFn;
    axes_ = AxisAll;
    ease_ = Ease::OutQuad;
    loopType_ = LoopType::Restart;
    loops_ = 1;
    completedLoops_ = 0;
    id_ = 0;
    duration_ = delay_ = delayElapsed_ = position_ = 0;
    timeScale_ = 1;
    target_ = nullptr;
    transform_ = nullptr;
    floatRef_ = nullptr;
    getFloat_ = nullptr;
    setFloat_ = nullptr;
    getDouble_ = nullptr;
    setDouble_ = nullptr;
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
    to_ = from_ = end_ = {};
    toD_ = fromD_ = endD_ = 0;
    points_.clear();  // capacity is kept for the next path in this slot
    samples_.clear();
    path_ = {};
    pathLength_ = 0;
}

Vec3 Tween::ReadVec() const {
    switch (kind_) {
        case Kind::FloatFn: return {getFloat_ ? getFloat_() : 0.0f, 0, 0};
        case Kind::FloatRef: return {*floatRef_, 0, 0};
        case Kind::Position: return transform_->position();
        case Kind::LocalPosition: return transform_->localPosition();
        case Kind::LocalScale:
        case Kind::ShakeScale: return transform_->localScale();
        case Kind::LocalRotation: return {transform_->localRotationZ(), 0, 0};
        case Kind::Path: return path_.local ? transform_->localPosition() : transform_->position();
        case Kind::DoubleFn: break;
    }
    return {};
}

void Tween::WriteVec(Vec3 v) {
    switch (kind_) {
        case Kind::FloatFn:
            if (setFloat_) setFloat_(v.x);
            return;
        case Kind::FloatRef: *floatRef_ = v.x; return;
        case Kind::Position:
        case Kind::LocalPosition: {
            if (axes_ != AxisAll) {
                // One-axis moves leave the other axes to whoever else moves them. The world
                // position under a parent is the parent's point of the local one, the same
                // numbers without working out the rest of this transform's world values.
                const Transform* parent = transform_->parent();
                Vec3 now = kind_ == Kind::Position && parent ? parent->TransformPoint(transform_->localPosition())
                                                             : ReadVec();
                if (!(axes_ & AxisX)) v.x = now.x;
                if (!(axes_ & AxisY)) v.y = now.y;
                if (!(axes_ & AxisZ)) v.z = now.z;
            }
            if (kind_ == Kind::Position) transform_->SetPosition(v);
            else transform_->SetLocalPosition(v);
            return;
        }
        case Kind::LocalScale:
        case Kind::ShakeScale: transform_->SetLocalScale(v); return;
        case Kind::LocalRotation: transform_->SetLocalRotationZ(v.x); return;
        case Kind::Path:
            if (path_.local) transform_->SetLocalPosition(v);
            else transform_->SetPosition(v);
            return;
        case Kind::DoubleFn: return;
    }
}

void Tween::Start() {
    started_ = true;
    position_ = 0;
    switch (kind_) {
        case Kind::DoubleFn:
            fromD_ = getDouble_ ? getDouble_() : 0.0;
            endD_ = relative_ ? fromD_ + toD_ : toD_;
            return;
        case Kind::ShakeScale:
            from_ = end_ = ReadVec();
            return;
        case Kind::Path:
            if (relative_) {
                Vec3 offset = ReadVec();
                for (Vec3& p : points_) p = p + offset;  // lengths do not change
                for (PathSample& p : samples_) p.point = p.point + offset;
            }
            from_ = points_.front();
            end_ = path_.closed ? points_.front() : points_.back();
            return;
        default: {
            from_ = ReadVec();
            end_ = relative_ ? from_ + to_ : to_;
            if (axes_ != AxisAll) {
                if (!(axes_ & AxisX)) end_.x = from_.x;
                if (!(axes_ & AxisY)) end_.y = from_.y;
                if (!(axes_ & AxisZ)) end_.z = from_.z;
            }
            return;
        }
    }
}

bool Tween::Backward(int loopIndex) const {
    return loopType_ == LoopType::Yoyo && (loopIndex & 1);
}

void Tween::Apply(float loopFraction) {
    bool back = Backward(completedLoops_);
    if (kind_ == Kind::ShakeScale) {
        // Offsets are keyed evenly in time; each gap is crossed with a soft in-out.
        size_t keys = points_.size() - 1;
        float s = std::clamp(loopFraction, 0.0f, 1.0f) * static_cast<float>(keys);
        size_t k = std::min(static_cast<size_t>(s), keys - 1);
        float u = Evaluate(Ease::InOutSine, s - static_cast<float>(k));
        WriteVec(from_ + Lerp(points_[k], points_[k + 1], u));
        return;
    }
    const float x = back ? 1 - loopFraction : loopFraction;
    // Linear, the ease of every path the trucks drive, without the call.
    float p = ease_ == Ease::Linear ? LinearEase(x) : Evaluate(ease_, x);
    if (kind_ == Kind::Path) {
        ApplyPath(p, back);
        return;
    }
    if (kind_ == Kind::DoubleFn) {
        if (setDouble_) setDouble_(fromD_ + (endD_ - fromD_) * static_cast<double>(p));
        return;
    }
    WriteVec(from_ + (end_ - from_) * p);
}

void Tween::ApplyFinal() {
    // The last loop of a finite tween, else the current one.
    int loop = loops_ > 0 ? loops_ - 1 : completedLoops_;
    bool back = Backward(loop);
    switch (kind_) {
        case Kind::DoubleFn:
            if (setDouble_) setDouble_(back ? fromD_ : endD_);
            return;
        case Kind::ShakeScale: WriteVec(from_); return;
        case Kind::Path: ApplyPath(back ? 0.0f : 1.0f, back); return;
        default: WriteVec(back ? from_ : end_); return;
    }
}

Vec3 Tween::PathPoint(float fraction, size_t& hint) const {
    if (fraction <= 0 || pathLength_ <= 0) return points_.front();
    if (fraction >= 1) return path_.closed ? points_.front() : points_.back();
    const float s = fraction * pathLength_;
    // The first entry past s: the stretch found last or the next one, else a search. The hint
    // is never 0, and samples_[0].arc is 0 while s > 0, so the entry found is never 0 either.
    const PathSample* table = samples_.data();
    const size_t n = samples_.size();
    auto holds = [&](size_t h) { return h < n && table[h - 1].arc <= s && s < table[h].arc; };
    size_t i = hint;
    if (!holds(i)) {
        if (holds(i + 1)) {
            ++i;
        } else {
            const auto past = [](float v, const PathSample& e) { return v < e.arc; };
            const PathSample* from = table;
            const PathSample* to = table + n;
            if (i < n && table[i].arc <= s) {
                // Ahead of the hint (a look-ahead asked now and then): strides that double from
                // there, then a search within the last one; the same entry, found sooner.
                size_t known = i + 1;  // an entry not past s, when there is one
                size_t stride = 1;
                while (known + stride < n && table[known + stride].arc <= s) {
                    known += stride;
                    stride *= 2;
                }
                from = table + std::min(known + 1, n);
                to = table + std::min(known + stride + 1, n);
            }
            i = static_cast<size_t>(std::upper_bound(from, to, s, past) - table);
            if (i >= n) return path_.closed ? points_.front() : points_.back();
        }
        hint = i;
    }
    // The curve is driven as the polyline of its samples (the resolution), at constant speed.
    const PathSample& a = table[i - 1];
    const PathSample& b = table[i];
    const float gap = b.arc - a.arc;
    const float f = gap > 0 ? (s - a.arc) / gap : 0.0f;
    return {a.point.x + (b.point.x - a.point.x) * f, a.point.y + (b.point.y - a.point.y) * f,
            a.point.z + (b.point.z - a.point.z) * f};
}

void Tween::ApplyPath(float fraction, bool back) {
    Vec3 here = PathPoint(fraction, arcHint_);
    if (path_.local) transform_->SetLocalPosition(here);
    else transform_->SetPosition(here);
    if (!path_.orientToPath || pathLength_ <= 0) return;
    if (path_.local) {
        Vec2 d;
        if (PathHeading(fraction, back, here, d)) transform_->SetLocalRotationZ(std::atan2(d.y, d.x) * kRadToDeg);
        return;
    }
    // Most steps nobody reads the rotation of a world object driving its path (a truck between
    // two triggers, with no frame drawn): the transform asks for the heading once it is read.
    headingFraction_ = fraction;
    headingBack_ = back;
    headingHere_ = here;
    transform_->SetHeadingFrom(*this);
}

bool Tween::PathHeading(float fraction, bool back, Vec3 here, Vec2& direction) {
    // Face the way of travel: ahead along the path, or behind it on the way back of a yoyo.
    float ahead = back ? -path_.lookAhead : path_.lookAhead;
    float look = fraction + ahead;
    Vec3 from = here, to;
    // Ahead of here on the way forward, so never behind the stretch here was found on.
    if (!back && lookHint_ < arcHint_) lookHint_ = arcHint_;
    if (path_.closed) {
        to = PathPoint(look - std::floor(look), lookHint_);
    } else if (look > 1 || look < 0) {
        // Past an open end: keep the heading of the last stretch.
        to = here;
        from = PathPoint(std::clamp(fraction - ahead, 0.0f, 1.0f), lookHint_);
    } else {
        to = PathPoint(look, lookHint_);
    }
    Vec3 d = to - from;
    if (d.x * d.x + d.y * d.y <= 1e-12f) return false;
    direction = {d.x, d.y};
    return true;
}

bool Tween::Heading(Vec2& direction) {
    return PathHeading(headingFraction_, headingBack_, headingHere_, direction);
}

void Tween::SettleHeading() {
    if (transform_ && transform_->headingSource() == this) transform_->SettleHeading();
}

// Made in place in the manager's pass over every tween.
[[gnu::always_inline]] inline void Tween::Step(float dt) {
    double step = static_cast<double>(dt) * static_cast<double>(timeScale_);
    if (!(step > 0)) step = 0;
    if (!started_) {
        delayElapsed_ += step;
        if (delayElapsed_ < delay_) return;
        step = delayElapsed_ - delay_;
        Start();
    }
    if (duration_ <= 0) {
        Finish();
        return;
    }
    double duration = duration_;
    position_ += step;
    if (position_ >= duration) {
        // Whole loops passed in this step; the remainder carries into the next loop.
        double passed = std::floor(position_ / duration);
        if (loops_ > 0 && completedLoops_ + passed >= loops_) {
            completedLoops_ = loops_ - 1;
            position_ = duration;
            Finish();
            return;
        }
        completedLoops_ += static_cast<int>(passed);
        position_ = std::fmod(position_, duration);
        // Endless loops: keep the count small but its parity (the yoyo direction) unchanged.
        if (loops_ < 0 && completedLoops_ > (1 << 30)) completedLoops_ -= 1 << 30;
    }
    const float fraction = static_cast<float>(position_ / duration);
    if (kind_ == Kind::Path && ease_ == Ease::Linear) {
        // The trucks' case, straight to the path: what Apply does for it, without the other kinds.
        const bool back = Backward(completedLoops_);
        ApplyPath(LinearEase(back ? 1 - fraction : fraction), back);
    } else {
        Apply(fraction);
    }
    if (onUpdate_) onUpdate_();
}

void Tween::Finish() {
    if (!alive_ || !manager_) return;
    if (!started_) Start();
    ApplyFinal();
    // Ended before the callbacks run, so that they may kill or complete it again harmlessly
    // and start new tweens; the slot is not reused while any callback runs.
    manager_->MarkEnded(*this);
    ++manager_->busy_;
    if (onUpdate_) onUpdate_();
    if (onComplete_) {
        auto callback = std::move(onComplete_);
        onComplete_ = nullptr;
        callback();
    }
    --manager_->busy_;
}

// ---- the manager ----

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

void TweenManager::Grow() {
    auto chunk = std::make_unique<Tween[]>(kChunk);
    uint32_t base = static_cast<uint32_t>(slots_.size());
    for (int i = 0; i < kChunk; ++i) {
        chunk[i].manager_ = this;
        chunk[i].index_ = base + static_cast<uint32_t>(i);
        slots_.push_back(&chunk[i]);
    }
    chunks_.push_back(std::move(chunk));
    // Every entry of active_ holds a slot that is not free, so neither list outgrows the pool.
    free_.reserve(slots_.size());
    active_.reserve(slots_.size());
    for (int i = kChunk - 1; i >= 0; --i) free_.push_back(base + static_cast<uint32_t>(i));
}

void TweenManager::Reserve(int capacity) {
    while (static_cast<int>(slots_.size()) < capacity) Grow();
}

Tween& TweenManager::Create(const void* target, float duration) {
    if (free_.empty() && dirty_ && busy_ == 0) Compact();
    if (free_.empty()) Grow();
    uint32_t index = free_.back();
    free_.pop_back();
    Tween& t = Slot(index);
    t.Reset();
    t.alive_ = true;
    t.target_ = target;
    t.duration_ = std::max(0.0f, duration);
    active_.push_back(index);
    ++activeCount_;
    return t;
}

void TweenManager::MarkEnded(Tween& t) {
    // While its samples are still there.
    t.SettleHeading();
    t.alive_ = false;
    --activeCount_;
    dirty_ = true;
}

void TweenManager::End(Tween& t, bool complete) {
    if (!t.alive_) return;
    if (complete) t.Finish();
    else MarkEnded(t);
}

void TweenManager::Compact() {
    size_t kept = 0;
    for (uint32_t index : active_) {
        Tween& t = Slot(index);
        if (t.alive_) {
            active_[kept++] = index;
            continue;
        }
        // Drop what the callbacks captured now rather than when the slot is reused.
        t.getFloat_ = nullptr;
        t.setFloat_ = nullptr;
        t.getDouble_ = nullptr;
        t.setDouble_ = nullptr;
        t.onComplete_ = nullptr;
        t.onUpdate_ = nullptr;
        ++t.generation_;
        free_.push_back(index);
    }
    active_.resize(kept);
    dirty_ = false;
}

void TweenManager::Advance(float dt) {
    if (dirty_ && busy_ == 0) Compact();
    ++busy_;
    // Tweens started by callbacks during this pass wait for the next one.
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = Slot(active_[i]);
        if (t.alive_) t.Step(dt);
    }
    --busy_;
    if (dirty_ && busy_ == 0) Compact();
}

template <typename Pred>
void TweenManager::EndWhere(Pred pred, bool complete) {
    ++busy_;
    size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = Slot(active_[i]);
        if (t.alive_ && pred(t)) End(t, complete);
    }
    --busy_;
    if (dirty_ && busy_ == 0) Compact();
}

void TweenManager::KillTarget(const void* target, bool complete) {
    EndWhere([target](const Tween& t) { return t.target_ == target; }, complete);
}

void TweenManager::KillById(int id, bool complete) {
    EndWhere([id](const Tween& t) { return t.id_ == id; }, complete);
}

void TweenManager::KillAll(bool complete) {
    EndWhere([](const Tween&) { return true; }, complete);
}

bool TweenManager::IsTweening(const void* target) const {
    for (uint32_t index : active_) {
        const Tween& t = *slots_[index];
        if (t.alive_ && t.target_ == target) return true;
    }
    return false;
}

Tween* TweenManager::Get(TweenHandle handle) {
    if (handle.index >= slots_.size()) return nullptr;
    Tween& t = Slot(handle.index);
    return t.alive_ && t.generation_ == handle.generation ? &t : nullptr;
}

const Tween* TweenManager::Get(TweenHandle handle) const {
    return const_cast<TweenManager*>(this)->Get(handle);
}

// ---- creation ----

Tween& TweenManager::CreateVec(Transform& t, Tween::Kind kind, uint8_t axes, Vec3 to,
                                float duration) {
    Tween& tw = Create(&t, duration);
    tw.kind_ = kind;
    tw.axes_ = axes;
    tw.transform_ = &t;
    tw.to_ = to;
    return tw;
}

Tween& TweenManager::Move(Transform& t, Vec3 to, float duration) {
    return CreateVec(t, Tween::Kind::Position, Tween::AxisAll, to, duration);
}

Tween& TweenManager::MoveLocal(Transform& t, Vec3 to, float duration) {
    return CreateVec(t, Tween::Kind::LocalPosition, Tween::AxisAll, to, duration);
}

Tween& TweenManager::MoveX(Transform& t, float to, float duration) {
    return CreateVec(t, Tween::Kind::Position, Tween::AxisX, {to, 0, 0}, duration);
}

Tween& TweenManager::MoveY(Transform& t, float to, float duration) {
    return CreateVec(t, Tween::Kind::Position, Tween::AxisY, {0, to, 0}, duration);
}

Tween& TweenManager::MoveLocalX(Transform& t, float to, float duration) {
    return CreateVec(t, Tween::Kind::LocalPosition, Tween::AxisX, {to, 0, 0},
                     duration);
}

Tween& TweenManager::MoveLocalY(Transform& t, float to, float duration) {
    return CreateVec(t, Tween::Kind::LocalPosition, Tween::AxisY, {0, to, 0},
                     duration);
}

Tween& TweenManager::Scale(Transform& t, Vec3 to, float duration) {
    return CreateVec(t, Tween::Kind::LocalScale, Tween::AxisAll, to, duration);
}

Tween& TweenManager::Rotate(Transform& t, float zDegrees, float duration) {
    return CreateVec(t, Tween::Kind::LocalRotation, Tween::AxisAll,
                     {zDegrees, 0, 0}, duration);
}

Tween& TweenManager::ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato,
                                float randomness) {
    Tween& tw = CreateVec(t, Tween::Kind::ShakeScale, Tween::AxisAll, {},
                          duration);
    tw.ease_ = Ease::Linear;
    // Offsets from the start scale, keyed evenly in time: they flip sign from key to key (give
    // or take the randomness, in degrees of phase), shrink toward the end and finish at zero.
    int keys = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    float jitter = std::clamp(randomness, 0.0f, 180.0f) * 0.5f;
    tw.points_.resize(static_cast<size_t>(keys) + 1);
    tw.points_.front() = {};
    tw.points_.back() = {};
    for (int k = 1; k < keys; ++k) {
        float decay = 1.0f - static_cast<float>(k) / static_cast<float>(keys);
        float base = (k & 1) ? 0.0f : 180.0f;
        auto axis = [&](float s) {
            float phase = (base + rng_.Range(-jitter, jitter)) * kDegToRad;
            return s * decay * std::cos(phase);
        };
        float x = axis(strength.x), y = axis(strength.y), z = axis(strength.z);
        tw.points_[static_cast<size_t>(k)] = {x, y, z};
    }
    return tw;
}

Tween& TweenManager::Path(Transform& t, std::vector<Vec3> points, float duration,
                          PathOptions options) {
    Tween& tw = CreateVec(t, Tween::Kind::Path, Tween::AxisAll, {}, duration);
    options.resolution = std::max(1, options.resolution);
    options.lookAhead = std::clamp(options.lookAhead, 0.0001f, 0.5f);
    tw.path_ = options;
    if (points.empty()) points.push_back(t.position());
    if (points.size() == 1) points.push_back(points.front());
    // Reuse the slot's buffers when they are large enough.
    tw.points_.assign(points.begin(), points.end());
    size_t segments = CatmullRomSegments(tw.points_.size(), options.closed);
    size_t res = static_cast<size_t>(options.resolution);
    tw.samples_.resize(segments * res + 1);
    tw.samples_[0] = {0, tw.points_.front()};
    Vec3 prev = tw.points_.front();
    double total = 0;
    for (size_t seg = 0; seg < segments; ++seg) {
        for (size_t j = 1; j <= res; ++j) {
            float u = static_cast<float>(j) / static_cast<float>(res);
            Vec3 p = CatmullRomSegmentPoint(tw.points_.data(), tw.points_.size(), options.closed,
                                            seg, u);
            total += Distance(prev, p);
            tw.samples_[seg * res + j] = {static_cast<float>(total), p};
            prev = p;
        }
    }
    tw.pathLength_ = static_cast<float>(total);
    return tw;
}

Tween& TweenManager::Float(const void* target, std::function<float()> get,
                           std::function<void(float)> set, float to, float duration) {
    Tween& tw = Create(target, duration);
    tw.kind_ = Tween::Kind::FloatFn;
    tw.getFloat_ = std::move(get);
    tw.setFloat_ = std::move(set);
    tw.to_ = {to, 0, 0};
    return tw;
}

Tween& TweenManager::Double(const void* target, std::function<double()> get,
                            std::function<void(double)> set, double to, float duration) {
    Tween& tw = Create(target, duration);
    tw.kind_ = Tween::Kind::DoubleFn;
    tw.getDouble_ = std::move(get);
    tw.setDouble_ = std::move(set);
    tw.toD_ = to;
    return tw;
}

Tween& TweenManager::Fade(const void* target, float& alpha, float to, float duration) {
    Tween& tw = Create(target, duration);
    tw.kind_ = Tween::Kind::FloatRef;
    tw.floatRef_ = &alpha;
    tw.to_ = {to, 0, 0};
    return tw;
}

Tween& TweenManager::Fill(const void* target, float& fill, float to, float duration) {
    return Fade(target, fill, to, duration);
}

}  // namespace engine
