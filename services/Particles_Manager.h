// Particles_Manager plays the visual effects: gold bursts and floating amounts where trucks pay,
// glows where machines come out, the trash burst, the gold rain, and the experience particle
// that flies to the level bar and credits the merge's experience when it gets there.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
class ParticleSystem;
class Text;
}  // namespace engine
namespace content {
class Node;
}  // namespace content
class Game_Manager;

class Particles_Manager : public engine::Component {
public:
    struct ParticlesValues {
        engine::GameObject* thisGO = nullptr;
        engine::Transform* thisTransform = nullptr;
        engine::ParticleSystem* thisParticle = nullptr;
    };
    // One floating gold amount: rises, grows and fades, then goes back to the pool.
    struct CustomGainGoldCanvas {
        engine::GameObject* textObject = nullptr;
        engine::Text* goldText = nullptr;
        float alpha = 0;
        engine::Vec3 targetScale{1, 1, 1};
        float maxOffset = 0.2f, minOffset = -0.2f;
        float animTime = 1;
    };

    Game_Manager* game_Manager = nullptr;
    std::vector<engine::GameObject*> GoldParticles;
    std::vector<engine::GameObject*> gainGoldObjects;
    engine::GameObject* expParticle = nullptr;  // template
    engine::GameObject* glowParticle = nullptr;  // template
    engine::ParticleSystem* expExplodeParticle = nullptr;
    engine::ParticleSystem* trashParticle = nullptr;
    engine::ParticleSystem* goldRainParticle = nullptr;
    engine::Vec2 expParticleDestination;
    // Floating amounts start at most this far from the middle (world units), so that one paid on
    // the road by the screen's edge stays readable.
    float gainGoldMaxX = 3.3f;
    // The pools: gold bursts and floating amounts that can play at once.
    int goldParticles = 15, gainGoldTexts = 15;

    // This manager's part of tuning.json; throws ContentError naming the file and the field, and
    // changes nothing then.
    void Load(const content::Node& tuning);
    // Builds the pools and effect objects in the scene; the destination is the level bar's world point.
    void Build(engine::Vec2 destination, engine::Vec2 trashPosition);

    void PlayGoldParticle(engine::Vec3 where);
    void PlayGlowParticle(engine::Vec2 where);
    void PlayTrashParticle();
    void PlayGainGoldEffect(const std::string& text, engine::Vec2 where);
    void PlayExpParticle(engine::Vec2 origin, int exp);
    void PlayGoldRainParticle();
    void StopGoldRainParticle();

    // Experience particles still in the air.
    int ExpInFlight() const { return expInFlight_; }

    std::unique_ptr<engine::Component> Clone() const override;

private:
    void Animation1(CustomGainGoldCanvas& c, const std::string& text, engine::Vec2 where);
    void Animation2(CustomGainGoldCanvas& c);
    std::vector<ParticlesValues> GolgParticlesValues;
    std::vector<std::unique_ptr<CustomGainGoldCanvas>> gainGoldCanvases;
    int expInFlight_ = 0;
};
