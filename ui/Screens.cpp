#include "ui/Screens.h"

#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::Text;

void Main_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Main_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Main_Gui.thisPanel");
    name_Txt = r.Get<Text>("Main_Gui.name_Txt");
    level_Txt = r.Get<Text>("Main_Gui.level_Txt");
    backgroundInfoFilled_Img = r.Get<Image>("Main_Gui.backgroundInfoFilled_Img");
    buyMachine_Btn = r.Get<Button>("Main_Gui.buyMachine_Btn");
    buyMachineGroup = r.Get<CanvasGroup>("Main_Gui.buyMachine_Btn");
    buyMachine_Img = r.Get<Image>("Main_Gui.buyMachine_Img");
    buyMachine_Txt = r.Get<Text>("Main_Gui.buyMachine_Txt");
}

void Game_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Game_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Game_Gui.thisPanel");
    gold_Txt = r.Get<Text>("Game_Gui.gold_Txt");
    production_Txt = r.Get<Text>("Game_Gui.production_Txt");
    boostPanel = r.Object("Game_Gui.boostPanel");
    boost_Txt = r.Get<Text>("Game_Gui.boost_Txt");
    discountPanel = r.Object("Game_Gui.discountPanel");
    discount_Txt = r.Get<Text>("Game_Gui.discount_Txt");
    earningsPanel = r.Object("Game_Gui.earningsPanel");
    earnings_Txt = r.Get<Text>("Game_Gui.earnings_Txt");
    goldenPresentsPanel = r.Object("Game_Gui.goldenPresentsPanel");
    goldenPresents_Txt = r.Get<Text>("Game_Gui.goldenPresents_Txt");
    currentDrill_Img = r.Get<Image>("Game_Gui.currentDrill_Img");
    nextDrill_Img = r.Get<Image>("Game_Gui.nextDrill_Img");
    nextDrillBar_Img = r.Get<Image>("Game_Gui.nextDrillBar_Img");
    nextDrillBar_Txt = r.Get<Text>("Game_Gui.nextDrillBar_Txt");
}

void Consumables_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Consumables_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Consumables_Gui.thisPanel");
    goldGroup = r.Get<CanvasGroup>("Consumables_Gui.goldGroup");
    gold_Txt = r.Get<Text>("Consumables_Gui.gold_Txt");
    gems_Txt = r.Get<Text>("Consumables_Gui.gems_Txt");
    gems_Btn = r.Get<Button>("Consumables_Gui.gems_Btn");
}

void Career_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Career_Gui.thisPanel");
    name_Txt = r.Get<Text>("Career_Gui.name_Txt");
    level_Txt = r.Get<Text>("Career_Gui.level_Txt");
}

std::optional<RewardValues> LevelUp_Gui::ClaimReward(int level) const {
    for (const auto& row : RewardsValues)
        if (row.levelIndex == level) return row;
    return std::nullopt;
}

void LevelUp_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("LevelUp_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("LevelUp_Gui.thisPanel");
    newParkingImg = r.Get<Image>("LevelUp_Gui.newParkingImg");
    levelRect = &r.Object("LevelUp_Gui.levelRect")->transform();
    background_Btn = r.Get<Button>("LevelUp_Gui.background_Btn");
    levelText = r.Get<Text>("LevelUp_Gui.levelText");
    barImage = r.Get<Image>("LevelUp_Gui.barImage");
}

void Rate_Gui::Bind(const WidgetRegistry& r) { thisPanel = r.Object("Rate_Gui.thisPanel"); }

void Alert_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = &r.Object("Alert_Gui.thisPanel")->transform();
    thisCanvasGroup = r.Get<CanvasGroup>("Alert_Gui.root");
}
