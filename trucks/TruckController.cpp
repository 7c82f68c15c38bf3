#include "trucks/TruckController.h"

#include "economy/Game_Manager.h"

std::unique_ptr<engine::Component> TruckController::Clone() const {
    return std::make_unique<TruckController>();
}

float TruckController::SpeedFactor() const {
    if (!game_Manager) return 1.0f;
    return 1.0f + game_Manager->speedBoost2X + game_Manager->speedBoostSave;
}

void TruckController::UpdateSpeedBoost() {
    // Trucks drive their path tweens with this factor; the road itself comes with the trucks.
    float factor = SpeedFactor();
    for (auto& truck : trucks_) (void)truck, (void)factor;
}
