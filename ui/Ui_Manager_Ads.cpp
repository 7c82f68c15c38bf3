// Rewarded videos: who asked, asking the service, and the reward of each place when a video has
// been watched to the end.
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "grid/GridController.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/Stores.h"
#include "services/Ads_Manager.h"
#include "services/Audio_Manager.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::RewardedVideoAdLogic() {
    // No video ready: dropped without a word, no retry.
    if (ads_Manager && ads_Manager->HasRewardedVideo()) ads_Manager->ShowRewardVideo();
}

void Ui_Manager::OnRewardedVideoRequested(const RewardedVideoRequested& e) { Last_AdButton = e.origin; }

void Ui_Manager::OnRewardedVideoShowing(const RewardedVideoShowing& e) {
    adVideo_Gui.thisPanel->SetActive(e.showing);
    adVideo_Gui.secondsShown = -1;
}

void Ui_Manager::OnRewardedVideoProgress(const RewardedVideoProgress& e) { adVideo_Gui.ShowAt(e.elapsed, e.length); }

void Ui_Manager::RewardedCompleted() {
    // The reward, the quest's count and the count of videos land in one commit.
    Stores::Action action;
    switch (Last_AdButton) {
        case LastPressed_AdButton::SpeedBoost2X:
            AddExtraTime();
            if (audio_Manager) audio_Manager->LevelUp();
            break;
        case LastPressed_AdButton::OfflineEarnings2X:
            earnings *= 2;
            CloseOfflineEarnings();
            if (audio_Manager) audio_Manager->LevelUp();
            break;
        case LastPressed_AdButton::ShopMachine: {
            // The catalogue entry five levels below the highest comes as a golden present.
            const int m = game_Manager->highestMachine;
            game_Manager->ResetMachineForWatchAd();
            gridController->GivePresentAdMachine(m - 6);
            if (m - 6 >= 0 && m - 6 < static_cast<int>(game_Manager->MachinesValues.size())) {
                const MachineValues& entry = game_Manager->MachinesValues[m - 6];
                OpenRewardGui(RewardGuiType::Machine, entry.name, entry.Machine_On_Sprite);
            }
            if (machineAdManager) machineAdManager->AdGiven();
            break;
        }
        case LastPressed_AdButton::Spin:
            if (spinerManager) spinerManager->RotateSpiner(true);
            break;
        case LastPressed_AdButton::ExtraGift:
            GrantExtraGift();  // as a claim for gems grants it
            break;
    }
    const int total = PlayerPrefs_Saves::LoadTotalRewardedWatched() + 1;
    PlayerPrefs_Saves::SaveTotalRewardedWatched(total);
    Stores::Flush();
    // The watch-ads quest counts it, then analytics hears "ad_watched" and the milestones.
    gameObject()->scene()->events().Publish(RewardedVideoWatched{total});
}

