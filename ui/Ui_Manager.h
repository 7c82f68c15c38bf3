// Ui_Manager owns the interface: every screen's data holder, the screen state, the heads-up
// display's setters and the dialogs. Other managers reach the interface only through it.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routines.h"
#include "ui/LayoutBuilder.h"
#include "ui/Screens.h"
#include "ui/Shop_Gui.h"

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
    Shop_Gui shop_Gui;
    Animation_Gui animation_Gui;
    Loading_Gui loading_Gui;
    MachineUpgrade_Gui machineUpgrade_Gui;
    Reward_Gui reward_Gui;
    // The screens of features that come later: present, faded and closed like the others.
    FeatureScreen_Gui timeWarp_Gui, boost_Gui, quests_Gui, offlineEarnings_Gui, spin_Gui, extraGift_Gui,
        leaderboard_Gui;

    WhichGuiIsOpen whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
    bool standingBonusesApplied = false;
    double earnings = 0;

    // Binds every holder to the widgets the layout placed.
    void BindScreens(const WidgetRegistry& registry);
    void SetWhichGuiIsOpen(WhichGuiIsOpen value) { whichGuiIsOpen = value; }

    // Start-up and the screen state.
    void CanvasInitialize();
    void Loading();
    void ApplyStandingBonuses();
    void Android_BackButton();
    void Update() override;
    // From 0.8 of its size to full over the duration, overshooting a little.
    void ScaleUpAnimation(engine::Transform& target, float duration);

    // How a screen fades in: what shows it, its inner panel, the groups that fade out and in, and
    // the state entered one frame after the fade ends. `routine` names the open routine, so that
    // opening the same screen again restarts its fade.
    struct FadedScreen {
        std::string routine;
        std::function<void(bool)> show;
        engine::Transform* innerPanel = nullptr;
        std::vector<engine::CanvasGroup*> fadeOut, fadeIn;
        WhichGuiIsOpen state = WhichGuiIsOpen::Main_Gui;
    };
    void OpenScreen(const FadedScreen& screen);
    // Closes at once: the game screen at full alpha, the screen's group at 0 (and the gold counter's
    // when it faded in with it), the screen hidden, back to Main_Gui.
    void CloseScreen(engine::CanvasGroup* screenGroup, const std::function<void()>& hide, bool goldCounter);

    // Shop.
    void SetUpMachinesShop();
    void InitShopPanels();
    void OpenMachinesPanel();
    void OpenOtherPanel();
    void OpenShop();
    void CloseShop();
    void SnapMachinesScroll(engine::RectTransform* row);
    void LinkFacebookSimple();
    void LinkTwitterSimple();
    void LinkFacebookReward();
    void LinkTwitterReward();

    // Career screen (its profile and settings come with their own feature).
    void OpenCareer();
    void CloseCareer();

    // Screens of later features: open and close only.
    void OpenFeatureScreen(FeatureScreen_Gui& screen, WhichGuiIsOpen state);
    void CloseFeatureScreen(FeatureScreen_Gui& screen);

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
    // The warning that progress can't be saved, shown while the store's last commit failed.
    void RefreshSaveProblem();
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
    void CloseMachineUpgrade();
    void OpenRewardGui(RewardGuiType kind, const std::string& suffix, const std::string& sprite = {});
    void CloseRewardGui();
    void CloseRate();

    std::unique_ptr<engine::Component> Clone() const override;

    // A control's action followed by the menu's click or back sound.
    std::function<void()> WithClick(std::function<void()> action);
    std::function<void()> WithBack(std::function<void()> action);

private:
    // The store's problem version the warning was last written for (none yet: the first step writes it).
    unsigned saveProblemShown_ = ~0u;
    FeatureScreen_Gui* ScreenFor(WhichGuiIsOpen state);
    // The one-time gems of a reward link, then its page (flag: the link's saved reward flag).
    void LinkReward(bool (*loadFlag)(), void (*saveFlag)(bool), engine::GameObject* badge, const std::string& address);
    engine::Routine AnimateGoldText(double from, double to);
    engine::Routine Loading_CR();
    engine::Routine OpenScreen_CR(FadedScreen screen);
};
