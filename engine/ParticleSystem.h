// A particle emitter stand-in: the game plays, stops and tunes it; the front end draws its
// particles from the state kept here (each particle's age and offset from the emitter).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace engine {

struct ParticleSystem : ComponentOf<ParticleSystem> {
    struct Particle {
        Vec2 offset;    // world units from where it was born
        Vec2 velocity;  // world units per second
        float age = 0;
    };

    float duration = 1.0f;     // seconds an emission cycle lasts
    bool loop = false;
    float emissionRate = 0;    // particles per second while emitting
    int burstCount = 0;        // particles released at once when played
    float lifetime = 0.8f;     // seconds each particle lives
    float speed = 2.0f;        // world units per second
    float gravity = 0;         // world units per second squared, downwards
    std::string sprite = "particle";
    SpriteColor color;
    float size = 0.25f;  // world units
    size_t maxParticles = 64;

    void Play();
    // Stops emitting; particles in the air live out their time unless clear.
    void Stop(bool clear = false);
    // Playing while emitting or while particles are still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void Update() override;

private:
    void Emit(int count);
    bool emitting_ = false;
    float elapsed_ = 0;
    float owed_ = 0;
    uint32_t seed_ = 12345;
    std::vector<Particle> particles_;
};

}  // namespace engine
