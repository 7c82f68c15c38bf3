// TruckController owns the trucks that drive the road loop and pay gold per lap.
#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "trucks/CustomTruck.h"

class Game_Manager;

class TruckController : public engine::Component {
public:
    Game_Manager* game_Manager = nullptr;
    float speed = 3;

    // Re-applies the speed factors of the game state to every truck on the road.
    void UpdateSpeedBoost();
    // The speed factor every truck drives with now, formed in single precision.
    float SpeedFactor() const;

    const std::vector<std::unique_ptr<CustomTruck>>& trucks() const { return trucks_; }
    std::unique_ptr<engine::Component> Clone() const override;

private:
    std::vector<std::unique_ptr<CustomTruck>> trucks_;
};
