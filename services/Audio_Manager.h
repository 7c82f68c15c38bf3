// Audio_Manager plays the game's sound effects and its music.
#pragma once
#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"

class Audio_Manager : public engine::Component {
public:
    engine::AudioSource levelUp_Source;

    Audio_Manager() { levelUp_Source.clip = "LevelUp"; }
    void LevelUp() { levelUp_Source.Play(); }

    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<Audio_Manager>(*this);
    }
};
