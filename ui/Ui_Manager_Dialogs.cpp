// The level-up dialog.
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "grid/GridController.h"
#include "persistence/Stores.h"
#include "ui/Ui_Manager.h"

// Shows the level-up dialog, keeps its button from reacting while it animates in, and pays the
// level's gems when it closes. Opening moves whichGuiIsOpen to Between and blocks the background
// button; a delayed call to LevelUpIsOpen then sets LevelUp_Gui and unblocks it. Closing hides the
// panel, goes back to Main_Gui and then adds the gems. The reward is looked up twice, at opening
// for the text and at closing for the payment, the second time by game_Manager->playerLevel.
void Ui_Manager::OpenLevelUp(int level) {
    engine::Scene& scene = *gameObject()->scene();
    auto& tweens = scene.tweens();
    LevelUp_Gui& d = levelUp_Gui;

    whichGuiIsOpen = WhichGuiIsOpen::Between;
    d.background_Btn->interactable = false;  // visible, but it does not react yet
    d.levelText->text = std::to_string(level);
    d.thisPanel->SetActive(true);

    d.levelRect->SetLocalScale({0, 0, 0});
    tweens.Scale(*d.levelRect, {1, 1, 1}, 0.5f).SetEase(engine::Ease::OutBack);
    // Only levels up to 12 fade this picture in; above that it stays transparent.
    d.newParkingImg->color.a = 0;

    // The gems the closing pays, said at once; the new slots fade in with their picture.
    const auto reward = d.ClaimReward(level);
    const bool gems = reward && reward->rewardType == RewardType::Gems && reward->rewardValue > 0;
    d.gems_Txt->gameObject()->SetActive(gems);
    d.gems_Icon->SetActive(gems);
    if (gems) d.gems_Txt->text = "+" + std::to_string(reward->rewardValue) + " gems";
    const int slots = GridController::ParkingSlotsAt(level) - GridController::ParkingSlotsAt(level - 1);
    d.newParking_Txt->gameObject()->SetActive(level <= 12 && slots > 0);
    d.newParking_Txt->text = "+" + std::to_string(slots) + (slots == 1 ? " parking slot" : " parking slots");
    d.newParking_Txt->color.a = 0;

    float ready = 0;
    if (level <= 12) {
        tweens.Fade(d.newParkingImg, d.newParkingImg->color.a, 1, 0.5f).SetDelay(0.5f);
        tweens.Fade(d.newParking_Txt, d.newParking_Txt->color.a, 1, 0.5f).SetDelay(0.5f);
        // The start is set by hand because the fill waits a second: level 6 rests at 5/15, then
        // grows to 6/15, and the dialog already reacts while it grows.
        d.barImage->fillAmount = (level - 1) / 15.0f;
        tweens.Fill(d.barImage, d.barImage->fillAmount, level / 15.0f, 0.5f).SetDelay(1.0f);
        ready = 1.0f;
    } else if (level <= 15) {
        d.barImage->fillAmount = (level - 1) / 15.0f;
        tweens.Fill(d.barImage, d.barImage->fillAmount, level / 15.0f, 0.5f).SetDelay(0.5f);
        ready = 0.5f;
    } else {
        d.barImage->fillAmount = 1;
    }
    // A delay of 0 resumes on the next step.
    scene.routines().Invoke(this, ready, [this] { LevelUpIsOpen(); }, "LevelUpIsOpen");
}

void Ui_Manager::LevelUpIsOpen() {
    whichGuiIsOpen = WhichGuiIsOpen::LevelUp_Gui;
    levelUp_Gui.background_Btn->interactable = true;
}

void Ui_Manager::CloseLevelUp() {
    levelUp_Gui.thisPanel->SetActive(false);
    whichGuiIsOpen = WhichGuiIsOpen::Main_Gui;
    Stores::Action action;
    auto row = levelUp_Gui.ClaimReward(game_Manager->playerLevel);
    // A row of another type, or no row, adds nothing.
    if (row && row->rewardType == RewardType::Gems) game_Manager->AddGems(row->rewardValue);
}
