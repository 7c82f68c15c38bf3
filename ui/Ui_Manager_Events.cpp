// The interface as a listener: what each change of the game shows. Every handler calls the
// setters and dialogs of the other Ui_Manager files; the scene decides the order of listeners.
#include "economy/Game_Manager.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "ui/Ui_Manager.h"

// Turns the game's events into calls on the interface's setters and dialogs, keeping no state of
// its own. Loading fills the displays from Game_Manager and the stored golden presents; later
// events refresh just the parts they concern. The handlers that read game_Manager do so without a
// null check, so it must be set before their events arrive. A reveal takes two events: the first
// opens its dialog bare, the second fills it.
void Ui_Manager::OnGameLoaded(const GameLoaded&) {
    const Game_Manager& gm = *game_Manager;
    // Old and new are the same amount, so the label shakes but does not count up from zero.
    SetGoldText({gm.gold, gm.gold});
    SetConsumablesGoldText(gm.gold);
    SetConsumablesGemsText(gm.gems);
    SetBoostPanel(gm.speedBoostSave);
    SetDiscountPanel(gm.costReductionSave);
    // A negative time hides the panel; 0 would show it as 0:00.
    SetEarningsPanel(-1);
    SetGoldenPresentsPanel(PlayerPrefs_Saves::LoadGoldenPresents());
    SetBackgroundInfoFilledImage(gm.playerExp, gm.playerLevel);
    SetLevelText(gm.playerLevel);
}

void Ui_Manager::OnGoldChanged(const GoldChanged& e) {
    // The shop's boost rows follow gold like the catalogue.
    RefreshBoostButtons(e.newGold, game_Manager->gems);
    SetGoldText({e.oldGold, e.newGold});
    SetConsumablesGoldText(e.newGold);
    // Asked again at each gold change, since crossing the selected price in either direction
    // changes the button.
    CanBuyMachine();
}

void Ui_Manager::OnGemsChanged(const GemsChanged& e) { SetConsumablesGemsText(e.gems); }

void Ui_Manager::OnProductionChanged(const ProductionChanged& e) {
    SetProductionText(e.goldProduction);
    if (e.offlineChanged) SetTimeWarpsRewardTexts(false);
}

void Ui_Manager::OnExperienceChanged(const ExperienceChanged& e) {
    SetBackgroundInfoFilledImage(e.experience, e.level);
    SetLevelText(e.level);
}

void Ui_Manager::OnLeveledUp(const LeveledUp& e) { OpenLevelUp(e.level); }

void Ui_Manager::OnHighestMachineChanged(const HighestMachineChanged& e) { OpenRate(e.highestMachine); }

void Ui_Manager::OnSelectedMachineChanged(const SelectedMachineChanged& e) {
    const auto& rows = game_Manager->MachinesValues;
    // Machine levels start at 1 and rows at 0: level 3 takes rows[2]. A level outside the table
    // keeps the former picture, while the price is still updated.
    if (e.machineLevel >= 1 && e.machineLevel <= static_cast<int>(rows.size()))
        SetBuyMachineImage(rows[static_cast<size_t>(e.machineLevel - 1)].Machine_On_InGame_Sprite);
    SetBuyMachineText(e.price);
    CanBuyMachine();
}

void Ui_Manager::OnVideoMachineOffered(const VideoMachineOffered& e) { ShowShopMarker(e.offered); }

void Ui_Manager::OnSpeedBoostChanged(const SpeedBoostChanged& e) { SetBoostPanel(e.speedBoost); }

void Ui_Manager::OnCostReductionChanged(const CostReductionChanged& e) { SetDiscountPanel(e.costReduction); }

void Ui_Manager::OnGridWeightChanged(const GridWeightChanged&) { RefreshNextDrillBar(); }

// The next-machine pictures follow the highest machine.
void Ui_Manager::OnGridRestored(const GridRestored&) { RefreshNextDrillImages(); }

void Ui_Manager::OnMachinesMerged(const MachinesMerged&) { RefreshNextDrillImages(); }

void Ui_Manager::OnGoldenPresentsWaiting(const GoldenPresentsWaiting& e) { SetGoldenPresentsPanel(e.count); }

void Ui_Manager::OnNoFreeCell(const NoFreeCell&) { OpenAlert(); }

void Ui_Manager::OnGridPressed(const GridPressed&) {
    if (AlertIsOpen()) ForceCloseAlert();
}

void Ui_Manager::OnRevealStarted(const RevealStarted&) { OpenMachineUpgrade(); }

void Ui_Manager::OnRevealShown(const RevealShown& e) { MachineUpgradeIsOpen(e.machineNumber, e.hasUnlock); }
