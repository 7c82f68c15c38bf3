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
    // The catalogue: one entry per machine level, in level order. The entries are read as values;
    // a field's name ("machines[3].level") is spelt out only for a bad one.
    const content::Node field = machines.Field("machines");
    const content::Ctx& lc = field.ctx();
    const content::Value list = content::Array(field.view(), lc);
    if (list.Size() != kLevels) lc.Fail("expected 51 entries, found " + std::to_string(list.Size()));
    const auto levelOf = [](content::Value v, const content::Ctx& c) {
        return content::Int(content::Require(v, "level", c), c / "level");
    };
    const auto nameOf = [](content::Value v, const content::Ctx& c) {
        return content::TextIn(content::Require(v, "name", c), c / "name", kNameChars);
    };
    std::vector<MachineValues> catalogue;
    catalogue.reserve(list.Size());
    for (size_t i = 0; i < list.Size(); ++i) {
        const auto at = [&] { return lc[i]; };
        const int level = content::ReadUnnamed(list[i], levelOf, at);
        if (level != static_cast<int>(i) + 1) (at() / "level").Fail("expected " + std::to_string(i + 1));
        MachineValues& entry = catalogue.emplace_back();
        entry.machineLevel = level;
        entry.name = content::ReadUnnamed(list[i], nameOf, at);
        const std::string n = std::to_string(level);
        entry.Machine_On_InGame_Sprite = "machine_" + n;
        entry.Machine_On_Sprite = "machine_" + n;
        entry.Machine_Off_Sprite = "machine_off_" + n;
        entry.Truck_On_Sprite = "truck_" + n;
        entry.Truck_Off_Sprite = "truck_off_" + n;
    }

    const content::Node gm = tuning.Object("Game_Manager");
    const int slots = gm.Int("parkingSlots", 4, 15);
    const int highestIndex = gm.Int("highestMachineIndex", 1, kLevels);
    // A kill loses at most this much gold; a save every step would wear the disk.
    const float autosave = gm.Float("goldAutosaveSeconds", 1, 300);
    // Away for longer earns no more; a whole day at most.
    const double offline = gm.Number("maxOfflineSeconds", 60, 86400);

    MachinesValues.reserve(MachinesValues.size() + catalogue.size());
    for (MachineValues& entry : catalogue) MachinesValues.push_back(std::move(entry));
    parkingSlots = slots;
    highestMachineIndex = highestIndex;
    goldAutosaveSeconds = autosave;
    maxOfflineSeconds = offline;
}
