// Game_Manager from its content: the catalogue (machines.json) and its tuning (tuning.json).
#include <vector>

#include "content/ContentJson.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"

namespace {

constexpr size_t kNameChars = 40;  // a machine name on one label: the shop row and the new-machine dialog

}  // namespace

void Game_Manager::Load(const content::Node& tuning, const content::Node& machines) {
    constexpr int kLevels = CalculationUtility::kLevels;
    // Read everything first, so that bad content leaves the scene as it was.
    // The catalogue: one entry per machine level, in level order.
    const std::vector<content::Node> list = machines.Array("machines");
    const content::Ctx lc = machines.ctx() / "machines";
    if (list.size() != kLevels) lc.Fail("expected 51 entries, found " + std::to_string(list.size()));
    std::vector<MachineValues> catalogue;
    for (size_t i = 0; i < list.size(); ++i) {
        const int level = content::Int(list[i].Field("level").view(), list[i].ctx() / "level");
        if (level != static_cast<int>(i) + 1)
            (list[i].ctx() / "level").Fail("expected " + std::to_string(i + 1));
        MachineValues entry;
        entry.machineLevel = level;
        entry.name = list[i].Text("name", kNameChars);
        const std::string n = std::to_string(level);
        entry.Machine_On_InGame_Sprite = "machine_" + n;
        entry.Machine_On_Sprite = "machine_" + n;
        entry.Machine_Off_Sprite = "machine_off_" + n;
        entry.Truck_On_Sprite = "truck_" + n;
        entry.Truck_Off_Sprite = "truck_off_" + n;
        catalogue.push_back(std::move(entry));
    }

    const content::Node gm = tuning.Object("Game_Manager");
    const int slots = gm.Int("parkingSlots", 4, 15);
    const int highestIndex = gm.Int("highestMachineIndex", 1, kLevels);
    // A kill loses at most this much gold; a save every step would wear the disk.
    const float autosave = gm.Float("goldAutosaveSeconds", 1, 300);
    // Away for longer earns no more; a whole day at most.
    const double offline = gm.Number("maxOfflineSeconds", 60, 86400);

    for (MachineValues& entry : catalogue) MachinesValues.push_back(std::move(entry));
    parkingSlots = slots;
    highestMachineIndex = highestIndex;
    goldAutosaveSeconds = autosave;
    maxOfflineSeconds = offline;
}
