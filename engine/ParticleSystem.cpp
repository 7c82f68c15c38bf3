#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

void ParticleSystem::Play() {
    resting_ = false;
    emitting_ = true;
    elapsed_ = 0;
    owed_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particles_.size() < maxParticles; ++i) {
        // A small hash walk instead of the scene's random: effects must not shift the game's draws.
        seed_ = seed_ * 1664525u + 1013904223u;
        const float angle = static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24) * 6.2831853f;
        seed_ = seed_ * 1664525u + 1013904223u;
        const float pace = 0.5f + 0.5f * static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
        particles_.push_back({{0, 0}, {std::cos(angle) * speed * pace, std::sin(angle) * speed * pace}, 0});
    }
}

void ParticleSystem::Update() {
    // Most emitters stand idle between effects: nothing to age and nothing to emit until the
    // next Play, and the scene need not call until then.
    if (!emitting_ && particles_.empty()) {
        resting_ = true;
        return;
    }
    if (!gameObject() || !gameObject()->scene()) return;
    const float dt = gameObject()->scene()->time().deltaTime();
    const float fall = gravity * dt, life = lifetime;
    // Most steps none reaches its lifetime: then the list stays as it is without a second pass.
    bool expired = false;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= fall;
        p.offset = p.offset + p.velocity * dt;
        expired |= p.age >= life;
    }
    if (expired)
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [life](const Particle& p) { return p.age >= life; }),
                         particles_.end());
    if (!emitting_) return;
    elapsed_ += dt;
    owed_ += emissionRate * dt;
    const int whole = static_cast<int>(owed_);
    owed_ -= static_cast<float>(whole);
    Emit(whole);
    if (!loop && elapsed_ >= duration) emitting_ = false;
}

}  // namespace engine
