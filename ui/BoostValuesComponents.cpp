// The shop's upgrade rows: what each sells, its face (bought, for sale, locked), and buying it.
#include "ui/BoostValuesComponents.h"

#include <algorithm>
#include <charconv>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "ui/Ui_Manager.h"

namespace {
// Shortest general form of a single-precision value: "10", "-45" (printf's "%.7g").
std::string General(float v) {
    // Seven significant digits hide the tail of single-precision arithmetic. The text is cut at
    // `end` because to_chars writes no terminating zero, and 32 characters are ample for a sign,
    // seven digits, a point and an exponent.
    char buf[32];
    char* end =
        std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7).ptr;
    return std::string(buf, end);
}
}  // namespace

// Finds the widgets by child position, so reordering the template's children breaks the row
// without any message. It has to run before InitValues, which writes through these pointers.
void BoostValuesComponents::InitComponents(engine::GameObject* row) {
    tempGO = row;
    engine::GameObject* buy = row->GetChild(0);
    buy_Btn = buy->GetComponent<engine::Button>();
    buyButton_Group = buy->GetComponent<engine::CanvasGroup>();
    price_Txt = buy->GetChild(0)->GetComponent<engine::Text>();
    bonus_Txt = row->GetChild(2)->GetComponent<engine::Text>();
    info_Txt = row->GetChild(3)->GetComponent<engine::Text>();
    boostDoneGO = row->GetChild(4);
}

void BoostValuesComponents::InitValues() {
    const int id = static_cast<int>(boostID);
    // Each kind takes four consecutive ids, so the remainder gives the level within the kind: id 6
    // is a cost reduction, and 6 % 4 + 1 makes it level 3.
    boostLevel = id % 4 + 1;
    if (IsSpeed()) {
        // From here on the row works through these three pointers, so RefreshValues and
        // CheckCanBuy need no test of the kind.
        SaveLevel = &PlayerPrefs_Saves::SaveSpeedBoost;
        LoadLevel = &PlayerPrefs_Saves::LoadSpeedBoost;
        LevelValue = &PlayerPrefs_Saves::GetSpeedBoostValues;
    } else {
        SaveLevel = &PlayerPrefs_Saves::SaveCostReduction;
        LoadLevel = &PlayerPrefs_Saves::LoadCostReduction;
        LevelValue = &PlayerPrefs_Saves::GetCostReductionValues;
    }
    // The level's value in percent, in single precision: "+10%" ... "+100%", "-10%" ... "-70%".
    const std::string v = General(LevelValue(boostLevel) * 100.0f);
    if (IsSpeed()) {
        bonus_Txt->text = "+" + v + "%";
        info_Txt->text = "All  Machines\n+" + v + "%  Speed";
    } else {
        // A reduction's value is negative and brings its own minus sign, so only the speed texts
        // get a sign added.
        bonus_Txt->text = v + "%";
        info_Txt->text = "All  Machines\n" + v + "%  off";
    }
    price_Txt->text = CalculationUtility::FormatNumber(price);
    // The listener keeps a pointer to this row, so the row must stay at its address for as long as
    // the button can be pressed.
    buy_Btn->AddListener([this] { CheckCanBuy(); });
    RefreshValues();
}

void BoostValuesComponents::RefreshValues() {
    // The state comes from the save, not from what was bought on this row. With saved level 1,
    // level 1 is done, level 2 is unlocked (2 - 1 = 1) and level 3 is locked (3 - 1 = 2).
    currentLevel = LoadLevel();
    // Unlocked: the next level of its kind, or one already owned.
    boostUnlocked = boostLevel - currentLevel < 2;
    boostDone = currentLevel >= boostLevel;
    SetComponents(boostDone, boostUnlocked);
}

// `done` is tested before `unlocked` because an owned level counts as unlocked too; hiding the
// button is what withdraws its offer.
void BoostValuesComponents::SetComponents(bool done, bool unlocked) {
    boostDoneGO->SetActive(done);
    buy_Btn->gameObject()->SetActive(!done);
    auto* face = buy_Btn->gameObject()->GetComponent<engine::Image>();
    if (done) {
        price_Txt->text.clear();
    } else if (unlocked) {
        if (face && game_Manager) face->sprite = game_Manager->buttonGold;
        // The price is written again because an earlier pass for a locked row may have cleared it.
        price_Txt->text = CalculationUtility::FormatNumber(price);
    } else {
        if (face && game_Manager) face->sprite = game_Manager->buttonLocked;
        price_Txt->text.clear();
    }
}

// Relies on `boostUnlocked` from the last RefreshValues. With too little gold nothing is bought
// and nothing is logged.
void BoostValuesComponents::CheckCanBuy() {
    if (!boostUnlocked) {
        engine::Log::Info("Buy Previous Boost");
    } else if (game_Manager && game_Manager->gold >= price) {
        // The gold, the level and the re-priced quick buy land together.
        Stores::Action action;
        game_Manager->AddGold(-price);
        game_Manager->SaveGold();
        SaveLevel(boostLevel);
        Stores::Flush();
        // The level must be saved by now: a row's state is derived from the saved level, and this
        // method sets none of it itself.
        ui_Manager->shop_Gui.RefreshBoostsValues();
        // The speed bonus becomes the saved level's alone, dropping any extra given in this run.
        game_Manager->SetSpeedBoost(0);
        // Read back from the save and not taken from this row, which may be a speed row; its own
        // level would then be the wrong one to use.
        game_Manager->SetCostReductionSave(
            PlayerPrefs_Saves::GetCostReductionValues(PlayerPrefs_Saves::LoadCostReduction()));
        // The clamp keeps a stored machine number outside 1..kLevels from reaching the selection.
        game_Manager->SetSelectedMachine(
            std::clamp(PlayerPrefs_Settings::LoadMainMachine(), 1, CalculationUtility::kLevels));
        game_Manager->SetMachinesValuesPanel();
        game_Manager->SetMachinesValuesButton();
        ui_Manager->shop_Gui.SetBoostsValuesButton(game_Manager->gold);
    }
    // The click sounds for every press, whether it bought something or was refused.
    if (audio_Manager) audio_Manager->MenuClick();
}
