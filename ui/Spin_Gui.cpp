/*
 * Shows the spin dialog's state and passes spins on to the wheel's manager. Bind finds the widgets
 * first, because InitValues and the two event handlers write to them without checking. InitValues
 * then builds the sectors from the manager's table and hands it the wheel's transform. After that,
 * the counter and countdown events keep the texts and the video button current.
 */
#include "ui/Spin_Gui.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "features/SpinerManager.h"
#include "ui/LayoutBuilder.h"

using engine::Button;
using engine::Image;
using engine::Text;

void Spin_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    spinPanel = r.Object("Spin_Gui.spinPanel");
    innerPanel = &spinPanel->transform();
    watchAds_Btn = r.Get<Button>("Spin_Gui.watchAds_Btn");
    gems_Btn = r.Get<Button>("Spin_Gui.gems_Btn");
    infoAd_Txt = r.Get<Text>("Spin_Gui.infoAd_Txt");
    infoAdTime_Txt = r.Get<Text>("Spin_Gui.infoAdTime_Txt");
    price_Txt = r.Get<Text>("Spin_Gui.price_Txt");
    wheel_Img = r.Get<Image>("Spin_Gui.wheel_Img");
    sector = r.Object("Spin_Gui.sector");
}

// Both wraps share the gold picture, so only their labels, 4h and 24h, tell them apart on the
// wheel.
const char* Spin_Gui::GiftSprite(SpinerGift gift) {
    switch (gift) {
        case SpinerGift::GOLDEN_BOX: return "present_golden";
        case SpinerGift::EARNINGS_BOOST: return "icon_earnings";
        case SpinerGift::SPEED_BOOST: return "icon_speed";
        case SpinerGift::GEMS: return "icon_gem";
        case SpinerGift::SMALL_WRAP:
        case SpinerGift::BIG_WRAP: return "icon_gold";
    }
    return "unknown";
}

// The texts are fixed per kind of gift and take no amount from the table, so a prize whose size
// changes needs its label changed here too.
const char* Spin_Gui::GiftLabel(SpinerGift gift) {
    switch (gift) {
        case SpinerGift::GOLDEN_BOX: return "x4";
        case SpinerGift::EARNINGS_BOOST: return "60s";
        case SpinerGift::SPEED_BOOST: return "120s";
        case SpinerGift::GEMS: return "20";
        case SpinerGift::SMALL_WRAP: return "4h";
        case SpinerGift::BIG_WRAP: return "24h";
    }
    return "";
}

// Each call adds a full set of sectors without removing earlier ones, so it must run only once.
void Spin_Gui::InitValues() {
    if (!spinerManager) return;
    costGems = spinerManager->costGems;
    price_Txt->text = std::to_string(costGems);
    watchAds_Btn->interactable = true;

    // The wheel as its table says: as many equal sectors as rows, clockwise from the pointer in the
    // table's order, each picture turned to stand in its sector.
    const auto& table = spinerManager->customSpinerPos;
    // The picture's name carries the row count, so a table of another length needs a wheel picture
    // of its own.
    wheel_Img->sprite = "spin_wheel_" + std::to_string(table.size());
    engine::Scene& scene = *wheel_Img->gameObject()->scene();
    // An empty table would otherwise divide by zero. With 8 rows the width is 45 degrees, and row
    // 2 is turned by -90.
    const float width = table.empty() ? 0 : 360.0f / static_cast<float>(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        // Parented to the wheel's picture, so the sectors turn with it.
        engine::GameObject* s = scene.Instantiate(*sector, wheel_Img->gameObject());
        s->name = "Spin_Gui.sector_" + std::to_string(i);
        s->transform().SetLocalRotationZ(-width * static_cast<float>(i));
        if (engine::GameObject* icon = s->GetChild(0)) icon->GetComponent<Image>()->sprite = GiftSprite(table[i].spinerGift);
        if (engine::GameObject* label = s->GetChild(1)) label->GetComponent<Text>()->text = GiftLabel(table[i].spinerGift);
        s->SetActive(true);
        sectors.push_back(s);
    }
    spinerManager->spiner = &wheel_Img->gameObject()->transform();
    // The counter and, while spins are missing, the refill timer.
    spinerManager->InitValues();
}

void Spin_Gui::RotateSpiner(bool isAd) {
    if (spinerManager) spinerManager->RotateSpiner(isAd);
}

void Spin_Gui::OnSpinsCounterChanged(const SpinsCounterChanged& e) {
    infoAd_Txt->text = std::to_string(e.spins) + "/" + std::to_string(e.perPeriod);
    // Only the video button follows the counter; the gems button is left as it is.
    watchAds_Btn->interactable = e.spins > 0;
}

void Spin_Gui::OnSpinRefillCountdown(const SpinRefillCountdown& e) {
    // At zero or below the line is emptied.
    infoAdTime_Txt->text = e.secondsLeft > 0 ? "Reset In : " + TimeText(e.secondsLeft) : std::string();
}

// Hours don't wrap into days: 3725 gives "1:02:05" and 90000 gives "25:00:00".
std::string Spin_Gui::TimeText(std::int64_t seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}
