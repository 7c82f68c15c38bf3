// The catalogue's states, all derived from the highest machine reached (H below).
#include "economy/EconomyEvents.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

namespace {

void SetFace(MachineValues& e, const std::string& face, bool interactable) {
    if (e.buy_Btn) {
        e.buy_Btn->interactable = interactable;
        if (auto* img = e.buy_Btn->gameObject()->GetComponent<engine::Image>()) img->sprite = face;
    }
}

// With no button bound, buttonUnlocked stands in for its state, so an unlocked row counts as
// usable.
bool ButtonUsable(const MachineValues& e) { return e.buy_Btn ? e.buy_Btn->interactable : e.buttonUnlocked; }

void SetUsable(MachineValues& e, bool usable) {
    if (e.buyButton_Group) e.buyButton_Group->alpha = usable ? 1.0f : 0.5f;
    if (e.buy_Btn) e.buy_Btn->interactable = usable;
}

}  // namespace

// Index i holds machine i + 1. With H = 10, and highestMachineIndex reached, machines 1 to 6 sell
// for gold, 7 and 8 for gems, while 9 and 10 are open but not yet for sale. Every open row goes
// back to Gold or Gems here, so a video offer has to be made again afterwards.
void Game_Manager::SetMachinesValuesPanel() {
    const int H = highestMachine;
    const int count = static_cast<int>(MachinesValues.size());
    for (int i = 0; i < count; ++i) {
        MachineValues& e = MachinesValues[i];
        if (i < H) {
            if (e.panel_Group) e.panel_Group->interactable = true;
            if (e.panel_Img) e.panel_Img->sprite = panelUnLocked;
            // The second test keeps machine 1 on sale while H is below 5, when the first test
            // passes for no row.
            e.buttonUnlocked = (i < H - 4) || i == 0;
            // Set before SetCostLevel and SetDiscountImage below, which both read it.
            e.buyState = BuyState::Gold;
            if (e.name_Txt) e.name_Txt->text = e.name;
            e.SetSprites(true);
        } else {
            if (e.panel_Group) e.panel_Group->interactable = false;
            if (e.panel_Img) e.panel_Img->sprite = panelLocked;
            e.buttonUnlocked = false;
            if (e.name_Txt) e.name_Txt->text = "??????????????";
            e.SetSprites(false);
        }
        e.SetProduction();
        if (e.buttonUnlocked) {
            SetFace(e, buttonGold, true);
            e.SetCostLevel();
        } else {
            SetFace(e, buttonLocked, false);
            if (e.buyCost_Txt) e.buyCost_Txt->text.clear();
        }
        SetDiscountImage(i, e.buttonUnlocked);
    }
    // This follows the loop because it overrides the locked button the loop has just given these
    // two rows.
    if (H >= highestMachineIndex) {
        for (int pos : {H - 3, H - 4}) {
            if (pos < 0 || pos >= count) continue;
            MachineValues& e = MachinesValues[pos];
            e.buyState = BuyState::Gems;
            SetFace(e, buttonGem, true);
            e.buttonUnlocked = true;
            e.SetCostLevel();
        }
    }
}

// Compares the purse with the costLevel that SetCostLevel stored, so the prices must be up to date
// first. A video row has no price and always counts as affordable.
void Game_Manager::SetMachinesValuesButton() {
    for (auto& e : MachinesValues) {
        if (!e.buttonUnlocked) continue;
        bool affordable = e.buyState == BuyState::Gold   ? gold >= e.costLevel
                          : e.buyState == BuyState::Gems ? gems >= e.costLevel
                                                         : true;
        bool usable = ButtonUsable(e);
        // Only changes are written.
        if (affordable && !usable) SetUsable(e, true);
        else if (!affordable && usable) SetUsable(e, false);
    }
}

void Game_Manager::SetDiscountImage(int position, bool show) {
    if (position < 0 || position >= static_cast<int>(MachinesValues.size())) return;
    MachineValues& e = MachinesValues[position];
    if (!e.discount_Img) return;
    // Hidden first, so a row that is locked, or sells for gems or a video, ends without a badge.
    e.discount_Img->gameObject()->SetActive(false);
    if (!show) return;
    std::string badge;
    // The match is exact and needs the f suffix: a float holding -0.1f does not equal the double
    // -0.1.
    if (costReductionSave == -0.1f) badge = discount_10;
    else if (costReductionSave == -0.25f) badge = discount_25;
    else if (costReductionSave == -0.45f) badge = discount_45;
    else if (costReductionSave == -0.7f) badge = discount_70;
    if (costReductionSave < 0 && e.buyState == BuyState::Gold) e.discount_Img->gameObject()->SetActive(true);
    e.discount_Img->sprite = badge;
}

void Game_Manager::CheckGetMachineForWatchAd() {
    const int H = highestMachine;
    if (H < highestMachineIndex) return;
    int pos = H - 6;
    // A low highestMachineIndex can let H through while H - 6 is still negative.
    if (pos < 0 || pos >= static_cast<int>(MachinesValues.size())) return;
    MachineValues& e = MachinesValues[pos];
    e.buyState = BuyState::Ad;
    SetFace(e, buttonAd, true);
    e.buttonUnlocked = true;
    SetUsable(e, true);
    e.SetCostLevel();
    SetDiscountImage(pos, true);
    gameObject()->scene()->events().Publish(VideoMachineOffered{true});
}

// Finds the offered row from the current H, so SetHighestMachine calls it before storing the new
// level. Going from 10 to 11, it returns index 4 to gold, and the true result lets index 5 be
// offered next.
bool Game_Manager::ResetMachineForWatchAd() {
    const int H = highestMachine;
    int pos = H - 6;
    if (H < highestMachineIndex || pos < 0 || pos >= static_cast<int>(MachinesValues.size()))
        return false;
    MachineValues& e = MachinesValues[pos];
    if (e.buyState != BuyState::Ad) return false;
    e.buyState = BuyState::Gold;
    SetFace(e, buttonGold, true);
    e.SetCostLevel();
    // Needs the gold price from the line above; until then costLevel is not this row's current
    // price.
    SetUsable(e, gold >= e.costLevel);
    SetDiscountImage(pos, true);
    gameObject()->scene()->events().Publish(VideoMachineOffered{false});
    return true;
}

// Gives the panel of the dearest machine level sold for gold: index 5, machine 6, at H = 10, and
// the first row while H is below 5.
engine::Image* Game_Manager::GetHighestGoldMachine() {
    if (MachinesValues.empty()) return nullptr;
    int pos = highestMachine - 5;
    if (highestMachine - 4 < 1) pos = 0;
    return MachinesValues[pos].panel_Img;
}
