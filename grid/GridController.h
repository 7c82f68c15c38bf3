// GridController owns the parking cells and is the only writer of what stands where: buying,
// placing, dragging, merging, trashing and presents all go through it. It also sums the
// production of the machines on the grid.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/MachineValues.h"
#include "engine/Colliders.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "grid/CustomMachine.h"
#include "grid/CustomPresent.h"
#include "grid/GridCell.h"

namespace engine {
class Camera;
class Physics2D;
class Scene;
}  // namespace engine
namespace content {
class Node;
}  // namespace content
class Game_Manager;
class TruckController;
class Ads_Manager;
class Audio_Manager;
class Particles_Manager;
class MergeAnimation;

class GridController : public engine::Component {
public:
    // Every cell by id, scanned by ascending cell number (the ids sort that way through the key).
    struct CellOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    static std::map<std::string, GridCell*, CellOrder> grid;

    // Scene references.
    Game_Manager* game_Manager = nullptr;
    TruckController* truckController = nullptr;
    Ads_Manager* ads_Manager = nullptr;
    Audio_Manager* audio_Manager = nullptr;
    Particles_Manager* particleManager = nullptr;
    MergeAnimation* mergeAnimation = nullptr;
    engine::Physics2D* physics = nullptr;
    const engine::Camera* camera = nullptr;

    // Scene settings.
    engine::Vec2 parkingSlotSize{2, 2};
    float gridOriginY = 0;
    int parkingSlots = 4;
    engine::Vec2 machineOffset;
    engine::Vec2 presentOffset;
    std::vector<std::string> disabledSprites;  // ghost image per machine level
    engine::LayerMask parkingSlotMask = 0;
    engine::LayerMask parkingSlotAndTruckMask = 0;
    engine::GameObject* parkingSlotTemplate = nullptr;
    std::vector<engine::GameObject*> machineTemplates;  // one per machine level
    engine::GameObject* presentTemplate = nullptr;
    engine::GameObject* presentGiftTemplate = nullptr;
    engine::GameObject* presentGoldenGiftTemplate = nullptr;
    std::string parkingSlotSprite = "parking_slot";
    std::vector<PresentSetup> presentSetups;
    engine::Vec2 trashPosition{0, -6};
    // Tuning.
    float presentAutoOpenSeconds = 8;  // a present left alone opens by itself after this
    float mergeBumpOffset = 0.7f;      // how far the two machines of a merge swing apart
    float mergeBumpSeconds = 0.2f;     // each half of the swing
    double trashRefundCap = 100000;    // the most gold a trashed machine returns

    // State.
    // Grid weight: the sum of 2^machine_level. A 64-bit sum keeps it exact up to Machine_51
    // (2^50), where the 32-bit weight of the first release overflowed from Machine_32 on.
    int64_t currentcost = 0;
    CustomMachine* currentSelectedMachine = nullptr;
    // The bin lights up (its glow shown, the bin a little larger) while the machine in hand is over
    // it, so that letting go there is no surprise.
    engine::GameObject* trashObject = nullptr;
    engine::GameObject* trashGlow = nullptr;
    bool trashHighlighted = false;
    PresentSetup* currentPresentSetup = nullptr;
    int adMachinePresent = 0;
    int goldenPresents = 0;
    bool givePresent = false;
    bool givePresentHasStarted = false;

    // This manager's part of tuning.json: grid, presents and trash; throws ContentError naming the
    // file and the field, and changes nothing then.
    void Load(const content::Node& tuning);
    // The templates of a cell, of each machine level of the catalogue (with its ghost image),
    // of the three presents, and the trash bin, sized from the loaded tuning.
    void BuildTemplates(engine::Scene& scene, const std::vector<MachineValues>& catalogue);

    // Cells.
    void SetParkingSlots();
    // The grid's size at a player level: three slots more than the level, at most 15.
    static int ParkingSlotsAt(int level) { return level + 3 < 15 ? level + 3 : 15; }
    void CreateGrid();
    void LoadParkingSlotSaves();
    std::optional<std::string> GetOpenCell() const;
    CustomMachine* GetMachineOnCell(const std::string& id) const;
    // Reports the production of the machines on the grid (and with their trucks' tap boosts) to
    // Game_Manager, which forms the totals.
    void UpdateGoldPerSec();
    void SetTutorialModeLayer(bool on);
    void EnableSelectedSprites();
    int WaitingGoldenPresents() const { return goldenPresents; }
    // Writes the count of waiting golden presents, without flushing: whatever changes it saves it.
    void SaveGoldenPresents();
    // Weight of one machine level.
    static int64_t MachineWeight(int level);

    // Buying and placing.
    void BuyMachine(int tempMachineID, BuyState buyState, double cost, bool withPresent);
    void AddNewMachine(const std::string& cellID, int level, bool withAnimation, bool fromLoad);
    CustomMachine* CreateMachine(int level, bool withAnimation);
    void PutMachineOnCell(const std::string& cell_id, CustomMachine* machine, bool use_tween);

    // The player's hand (screen positions in canvas pixels).
    void OnPointerDown(engine::Vec2 screen);
    void OnDrag(engine::Vec2 screen);
    void OnPointerUp(engine::Vec2 screen);
    void CompleteMergeAnimation(const std::string& t, const std::string& o, CustomMachine* m);
    // The player's switch: a machine at or above the highest machine minus 2 dropped on the trash
    // glides back to its cell and asks first (TrashConfirmationAsked) instead of going at once.
    bool confirmTrash = false;
    bool TrashNeedsConfirmation(int machineNumber) const;
    // The trash the player confirmed: the machine of machineNumber on the cell goes, with its refund,
    // as a drop on the bin would. False, changing nothing, when that cell no longer holds that
    // machine free to go (merged, moved or trashed meanwhile).
    bool TrashMachineOnCell(int cell, int machineNumber);

    // Presents.
    void PutPresentOnCell(const std::string& cellId, int level, bool withNext, PresentType type);
    void GivePresentGift();
    void InvokeNextPresent();
    // Adds count golden presents: those that fit drop at once, the rest wait; the count waiting is saved.
    void GivePresentGoldenGift(int count);
    void GivePresentAdMachine(int level);
    void PlaceWaitingPresent(const std::string& cellId);
    void GetPresentSetup();
    int GetGoldenPresentLevel();
    void OpenPresent(const std::string& cellId, bool stopTimer);
    CustomPresent* CreatePresent(int level, PresentType type);

    // Machines and presents alive on the grid (for dumps and drawing).
    const std::vector<std::unique_ptr<CustomMachine>>& machines() const { return machines_; }
    const std::vector<std::unique_ptr<CustomPresent>>& presents() const { return presents_; }

    std::unique_ptr<engine::Component> Clone() const override;
    ~GridController() override;

private:
    GridCell* Cell(const std::string& id) const;
    engine::Collider2D* PointerTest(engine::Vec2 screen, engine::LayerMask mask) const;
    void DestroyMachine(CustomMachine* m);
    // The trash itself: the cell emptied and saved, the truck, the weight, a waiting present, the refund.
    void TrashMachine(GridCell* c, CustomMachine* m);
    void DestroyPresent(CustomPresent* p);
    void OpenPresentLogic(const std::string& cellId);
    // Publishes the grid weight.
    void RefreshNextDrillBar();
    engine::Scene& scene() const;

    std::vector<std::unique_ptr<GridCell>> cells_;
    std::vector<std::unique_ptr<CustomMachine>> machines_;
    std::vector<std::unique_ptr<CustomPresent>> presents_;
};
