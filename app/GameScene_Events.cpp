// Who hears each change of the game, in the order they hear it. The owners of state publish what
// changed and know no listener; the order below is fixed here, once, because within one change
// the player sees and hears the listeners' effects in this order.
#include "app/GameScene.h"
#include "economy/EconomyEvents.h"
#include "economy/Game_Manager.h"
#include "features/ExtraGiftManager.h"
#include "features/FeatureEvents.h"
#include "features/MachineAdManager.h"
#include "features/TutorialManager.h"
#include "grid/GridController.h"
#include "grid/GridEvents.h"
#include "grid/MergeAnimation.h"
#include "services/Ads_Manager.h"
#include "services/Analytics_Manager.h"
#include "services/Audio_Manager.h"
#include "services/Particles_Manager.h"
#include "trucks/TruckController.h"
#include "trucks/TruckEvents.h"
#include "ui/UiEvents.h"
#include "ui/Ui_Manager.h"

void GameScene::ConnectListeners() {
    engine::Events& on = scene_.events();
    Game_Manager* gm = game_Manager_;
    Ui_Manager* ui = ui_Manager_;
    GridController* grid = gridController_;
    TruckController* trucks = truckController_;
    MergeAnimation* reveal = mergeAnimation_;
    Audio_Manager* audio = audio_Manager_;

    // The saved state was read: the unlocks lock what lies above the highest machine, then the
    // display paints what was read.
    on.Subscribe<GameLoaded>(reveal, [reveal](const GameLoaded& e) { reveal->LockEverything(e.highestMachine); });
    on.Subscribe<&Ui_Manager::OnGameLoaded>(ui);

    // Gold: the catalogue's buttons, then the display. Gems: the display, then the catalogue.
    on.Subscribe<GoldChanged>(gm, [gm](const GoldChanged&) { gm->SetMachinesValuesButton(); });
    on.Subscribe<&Ui_Manager::OnGoldChanged>(ui);
    on.Subscribe<&Ui_Manager::OnGemsChanged>(ui);
    on.Subscribe<GemsChanged>(gm, [gm](const GemsChanged&) { gm->SetMachinesValuesButton(); });

    on.Subscribe<&Ui_Manager::OnProductionChanged>(ui);
    on.Subscribe<&Ui_Manager::OnExperienceChanged>(ui);
    // A level-up: its sound, its dialog, then the grid grows (and a waiting present may drop).
    on.Subscribe<LeveledUp>(audio, [audio](const LeveledUp&) { audio->LevelUp(); });
    on.Subscribe<&Ui_Manager::OnLeveledUp>(ui);
    on.Subscribe<LeveledUp>(grid, [grid](const LeveledUp&) { grid->SetParkingSlots(); });
    on.Subscribe<&Ui_Manager::OnHighestMachineChanged>(ui);
    on.Subscribe<&Ui_Manager::OnSelectedMachineChanged>(ui);
    on.Subscribe<&Ui_Manager::OnVideoMachineOffered>(ui);
    // The shop's speed: the trucks' speed and trails, then the display.
    on.Subscribe<SpeedBoostChanged>(trucks, [trucks](const SpeedBoostChanged&) { trucks->UpdateSpeedBoost(); });
    on.Subscribe<&Ui_Manager::OnSpeedBoostChanged>(ui);
    on.Subscribe<&Ui_Manager::OnCostReductionChanged>(ui);
    // The timed boosts: the trucks' speed and trails; the gold rain and the earnings countdown.
    on.Subscribe<SpeedBoost2XChanged>(trucks,
                                      [trucks](const SpeedBoost2XChanged&) { trucks->UpdateSpeedBoost(); });
    Particles_Manager* effects = particles_Manager_;
    on.Subscribe<EarningsBoostGranted>(effects,
                                       [effects](const EarningsBoostGranted&) { effects->PlayGoldRainParticle(); });
    on.Subscribe<EarningsBoostEnded>(effects,
                                     [effects](const EarningsBoostEnded&) { effects->StopGoldRainParticle(); });
    on.Subscribe<&Ui_Manager::OnEarningsBoostCountdown>(ui);
    // Rewarded videos: the interface remembers who asked; while the card shows the sound is
    // quiet and the card follows the video; a video watched to the end is granted.
    on.Subscribe<&Ui_Manager::OnRewardedVideoRequested>(ui);
    on.Subscribe<RewardedVideoShowing>(audio,
                                       [audio](const RewardedVideoShowing& e) { audio->MuteForVideo(e.showing); });
    on.Subscribe<&Ui_Manager::OnRewardedVideoShowing>(ui);
    on.Subscribe<&Ui_Manager::OnRewardedVideoProgress>(ui);
    on.Subscribe<RewardedVideoFinished>(ui, [ui](const RewardedVideoFinished&) { ui->RewardedCompleted(); });
    // A video granted and counted: the watch-ads quest, then analytics.
    on.Subscribe<RewardedVideoWatched>(gm, [gm](const RewardedVideoWatched&) { gm->WatchAdsDailyQuest(); });
    on.Subscribe<&Analytics_Manager::OnRewardedVideoWatched>(analytics_Manager_);
    // The quit's commit: the grid writes its waiting golden presents before the gold.
    on.Subscribe<Quitting>(grid, [grid](const Quitting&) { grid->SaveGoldenPresents(); });

    // The grid.
    on.Subscribe<&Ui_Manager::OnGridWeightChanged>(ui);
    on.Subscribe<&Ui_Manager::OnGridRestored>(ui);
    on.Subscribe<&Ui_Manager::OnMachinesMerged>(ui);
    on.Subscribe<&Ui_Manager::OnGoldenPresentsWaiting>(ui);
    on.Subscribe<&Ui_Manager::OnNoFreeCell>(ui);
    on.Subscribe<&Ui_Manager::OnTrashConfirmationAsked>(ui);
    on.Subscribe<&Ui_Manager::OnGridPressed>(ui);
    on.Subscribe<&Ui_Manager::OnRevealStarted>(ui);
    on.Subscribe<&Ui_Manager::OnRevealShown>(ui);
    // The tutorial: a present opened into a machine and a closed reveal each move it one step on
    // while it runs; a reveal hides its overlay until the next step shows it again.
    TutorialManager* tutorial = tutorialManager_;
    on.Subscribe<PresentOpened>(tutorial, [tutorial](const PresentOpened&) {
        if (tutorial->isTutorial) tutorial->NextStep();
    });
    on.Subscribe<RevealStarted>(tutorial, [tutorial](const RevealStarted&) { tutorial->EnableHole(false); });
    on.Subscribe<RevealClosed>(tutorial, [tutorial](const RevealClosed&) {
        if (tutorial->isTutorial) tutorial->NextStep();
    });

    // The quests count every merge and every machine new to the grid; the marker follows.
    on.Subscribe<MachinesMerged>(gm, [gm](const MachinesMerged&) { gm->MergeMachineDailyQuest(); });
    on.Subscribe<MachineAdded>(gm, [gm](const MachineAdded& e) { gm->MergeMachinesQuest(e.machineNumber); });
    on.Subscribe<&Ui_Manager::OnQuestProgressed>(ui);

    // The spin wheel: the dialog's counter and refill timer; the blocker while it turns, then the
    // reward dialog of the prize it stops on.
    Spin_Gui* spin = &ui->spin_Gui;
    on.Subscribe<&Spin_Gui::OnSpinsCounterChanged>(spin);
    on.Subscribe<&Spin_Gui::OnSpinRefillCountdown>(spin);
    on.Subscribe<&Ui_Manager::OnWheelSpinStarted>(ui);
    on.Subscribe<&Ui_Manager::OnWheelPrizeWon>(ui);

    // The wandering gift: a tap opens its dialog for what it holds and hides it; the dialog's close
    // starts the next delay. A machine bought pushes the video offer's check back.
    ExtraGiftManager* gift = extraGiftManager_;
    on.Subscribe<ExtraGiftTapped>(gift, [ui, gift](const ExtraGiftTapped&) {
        ui->OpenExtraGift(gift->giftType);
        gift->DisableSprite();
    });
    on.Subscribe<ExtraGiftClosed>(gift, [gift](const ExtraGiftClosed&) {
        gift->NextRandomTime();
        gift->CallNextDelay();
    });
    MachineAdManager* offer = machineAdManager_;
    on.Subscribe<MachineBought>(offer, [offer](const MachineBought&) { offer->PlayerMadeMove(); });

    // The traffic: a tap boost changes the production shown.
    on.Subscribe<TruckBoostChanged>(grid, [grid](const TruckBoostChanged&) { grid->UpdateGoldPerSec(); });
}
