/*
 * Build creates the effect objects under this manager's own object, and the Play methods only
 * start, move or copy them, so Build must run first. Gold bursts and floating amounts come from
 * fixed pools and are skipped when every slot is busy. Glows and experience particles are copied
 * from inactive templates and destroyed when they finish. Timing is left to the scene's tweens and
 * routines, whose callbacks return slots, credit experience and remove copies.
 */
#include "services/Particles_Manager.h"

#include <algorithm>
#include <cmath>

#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Routines.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"

namespace {
// A burst of 0 suits emitters that work by emissionRate alone, which the caller sets on the
// returned component.
engine::ParticleSystem& AddEmitter(engine::GameObject* obj, const std::string& sprite, int burst, float duration) {
    auto& ps = obj->AddComponent<engine::ParticleSystem>();
    ps.sprite = sprite;
    ps.burstCount = burst;
    ps.duration = duration;
    return ps;
}
}  // namespace

// Gives a fresh manager, not a copy: the canvases are held by unique_ptr and the other pointers
// name this manager's scene objects. The clone has default settings and needs its own Build.
std::unique_ptr<engine::Component> Particles_Manager::Clone() const { return std::make_unique<Particles_Manager>(); }

// Call once, after Load: the pool sizes are read here, and a second call would append to the
// pools.
void Particles_Manager::Build(engine::Vec2 destination, engine::Vec2 trashPosition) {
    const int goldPool = goldParticles, textPool = gainGoldTexts;
    engine::Scene& scene = *gameObject()->scene();
    engine::GameObject* root = gameObject();
    for (int i = 0; i < goldPool; ++i) {
        engine::GameObject* obj = scene.CreateObject("GoldParticle_" + std::to_string(i), root);
        auto& ps = AddEmitter(obj, "particle_gold", 10, 0.3f);
        ps.gravity = 4;
        GoldParticles.push_back(obj);
        GolgParticlesValues.push_back({obj, &obj->transform(), &ps});
    }
    for (int i = 0; i < textPool; ++i) {
        engine::GameObject* obj = scene.CreateObject("GainGold_" + std::to_string(i), root);
        engine::GameObject* textObj = scene.CreateObject("Text", obj);
        auto& text = textObj->AddComponent<engine::Text>();
        text.fontSize = 56;
        text.color = {1.0f, 0.86f, 0.25f, 0};
        // Allocated separately so that its address stays fixed when the vector grows; the tweens
        // use that address as their target and in their callbacks.
        auto c = std::make_unique<CustomGainGoldCanvas>();
        c->textObject = obj;
        c->goldText = &text;
        obj->SetActive(false);
        gainGoldObjects.push_back(obj);
        gainGoldCanvases.push_back(std::move(c));
    }
    expParticle = scene.CreateObject("ExpParticleTemplate", root);
    AddEmitter(expParticle, "particle_exp", 0, 0.4f).emissionRate = 40;
    expParticle->AddComponent<engine::SpriteRenderer>().sprite = "exp_orb";
    // The template stays inactive; PlayExpParticle activates each copy it makes.
    expParticle->SetActive(false);
    glowParticle = scene.CreateObject("GlowTemplate", root);
    auto& glowSprite = glowParticle->AddComponent<engine::SpriteRenderer>();
    glowSprite.sprite = "glow";
    glowSprite.width = glowSprite.height = 2.4f;
    glowSprite.sortingOrder = 5;
    glowParticle->SetActive(false);

    expParticleDestination = destination;
    engine::GameObject* explode = scene.CreateObject("ExpExplode", root);
    // The burst is placed here once, while each flight reads expParticleDestination anew, so
    // moving the destination later means moving this object too.
    explode->transform().SetPosition(destination);
    expExplodeParticle = &AddEmitter(explode, "particle_exp", 14, 0.3f);
    engine::GameObject* trash = scene.CreateObject("TrashParticle", root);
    trash->transform().SetPosition(trashPosition);
    trashParticle = &AddEmitter(trash, "particle_dust", 16, 0.3f);
    engine::GameObject* rain = scene.CreateObject("GoldRain", root);
    rain->transform().SetPosition({0, 8.5f, 0});
    goldRainParticle = &AddEmitter(rain, "particle_gold", 0, 1.0f);
    goldRainParticle->loop = true;
    goldRainParticle->gravity = 6;
    goldRainParticle->lifetime = 3;
    // At 20 particles a second living 3 seconds, about 60 are alive at once, which fits under this
    // cap.
    goldRainParticle->maxParticles = 80;
}

// Takes the first idle emitter; if all are playing, this burst is dropped rather than cutting one
// short.
void Particles_Manager::PlayGoldParticle(engine::Vec3 where) {
    for (auto& v : GolgParticlesValues) {
        if (v.thisParticle->isPlaying()) continue;
        v.thisTransform->SetPosition(where);
        v.thisTransform->SetRotationZ(0);
        v.thisParticle->Play();
        return;
    }
}

void Particles_Manager::PlayGlowParticle(engine::Vec2 where) {
    engine::Scene& scene = *gameObject()->scene();
    engine::GameObject* glow = scene.Instantiate(*glowParticle);
    glow->SetActive(true);
    glow->transform().SetPosition(engine::Vec3{where.x, where.y, 0});
    // With a sprite width of 2.4, the glow grows from 0.4 * 2.4 = 0.96 to 1.2 * 2.4 = 2.88.
    glow->transform().SetLocalScale({0.4f, 0.4f, 1});
    // The glow grows, fades and removes itself.
    auto* sprite = glow->GetComponent<engine::SpriteRenderer>();
    scene.tweens().Scale(glow->transform(), {1.2f, 1.2f, 1}, 0.6f).SetEase(engine::Ease::OutQuad);
    // The captured reference names the scene itself, not a local, so it still holds after this
    // method returns.
    scene.tweens().Fade(glow, sprite->color.a, 0, 0.6f).OnComplete([&scene, glow] { scene.Destroy(glow); });
}

void Particles_Manager::PlayTrashParticle() { trashParticle->Play(); }

// An active text object marks a busy slot; Animation2 frees the slot by deactivating it. With no
// free slot the amount isn't shown.
void Particles_Manager::PlayGainGoldEffect(const std::string& text, engine::Vec2 where) {
    for (auto& c : gainGoldCanvases) {
        if (c->textObject->activeSelf()) continue;
        Animation1(*c, text, where);
        return;
    }
}

void Particles_Manager::Animation1(CustomGainGoldCanvas& c, const std::string& text, engine::Vec2 where) {
    engine::Scene& scene = *gameObject()->scene();
    engine::Transform& t = c.textObject->transform();
    // Both keys are cleared because the move and scale run on the transform and the fades on the
    // canvas. A fade-out left from the slot's last use could otherwise hide the new amount.
    scene.tweens().KillTarget(&t);
    scene.tweens().KillTarget(&c);
    const float offset = scene.random().Range(c.minOffset, c.maxOffset);
    // With the default limit of 3.3, an amount paid at x = 4.2 starts at 3.3. The limit must not
    // be negative, or the clamp's bounds would cross.
    t.SetPosition(engine::Vec3{std::clamp(where.x, -gainGoldMaxX, gainGoldMaxX), where.y + offset, 0});
    t.SetLocalScale({0, 0, 0});
    c.goldText->color.a = 0;
    c.goldText->text = text;
    // Activated only after the position, zero scale, zero alpha and new text are set, so the old
    // amount never shows.
    c.textObject->SetActive(true);
    CustomGainGoldCanvas* cp = &c;
    scene.tweens().Fade(&c, c.goldText->color.a, 1, 0.1f).OnComplete([this, cp] { Animation2(*cp); });
    // Reads the position set above, so the text rises one unit from its offset start.
    scene.tweens().MoveY(t, t.position().y + 1, c.animTime).SetDelay(0.1f);
    scene.tweens().Scale(t, c.targetScale, c.animTime).OnComplete([this, cp] { Animation2(*cp); });
}

void Particles_Manager::Animation2(CustomGainGoldCanvas& c) {
    engine::Scene& scene = *gameObject()->scene();
    CustomGainGoldCanvas* cp = &c;
    // Following the fade-in that ends at 0.1 s, this waits until 0.9 s and ends at 1.1 s, just as
    // the delayed rise does with animTime at 1.
    scene.tweens()
        .Fade(&c, c.goldText->color.a, 0, 0.2f)
        .SetDelay(0.8f)
        .OnComplete([cp] { cp->textObject->SetActive(false); });
}

// The experience is credited on arrival, not at the call; until then the particle counts in
// expInFlight_.
void Particles_Manager::PlayExpParticle(engine::Vec2 origin, int exp) {
    engine::Scene& scene = *gameObject()->scene();
    const float dx = expParticleDestination.x - origin.x, dy = expParticleDestination.y - origin.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    engine::GameObject* p = scene.Instantiate(*expParticle);
    p->SetActive(true);
    p->transform().SetPosition(engine::Vec3{origin.x, origin.y, 0});
    auto* emitter = p->GetComponent<engine::ParticleSystem>();
    emitter->Play();
    ++expInFlight_;
    // The flight time grows with distance: an offset of (3, 4) is 5 units and takes 0.625 s.
    scene.tweens()
        .Move(p->transform(), engine::Vec3{expParticleDestination.x, expParticleDestination.y, 0}, distance * 0.125f)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([this, &scene, p, emitter, exp] {
            // Lowered before the credit, so code run by IncreaseExp no longer counts this particle
            // as in flight.
            --expInFlight_;
            if (game_Manager) game_Manager->IncreaseExp(exp);
            // Emission ends and the orb is hidden, but the object lives on for the emitter's
            // duration so the trail can fade out.
            emitter->emissionRate = 0;
            emitter->burstCount = 0;
            expExplodeParticle->Play();
            if (auto* sprite = p->GetComponent<engine::SpriteRenderer>()) sprite->enabled = false;
            scene.routines().Invoke(p, emitter->duration, [&scene, p] { scene.Destroy(p); });
        });
}

void Particles_Manager::PlayGoldRainParticle() {
    goldRainParticle->emissionRate = 20;
    goldRainParticle->Play();
    // Cancels a stop still pending from StopGoldRainParticle, which would cut the new rain short.
    // The name must match the one used there.
    gameObject()->scene()->routines().Stop(this, "StopGoldRain");
}

void Particles_Manager::StopGoldRainParticle() {
    goldRainParticle->emissionRate = 0;
    engine::ParticleSystem* rain = goldRainParticle;
    // No new gold appears from now on; the 5 seconds outlast the 3-second lifetime, so pieces
    // already falling finish first.
    gameObject()->scene()->routines().Invoke(this, 5.0f, [rain] { rain->Stop(); }, "StopGoldRain");
}
