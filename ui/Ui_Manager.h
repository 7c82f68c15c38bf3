// Ui_Manager owns the interface: every screen's data holder, the screen state, the heads-up
// display's setters and the dialogs. No other manager reaches the interface: it listens to the
// changes they publish (the On... handlers below).
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "economy/EconomyEvents.h"
#include "engine/Component.h"
#include "engine/Routines.h"
#include "grid/GridEvents.h"
#include "services/AdsEvents.h"
#include "ui/AdRewards.h"
#include "ui/AdVideo_Gui.h"
#include "ui/LayoutBuilder.h"
#include "ui/Boost_Gui.h"
#include "ui/ExtraGift_Gui.h"
#include "ui/Screens.h"
#include "ui/OfflineEarnings_Gui.h"
#include "ui/Quests_Gui.h"
#include "ui/Shop_Gui.h"
#include "ui/Spin_Gui.h"
#include "ui/Leaderboard_Gui.h"

namespace content {
class Node;
}  // namespace content
class Game_Manager;
class GridController;
class Audio_Manager;
class MergeAnimation;
class Ads_Manager;
class PackagesManager;
class TutorialManager;
class LeaberboardPopulator;
class Particles_Manager;

class Ui_Manager : public engine::Component {
public:
    Game_Manager* game_Manager = nullptr;
    GridController* gridController = nullptr;
    Audio_Manager* audio_Manager = nullptr;
    MergeAnimation* mergeAnimation = nullptr;
    Ads_Manager* ads_Manager = nullptr;
    TutorialManager* tutorialManager = nullptr;  // the first run's guide
    PackagesManager* packagesManager = nullptr;  // the store's rating page
    // The experience flying to the level bar, which may still open the level-up dialog.
    Particles_Manager* particles_Manager = nullptr;
    // The side features' rewards for a video, set when those features are in the scene.
    SpinerAdReward* spinerManager = nullptr;
    ExtraGiftAdReward* extraGiftManager = nullptr;
    MachineAdReward* machineAdManager = nullptr;
    // The generated ranking the leaderboard screen shows.
    LeaberboardPopulator* leaberboardPopulator = nullptr;

    Main_Gui main_Gui;
    Game_Gui game_Gui;
    Consumables_Gui consumables_Gui;
    Career_Gui career_Gui;
    LevelUp_Gui levelUp_Gui;
    Rate_Gui rate_Gui;
    TrashConfirm_Gui trashConfirm_Gui;
    Alert_Gui alert_Gui;
    Shop_Gui shop_Gui;
    Animation_Gui animation_Gui;
    Loading_Gui loading_Gui;
    MachineUpgrade_Gui machineUpgrade_Gui;
    Reward_Gui reward_Gui;
    AdVideo_Gui adVideo_Gui;
    // The screens of features that come later: present, faded and closed like the others.
    Leaderboard_Gui leaderboard_Gui;
    ExtraGift_Gui extraGift_Gui;
    Spin_Gui spin_Gui;
    Quests_Gui quests_Gui;
    Boost_Gui boost_Gui;
    TimeWarp_Gui timeWarp_Gui;
    OfflineEarnings_Gui offlineEarnings_Gui;

    // What the standing bonuses grant: two boosts while the game runs, and each day's gift.
    struct StandingBonuses {
        float offlineEarningsBoost = 0.2f;
        float speedBoost = 0.5f;
        int presentsPerDay = 5;   // golden presents
        int gemsPerDay = 10;
        int maxDaysAtOnce = 10000;  // the most days one start pays, however long the player was away
    };
    StandingBonuses standingBonuses;

    WhichGuiIsOpen whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
    bool standingBonusesApplied = false;
    double earnings = 0;

    // This manager's part of tuning.json (Game_Gui, Loading_Gui, LevelUp_Gui's rewards, the
    // standing bonuses); throws ContentError naming the file and the field, and changes nothing then.
    void Load(const content::Node& tuning);
    // Binds every holder to the widgets the layout placed.
    void BindScreens(const WidgetRegistry& registry);
    void SetWhichGuiIsOpen(WhichGuiIsOpen value) { whichGuiIsOpen = value; }

    // What the back key does in a state.
    enum class BackKey {
        Ignored,  // nothing, not even the sound: a screen is opening
        Stays,    // the back sound only
        Closes,   // the state's close, then the back sound
    };
    // One row per screen state, in the order of WhichGuiIsOpen: everything the manager knows
    // about a screen. The state's name, the bindings, the loading screen, the glows, the gold
    // counter and the back key all follow from this table (Ui_Manager_Screens.cpp); adding a
    // screen is adding its row.
    struct Screen {
        WhichGuiIsOpen state;
        const char* name;  // "Shop_Gui"; without "_Gui" it names the open routine ("OpenShop_CR")
        // The faded screen's holder, bound by the name with "_Gui" ("ExtraGift_Gui"); none for
        // states that are not a screen fading in.
        Screen_Gui& (*holder)(Ui_Manager&) = nullptr;
        engine::Button* Main_Gui::*opener = nullptr;    // the game-screen button opening it (click)
        engine::GameObject* Main_Gui::*glow = nullptr;  // the attention glow its opening hides
        bool goldCounter = false;    // the gold counter fades in with it, and goes when it closes
        bool coversButtons = false;  // the game screen's buttons fade out too, and come back at close
        bool behindLoading = false;  // waits, transparent, behind the loading screen
        // Its own open and close operations, when it has more to do than fade in and close at
        // once (FadeInScreen, CloseScreenAtOnce); the close is what the back key calls.
        void (Ui_Manager::*open)() = nullptr;
        void (Ui_Manager::*close)() = nullptr;
        BackKey back = BackKey::Stays;
    };
    static std::span<const Screen> Screens();
    static const Screen& ScreenOf(WhichGuiIsOpen state);
    // The first part of its widgets' names: "Shop_Gui", "ExtraGift_Gui".
    static std::string HolderName(const Screen& screen);

    // Start-up and the screen state.
    void CanvasInitialize();
    void Loading();
    void ApplyStandingBonuses();
    void Android_BackButton();
    void Update() override;
    // From 0.8 of its size to full over the duration, overshooting a little.
    void ScaleUpAnimation(engine::Transform& target, float duration);

    // A screen of the table through its own operation, or else the common one below.
    void OpenScreen(WhichGuiIsOpen screen);
    void CloseScreen(WhichGuiIsOpen screen);
    // The common way in: its glow hidden, then it fades in while the game screen fades out, and
    // the state follows one frame after the fade. Opening it again restarts the fade.
    void FadeInScreen(WhichGuiIsOpen screen);
    // The common way out, at once: the game screen at full alpha, the screen's group at 0 (and
    // the gold counter's when it faded in with it), the screen hidden, back to Main_Gui.
    void CloseScreenAtOnce(WhichGuiIsOpen screen);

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

    // Career screen (Ui_Manager_Career.cpp): two tabs, the name panel over them, the sound and
    // music switches, and the rating page of the build's store (also the rate dialog's).
    void BindCareerControls();
    void OpenCareer();
    void CloseCareer();
    void SetCareerProductionText();
    void SetCareerTotalGoldText();
    void InitCareerPanels();
    void OpenProfilePanel();
    void OpenSettingsPanel();
    void OpenChaneNamePanel();
    // The name panel over the career screen: back to the career screen.
    void CloseChaneNamePanel();
    void ConfirmName();
    void InitToggles();
    void HandleSound(bool on);
    void HandleMusic(bool on);
    void Rate();

    // The settings tab's conveniences (Ui_Manager_Settings.cpp): how amounts are written, larger
    // text, the question before a trash, and the save file. Each switch is saved as it changes.
    void BindSettingsControls();
    // The saved settings applied, and shown on their switches, before the switches listen.
    void InitSettings();
    void HandleNumberNotation(bool scientific);
    void HandleLargerText(bool on);
    void HandleConfirmTrash(bool on);
    // Every amount on screen written again, in the notation of now.
    void RefreshAmounts();
    // The save file to or from the path typed (empty: the data folder); the answer, where it went
    // or why nothing changed, is shown under the buttons.
    void ExportSave();
    void ImportSave();
    // What the save file's buttons do, set by the scene that owns the save folder: each returns
    // the answer to show.
    std::function<std::string(const std::string& path)> exportSave, importSave;
    // The trash's question, and its two answers.
    void OnTrashConfirmationAsked(const TrashConfirmationAsked& e);
    void ConfirmTrash();
    void KeepMachine();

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
    // The rate dialog waits until no dialog is open (nor an experience on its way to a level-up),
    // then shows once; its flag is written as it shows.
    void OpenRate(int highestLevel);
    bool RateWaiting() const { return rateWaiting_; }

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

    // Rewarded videos. The place that asks sets Last_AdButton first; the reward of that place is
    // granted when the video is watched to the end (RewardedCompleted, subscribed by the scene).
    LastPressed_AdButton Last_AdButton = LastPressed_AdButton::SpeedBoost2X;
    // Shows a video when one is ready; otherwise nothing at all.
    void RewardedVideoAdLogic();
    void RewardedCompleted();
    void OnRewardedVideoRequested(const RewardedVideoRequested& e);
    // The video card, above every screen while a video shows.
    void OnRewardedVideoShowing(const RewardedVideoShowing& e);
    void OnRewardedVideoProgress(const RewardedVideoProgress& e);
    // This game shows no other ads: these do nothing.
    void CacheAds() {}
    void ShowBanner() {}
    void HideBanner() {}
    // The speed-boost dialog's extra time (Ui_Manager_Boost.cpp), and the offline-earnings dialog's
    // way out that pays `earnings` (Ui_Manager_Offline.cpp).
    void AddExtraTime();
    void CloseOfflineEarnings();

    // The speed-boost dialog (Ui_Manager_Boost.cpp): its offers, its countdown stepped each frame
    // while the boost runs, and the earnings boost's countdown on the heads-up display.
    void BindBoostControls();
    void OpenBoost();
    void CloseBoost();
    void OnEarningsBoostCountdown(const EarningsBoostCountdown& e);

    // Offline earnings and time warps (Ui_Manager_Offline.cpp). The offline-earnings dialog opens
    // once after loading when the player was away long enough, holds its amount in `earnings`
    // and pays it on every way out, once.
    void BindOfflineControls();
    void OpenOfflineEarnings();
    void CheckCanAddExtraOfflineEarnings(BoostButtonPressed button);
    void OpenTimeWarp();
    void CloseTimeWarp();
    // Pays a warp's production and spends its gems; too few gems changes nothing.
    void ClaimTimeWarp(TimeWarp warp);

    // The quests dialog (Ui_Manager_Quests.cpp): its rows refreshed as it opens, and the marker
    // on the quests button after every quest's count.
    void OpenQuests();
    void CloseQuests();
    void OnQuestProgressed(const QuestProgressed& e);

    // The spin dialog (Ui_Manager_Spin.cpp): a spin for a video or for gems, the blocker while
    // the wheel turns, and the reward dialog of its prize.
    void BindSpinControls();
    void OpenSpin();
    void CloseSpin();
    void CheckCanSpin(BoostButtonPressed button);
    void OnWheelSpinStarted(const WheelSpinStarted& e);
    void OnWheelPrizeWon(const WheelPrizeWon& e);

    // The leaderboard screen (Ui_Manager_Leaderboard.cpp): its rows built once, filled from the
    // ranking at start and at every opening, the player's panel and rank, and the list scrolled
    // to the player's row.
    void InitializeLeaderboard();
    void SetUpLeaderboard();
    void SetLeaderBoardPlayer();
    void ScrollLeaderboardToPlayer();
    void OpenLeaderboard();
    void CloseLeaderboard();

    // The extra gift's dialog (Ui_Manager_ExtraGift.cpp): opened by a tap on the wandering gift,
    // claimed for a video or gems; every way out starts the next gift's delay (ExtraGiftClosed).
    void BindExtraGiftControls();
    void OpenExtraGift(ExtraGift giftType);
    void CloseExtraGift();
    void CheckCanAddExtraGift(BoostButtonPressed button);
    // The gift's content, the claim counted, the dialog closed: for gems and for a watched video.
    void GrantExtraGift();

    // What the interface does when the game changes; the scene subscribes them, in its order.
    void OnGameLoaded(const GameLoaded& e);
    void OnGoldChanged(const GoldChanged& e);
    void OnGemsChanged(const GemsChanged& e);
    void OnProductionChanged(const ProductionChanged& e);
    void OnExperienceChanged(const ExperienceChanged& e);
    void OnLeveledUp(const LeveledUp& e);
    void OnHighestMachineChanged(const HighestMachineChanged& e);
    void OnSelectedMachineChanged(const SelectedMachineChanged& e);
    void OnVideoMachineOffered(const VideoMachineOffered& e);
    void OnSpeedBoostChanged(const SpeedBoostChanged& e);
    void OnCostReductionChanged(const CostReductionChanged& e);
    void OnGridWeightChanged(const GridWeightChanged& e);
    void OnGridRestored(const GridRestored& e);
    void OnMachinesMerged(const MachinesMerged& e);
    void OnGoldenPresentsWaiting(const GoldenPresentsWaiting& e);
    void OnNoFreeCell(const NoFreeCell& e);
    void OnGridPressed(const GridPressed& e);
    void OnRevealStarted(const RevealStarted& e);
    void OnRevealShown(const RevealShown& e);

    std::unique_ptr<engine::Component> Clone() const override;

    // A control's action followed by the menu's click or back sound.
    std::function<void()> WithClick(std::function<void()> action);
    std::function<void()> WithBack(std::function<void()> action);

private:
    // The store's problem version the warning was last written for (none yet: the first step writes it).
    unsigned saveProblemShown_ = ~0u;
    bool rateWaiting_ = false;
    bool DialogOpen() const;
    void ShowRate();
    Screen_Gui* ScreenFor(WhichGuiIsOpen state);
    // The one-time gems of a reward link, then its page (flag: the link's saved reward flag).
    void LinkReward(bool (*loadFlag)(), void (*saveFlag)(bool), engine::GameObject* badge, const std::string& address);
    engine::Routine AnimateGoldText(double from, double to);
    engine::Routine Loading_CR();
    engine::Routine OpenScreen_CR(WhichGuiIsOpen screen);
};
