// Ui_Manager owns the interface: every screen's data holder, the screen state, the heads-up
// display's setters and the dialogs. Other managers reach the interface only through it.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "ui/LayoutBuilder.h"
#include "ui/Screens.h"

class Game_Manager;
class GridController;
class Audio_Manager;
class MergeAnimation;

class Ui_Manager : public engine::Component {
public:
    Game_Manager* game_Manager = nullptr;
    GridController* gridController = nullptr;
    Audio_Manager* audio_Manager = nullptr;
    MergeAnimation* mergeAnimation = nullptr;

    Main_Gui main_Gui;
    Game_Gui game_Gui;
    Consumables_Gui consumables_Gui;
    Career_Gui career_Gui;
    LevelUp_Gui levelUp_Gui;
    Rate_Gui rate_Gui;
    Alert_Gui alert_Gui;

    WhichGuiIsOpen whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
    bool standingBonusesApplied = false;
    double earnings = 0;

    // Binds every holder to the widgets the layout placed.
    void BindScreens(const WidgetRegistry& registry);
    void SetWhichGuiIsOpen(WhichGuiIsOpen value) { whichGuiIsOpen = value; }

    // Heads-up display.
    void SetGoldText(std::array<double, 2> oldAndNew);
    void SetProductionText(double perSecond);
    void SetBoostPanel(float boost);
    void SetDiscountPanel(float discount);
    void SetEarningsPanel(int seconds);
    void SetGoldenPresentsPanel(int presents);
    void SetLevelText(int level);
    void SetNameText(const std::string& name);
    void SetBackgroundInfoFilledImage(double experience, int level);
    void SetBuyMachineImage(const std::string& sprite);
    void SetBuyMachineText(double price);
    void CanBuyMachine();
    void SetConsumablesGoldText(double gold);
    void SetConsumablesGemsText(double gems);
    // Screens that follow production: refreshed when it changes (nothing while they are closed).
    void SetTimeWarpsRewardTexts(bool force);
    void RefreshBoostButtons(double gold, int gems);
    void ShowShopMarker(bool show);

    // Dialogs.
    void OpenLevelUp(int level);
    void LevelUpIsOpen();
    void CloseLevelUp();
    void OpenRate(int highestLevel);

    // The grid's notices and the next-machine display.
    void BindGridButtons();
    void OpenAlert();
    bool AlertIsOpen() const;
    void ForceCloseAlert();
    void RefreshNextDrillBar();
    void RefreshNextDrillImages();
    // The new-machine dialog of a reveal: opened empty, then shown with the new machine.
    void OpenMachineUpgrade();
    void MachineUpgradeIsOpen(int machineNumber, bool hasUnlock);

    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::Routine AnimateGoldText(double from, double to);
};
