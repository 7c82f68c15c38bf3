// The heads-up display: setters that the interface's listeners call when the game state, the grid
// and the boosts change.
#include <cmath>
#include <cstdio>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Widgets.h"
#include "persistence/Stores.h"
#include "ui/Ui_Manager.h"

namespace {

// Shortest general form of a single-precision value (at most 7 significant digits).
std::string ShortFloat(float v) {
    char buf[32];
    // Seven digits drop the tail a float shows once widened to double: 12.3f prints as 12.3, not
    // 12.3000002, and 50 prints without decimals.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

}  // namespace

void Ui_Manager::SetGoldText(std::array<double, 2> oldAndNew) {
    gameObject()->scene()->routines().Start(this, "AnimateGoldText", AnimateGoldText(oldAndNew[0], oldAndNew[1]));
}

engine::Routine Ui_Manager::AnimateGoldText(double from, double to) {
    engine::Scene& scene = *gameObject()->scene();
    engine::Text* text = game_Gui.gold_Txt;
    engine::Transform& tr = text->gameObject()->transform();
    // A shake cut off midway would leave the label at an odd size, so the scale is reset before
    // the new one starts.
    scene.tweens().KillTarget(&tr);
    tr.SetLocalScale({1, 1, 1});
    scene.tweens()
        .ShakeScale(tr, 0.1f, {0.15f, 0.3f, 0}, 5, 90)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([&tr] { tr.SetLocalScale({1, 1, 1}); });

    // Each pass advances by one frame's time but waits two frames: about 0.4 s in all.
    float t = 0;
    // At 60 frames a second each pass adds about 0.083, so the count takes some 12 passes of two
    // frames.
    while (t < 1) {
        t += scene.time().deltaTime() / 0.2f;
        text->text = CalculationUtility::FormatNumber(from + (to - from) * t);
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
    }
    // The last pass can carry t past 1: counting from 100 to 200, t = 1.05 gives 205. This line
    // settles the label on the exact amount.
    text->text = CalculationUtility::FormatNumber(to);
}

void Ui_Manager::SetProductionText(double perSecond) {
    game_Gui.production_Txt->text = CalculationUtility::FormatNumber(perSecond) + "/sec";
}

// The boost is a fraction: 0.5 shows "+50%". Zero or less hides the panel and leaves its text as
// it was.
void Ui_Manager::SetBoostPanel(float boost) {
    bool show = boost > 0;
    game_Gui.boostPanel->SetActive(show);
    if (show) game_Gui.boost_Txt->text = "+" + ShortFloat(boost * 100.0f) + "%";
}

// A discount is a negative fraction and brings its own minus sign: -0.25 shows "-25%".
void Ui_Manager::SetDiscountPanel(float discount) {
    bool show = discount < 0;
    game_Gui.discountPanel->SetActive(show);
    if (show) game_Gui.discount_Txt->text = ShortFloat(discount * 100.0f) + "%";
}

void Ui_Manager::SetEarningsPanel(int seconds) {
    bool show = seconds >= 0;
    game_Gui.earningsPanel->SetActive(show);
    if (!show) return;
    char buf[32];
    // Minutes are not carried into hours: 75 seconds show as 1:15 and 3725 as 62:05.
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    game_Gui.earnings_Txt->text = buf;
}

void Ui_Manager::SetGoldenPresentsPanel(int presents) {
    bool show = presents > 0;
    game_Gui.goldenPresentsPanel->SetActive(show);
    if (show) game_Gui.goldenPresents_Txt->text = "x" + std::to_string(presents);
}

void Ui_Manager::SetLevelText(int level) {
    main_Gui.level_Txt->text = std::to_string(level);
    career_Gui.level_Txt->text = std::to_string(level);
}

void Ui_Manager::SetNameText(const std::string& name) {
    main_Gui.name_Txt->text = name;
    career_Gui.name_Txt->text = name;
    // The edit field starts from the current name, and filling it from code does not count as
    // typing, so its listeners are not called.
    career_Gui.enterName_ITxt->SetTextWithoutNotify(name);
}

// The bar is the share of the level's cost already earned: 30 of 120 fills a quarter. The division
// is done in double and only the ratio is narrowed to float.
void Ui_Manager::SetBackgroundInfoFilledImage(double experience, int level) {
    main_Gui.backgroundInfoFilled_Img->fillAmount =
        static_cast<float>(experience / CalculationUtility::PlayerCostLevel(level));
}

void Ui_Manager::SetBuyMachineImage(const std::string& sprite) { main_Gui.buyMachine_Img->sprite = sprite; }

void Ui_Manager::SetBuyMachineText(double price) {
    main_Gui.buyMachine_Txt->text = CalculationUtility::FormatNumber(price);
}

// Gold equal to the price is enough. The group's interactable flag doubles as the memory of the
// last answer, so it and the transparency must change together; setting the flag elsewhere would
// leave the button with the wrong look.
void Ui_Manager::CanBuyMachine() {
    bool canPay = game_Manager->gold >= game_Manager->selectedCost;
    engine::CanvasGroup* group = main_Gui.buyMachineGroup;
    // Written only when the answer changes.
    if (canPay && !group->interactable) {
        group->interactable = true;
        group->alpha = 1;
    } else if (!canPay && group->interactable) {
        group->interactable = false;
        group->alpha = 0.6f;
    }
}

void Ui_Manager::SetConsumablesGoldText(double gold) {
    consumables_Gui.gold_Txt->text = CalculationUtility::FormatNumber(gold);
}

void Ui_Manager::RefreshSaveProblem() {
    // The version is noted even when the scene has no panel to show the problem in.
    saveProblemShown_ = Stores::SaveProblemVersion();
    const std::string& problem = Stores::SaveProblem();
    if (!main_Gui.saveProblemPanel) return;
    main_Gui.saveProblemPanel->SetActive(!problem.empty());
    if (!problem.empty()) main_Gui.saveProblem_Txt->text = "Progress can't be saved: " + problem;
}

void Ui_Manager::SetConsumablesGemsText(double gems) {
    char buf[48];
    // Gems are written out as a whole number, without FormatNumber. The size limit cuts a text of
    // more than 47 characters instead of writing past the buffer.
    std::snprintf(buf, sizeof buf, "%.0f", gems);
    consumables_Gui.gems_Txt->text = buf;
}
