// SpinerManager is the prize wheel: the free spins of each period and their refill, the draw of a
// prize by weight, the wheel's turn to the drawn sector, and the prize paid when it stops. The
// spin dialog (ui/Spin_Gui) shows what it publishes (features/FeatureEvents.h) and calls
// RotateSpiner for a gem spin or a watched video.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "features/FeatureEvents.h"

namespace content {
class Node;
}  // namespace content
namespace engine {
class Transform;
}  // namespace engine
class Game_Manager;
class GridController;

// One sector of the wheel: its prize, its weight as a probability, and the wheel's angle (degrees,
// counterclockwise) at which the sector stands under the pointer.
struct CustomSpinerPos {
    SpinerGift spinerGift = SpinerGift::GEMS;
    float posibility = 0;
    float degrees = 0;
};

class SpinerManager : public engine::Component {
public:
    // The wheel picture that turns (set by the scene once the layout is built).
    engine::Transform* spiner = nullptr;
    Game_Manager* game_Manager = nullptr;
    GridController* gridController = nullptr;

    // Tuning (tuning.json, "SpinerManager"): the sectors in table order, the gem price of a spin,
    // the free spins of a period and the period's length.
    std::vector<CustomSpinerPos> customSpinerPos;
    int costGems = 10;
    int spinsPerPeriod = 3;
    double refillSeconds = 14400;
    // Seconds of one turn, and the whole turns added to every spin.
    float time = 8;
    static constexpr float kExtraDegrees = 2880;
    // Forces the sector of that index when not -1 (a developer's switch, off at start).
    int debugIndex = -1;

    // Throws ContentError naming the file and the field, and changes nothing then.
    void Load(const content::Node& tuning);

    // Interface set-up: publishes the counter, and starts the refill timer while spins are missing.
    void InitValues();
    int SpinsCounter() const;
    // Spends a free spin when isAd, draws the prize and turns the wheel toward it.
    void RotateSpiner(bool isAd);
    // The turn has ended on nextGift: the dialog hears it, then the prize is paid.
    void GetGift(CustomSpinerPos nextGift);
    // (Re)starts the refill timer: once a second the time left, then the full counter back.
    void SetSpinsCounter();

    // The sector a uniform draw r in [0, 1] lands on: the first whose running sum of weights
    // reaches r, or the first sector when none does.
    static size_t DrawSector(std::span<const CustomSpinerPos> sectors, float r);
    // The reward dialog's text of a prize; gold is the amount a wrap pays.
    static std::string GiftText(SpinerGift gift, double gold);
    // The gold of a wrap prize now (the offline production of its hours); 0 for other prizes.
    double WrapGold(SpinerGift gift) const;

    bool spinning() const { return spinning_; }
    float currentRot() const { return currentRot_; }
    int lastSector() const { return lastSector_; }

    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::Routine SetSpinsCounter_CR();
    void Publish(int spins);

    float currentRot_ = 0;
    bool spinning_ = false;
    int lastSector_ = -1;
};
