/*
 * Resolves the widgets of the game's screens by string key from a WidgetRegistry into plain
 * pointers, and carries the small behaviours that use them. Binding comes first: Show and
 * ShowToggle dereference widgets without a null check, while DisableGlows skips glows that are
 * null. Screen_Gui supplies the common binding from its holder name, and Career_Gui runs that
 * before adding its own widgets; the other structs here bind with literal keys. Nothing here frees
 * a widget, so the pointers are good only while the layout's objects live. A layout of the wrong
 * shape stops binding with a ContentError that names its source.
 */
#include "ui/Screens.h"

#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::Text;

// One key can be asked for in several forms: "Main_Gui.thisPanel" gives the object to switch on
// and off, and its CanvasGroup to fade it. The keys are runtime strings, so a renamed widget still
// compiles and shows up only when the interface starts.
void Main_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Main_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Main_Gui.thisPanel");
    name_Txt = r.Get<Text>("Main_Gui.name_Txt");
    level_Txt = r.Get<Text>("Main_Gui.level_Txt");
    backgroundInfoFilled_Img = r.Get<Image>("Main_Gui.backgroundInfoFilled_Img");
    buyMachine_Btn = r.Get<Button>("Main_Gui.buyMachine_Btn");
    // Same key as the button above, so the group and the button belong to one named widget, and
    // fading the group leaves the other buttons as they are.
    buyMachineGroup = r.Get<CanvasGroup>("Main_Gui.buyMachine_Btn");
    buyMachine_Img = r.Get<Image>("Main_Gui.buyMachine_Img");
    buyMachine_Txt = r.Get<Text>("Main_Gui.buyMachine_Txt");
    career_Btn = r.Get<Button>("Main_Gui.career_Btn");
    boost_Btn = r.Get<Button>("Main_Gui.boost_Btn");
    shop_Btn = r.Get<Button>("Main_Gui.shop_Btn");
    timeWarp_Btn = r.Get<Button>("Main_Gui.timeWarp_Btn");
    quests_Btn = r.Get<Button>("Main_Gui.quests_Btn");
    spin_Btn = r.Get<Button>("Main_Gui.spin_Btn");
    leaderBoard_Btn = r.Get<Button>("Main_Gui.leaderBoard_Btn");
    leaderBoard_Txt = r.Get<Text>("Main_Gui.leaderBoard_Txt");
    boost_Glow = r.Object("Main_Gui.boost_Glow");
    quests_Glow = r.Object("Main_Gui.quests_Glow");
    // Field and key both say timeWrap, while the button is timeWarp_Btn. The key has to match the
    // layout's spelling, so rename the two sides together.
    timeWrap_Glow = r.Object("Main_Gui.timeWrap_Glow");
    spin_Glow = r.Object("Main_Gui.spin_Glow");
    leaderboard_Glow = r.Object("Main_Gui.leaderboard_Glow");
    saveProblemPanel = r.Object("Main_Gui.saveProblemPanel");
    saveProblem_Txt = r.Get<Text>("Main_Gui.saveProblem_Txt");
}

// Turns the glows off without touching their buttons. Since null entries are skipped, it does
// nothing before Bind has run.
void Main_Gui::DisableGlows() {
    // A glow added to Main_Gui has to be added to this list too, or it stays lit after the others
    // are cleared.
    for (engine::GameObject* glow : {boost_Glow, quests_Glow, timeWrap_Glow, spin_Glow, leaderboard_Glow})
        if (glow) glow->SetActive(false);
}

// Fills the pointers only; rateHighestMachine keeps its value, 6 unless it was set elsewhere.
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

// goldGroup has a key of its own beside the panel's group, so the gold part can be faded apart
// from the whole panel.
void Consumables_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Consumables_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Consumables_Gui.thisPanel");
    goldGroup = r.Get<CanvasGroup>("Consumables_Gui.goldGroup");
    gold_Txt = r.Get<Text>("Consumables_Gui.gold_Txt");
    gems_Txt = r.Get<Text>("Consumables_Gui.gems_Txt");
    gems_Btn = r.Get<Button>("Consumables_Gui.gems_Btn");
}

// Needs holder set beforehand, because the base call builds its keys from it, while the keys below
// are spelled out in full.
void Career_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    // Replaces the inner panel the base took by child position with the one found by name. The
    // base's check still applies, so the root needs at least two children even though the second
    // is not used from here on.
    innerPanel = &r.Object("Career_Gui.careerPanel")->transform();
    profilePanel = r.Object("Career_Gui.profilePanel");
    settingsPanel = r.Object("Career_Gui.settingsPanel");
    profile_Btn = r.Get<Button>("Career_Gui.profile_Btn");
    settings_Btn = r.Get<Button>("Career_Gui.settings_Btn");
    // The tab buttons and the switches show their state by their own image.
    r.Get<Image>("Career_Gui.profile_Btn");
    r.Get<Image>("Career_Gui.settings_Btn");
    name_Txt = r.Get<Text>("Career_Gui.name_Txt");
    level_Txt = r.Get<Text>("Career_Gui.level_Txt");
    production_Txt = r.Get<Text>("Career_Gui.production_Txt");
    totalGold_Txt = r.Get<Text>("Career_Gui.totalGold_Txt");
    changeNamePanel = r.Object("Career_Gui.changeNamePanel");
    editName_Btn = r.Get<Button>("Career_Gui.editName_Btn");
    confirmName_Btn = r.Get<Button>("Career_Gui.confirmName_Btn");
    enterName_ITxt = r.Get<engine::InputField>("Career_Gui.enterName_ITxt");
    background_ChangeName_Btn = r.Get<Button>("Career_Gui.background_ChangeName_Btn");
    back_ChangeName_Btn = r.Get<Button>("Career_Gui.back_ChangeName_Btn");
    sound_Toggle = r.Get<engine::Toggle>("Career_Gui.sound_Toggle");
    music_Toggle = r.Get<engine::Toggle>("Career_Gui.music_Toggle");
    // The results are dropped because ShowToggle fetches the image from the toggle's object when
    // needed, and dereferences it unchecked. Asking for it here ties that need to binding time.
    r.Get<Image>("Career_Gui.sound_Toggle");
    r.Get<Image>("Career_Gui.music_Toggle");
    rate_Btn = r.Get<Button>("Career_Gui.rate_Btn");
    notation_Toggle = r.Get<engine::Toggle>("Career_Gui.notation_Toggle");
    largerText_Toggle = r.Get<engine::Toggle>("Career_Gui.largerText_Toggle");
    confirmTrash_Toggle = r.Get<engine::Toggle>("Career_Gui.confirmTrash_Toggle");
    for (const char* name : {"Career_Gui.notation_Toggle", "Career_Gui.largerText_Toggle", "Career_Gui.confirmTrash_Toggle"})
        r.Get<Image>(name);
    saveFile_ITxt = r.Get<engine::InputField>("Career_Gui.saveFile_ITxt");
    export_Btn = r.Get<Button>("Career_Gui.export_Btn");
    import_Btn = r.Get<Button>("Career_Gui.import_Btn");
    saveFile_Txt = r.Get<Text>("Career_Gui.saveFile_Txt");
}

// Leaves cell and machineNumber alone: they describe the machine being asked about and change with
// each question, while the widgets are bound beforehand.
void TrashConfirm_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("TrashConfirm_Gui.thisPanel");
    title_Txt = r.Get<Text>("TrashConfirm_Gui.title_Txt");
    body_Txt = r.Get<Text>("TrashConfirm_Gui.body_Txt");
    trash_Btn = r.Get<Button>("TrashConfirm_Gui.trash_Btn");
    keep_Btn = r.Get<Button>("TrashConfirm_Gui.keep_Btn");
    background_Btn = r.Get<Button>("TrashConfirm_Gui.background_Btn");
}

// Changes the picture only. The toggle's own state and the setting behind it are not written, so
// the caller must pass the value that now holds; on = true gives "toggle_on".
void Career_Gui::ShowToggle(engine::Toggle& toggle, bool on) const {
    toggle.gameObject()->GetComponent<Image>()->sprite = on ? toggleOn : toggleOff;
}

// Scans in table order and returns a copy of the first match. With rows {2, Gems, 5}, {3, Gold,
// 100} and {3, Gems, 1}, level 3 gives 100 gold and the last row is never reached. Despite the
// name nothing is marked as taken: a second call gives the same reward again, so paying once is up
// to the caller.
std::optional<RewardValues> LevelUp_Gui::ClaimReward(int level) const {
    for (const auto& row : RewardsValues)
        if (row.levelIndex == level) return row;
    // Reached for a level without a row and for an empty table, so callers must test the result
    // before reading it.
    return std::nullopt;
}

// RewardsValues is not filled here; ClaimReward finds nothing until the rows have been loaded.
void LevelUp_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("LevelUp_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("LevelUp_Gui.thisPanel");
    newParkingImg = r.Get<Image>("LevelUp_Gui.newParkingImg");
    levelRect = &r.Object("LevelUp_Gui.levelRect")->transform();
    background_Btn = r.Get<Button>("LevelUp_Gui.background_Btn");
    levelText = r.Get<Text>("LevelUp_Gui.levelText");
    barImage = r.Get<Image>("LevelUp_Gui.barImage");
    gems_Txt = r.Get<Text>("LevelUp_Gui.gems_Txt");
    gems_Icon = r.Object("LevelUp_Gui.gems_Icon");
    newParking_Txt = r.Get<Text>("LevelUp_Gui.newParking_Txt");
}

void Rate_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Rate_Gui.thisPanel");
    rate_Btn = r.Get<Button>("Rate_Gui.rate_Btn");
    close_Btn = r.Get<Button>("Rate_Gui.close_Btn");
}

// Two different objects: the transform that is scaled, and the group on the alert's root that
// fades the whole alert.
void Alert_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = &r.Object("Alert_Gui.thisPanel")->transform();
    thisCanvasGroup = r.Get<CanvasGroup>("Alert_Gui.root");
}

void Animation_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Animation_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Animation_Gui.thisPanel");
}

void Loading_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Loading_Gui.thisPanel");
    // The group comes from the "fader" widget instead of thisPanel, so fading and switching the
    // panel go through separate keys.
    thisCanvasGroup = r.Get<CanvasGroup>("Loading_Gui.fader");
}

void MachineUpgrade_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("MachineUpgrade_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("MachineUpgrade_Gui.thisPanel");
    // This key is bound again below as a RectTransform: the earnings pill is both faded and moved.
    earningsCanvasGroup = r.Get<CanvasGroup>("MachineUpgrade_Gui.earningsRect");
    unlocksCanvasGroup = r.Get<CanvasGroup>("MachineUpgrade_Gui.unlocksGroup");
    nextDrillRect = &r.Object("MachineUpgrade_Gui.nextDrillRect")->transform();
    closeButtonRect = &r.Object("MachineUpgrade_Gui.closeButtonRect")->transform();
    earningsRect = r.Get<engine::RectTransform>("MachineUpgrade_Gui.earningsRect");
    // Both rects are needed before the check below. An anchored position is an offset from the
    // anchors: in a parent 400 units high, the same offset from an anchor at the edge and from one
    // at the middle lands 200 units apart.
    middleEarningsRect = r.Get<engine::RectTransform>("MachineUpgrade_Gui.middleEarningsRect");
    // The pill takes the middle rect's anchored position, which means the same place only beside it.
    if (middleEarningsRect->gameObject()->parent() != earningsRect->gameObject()->parent() ||
        middleEarningsRect->anchorMin != earningsRect->anchorMin ||
        middleEarningsRect->anchorMax != earningsRect->anchorMax)
        throw ContentError(r.source + ": \"MachineUpgrade_Gui.middleEarningsRect\" must lie beside "
                           "\"MachineUpgrade_Gui.earningsRect\" with the same anchors");
    background_Btn = r.Get<Button>("MachineUpgrade_Gui.background_Btn");
    earningText = r.Get<Text>("MachineUpgrade_Gui.earningText");
    machineTitleText = r.Get<Text>("MachineUpgrade_Gui.machineTitleText");
    nextSpriteImage = r.Get<Image>("MachineUpgrade_Gui.nextSpriteImage");
    unlockIcon_Img = r.Get<Image>("MachineUpgrade_Gui.unlockIcon_Img");
    unlockName_Txt = r.Get<Text>("MachineUpgrade_Gui.unlockName_Txt");
}

void Reward_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object("Reward_Gui.thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>("Reward_Gui.thisPanel");
    background_Btn = r.Get<Button>("Reward_Gui.background_Btn");
    reward_Image = r.Get<Image>("Reward_Gui.reward_Image");
    reward_Text = r.Get<Text>("Reward_Gui.reward_Text");
}

// The choice rests on thisCanvas alone. A screen without one must have thisPanel bound, since it
// is dereferenced unchecked; a screen with a canvas may leave thisPanel null, as the shop does.
void Screen_Gui::Show(bool on) {
    if (thisCanvas) {
        thisCanvas->enabled = on;
        // Switched together with drawing, so that a hidden canvas does not go on taking the
        // presses meant for what lies under it.
        thisCanvas->raycasterEnabled = on;
    } else {
        thisPanel->SetActive(on);
    }
}

// The keys are joined at run time: holder "Quests_Gui" gives "Quests_Gui.thisPanel". The holder
// must therefore be set before this call.
void Screen_Gui::Bind(const WidgetRegistry& r) {
    thisPanel = r.Object(holder + ".thisPanel");
    thisCanvasGroup = r.Get<CanvasGroup>(holder + ".thisPanel");
    // Guards GetChild(1) below: index 1 exists only from two children up.
    if (thisPanel->childCount() < 2)
        throw ContentError(r.source + ": \"" + holder + ".thisPanel\" needs its inner panel after the " +
                           "background");
    // Taken by position, so reordering the root's children in the layout makes another object the
    // one that pops in.
    innerPanel = &thisPanel->GetChild(1)->transform();
    background_Btn = r.Get<Button>(holder + ".background_Btn");
    back_Btn = r.Get<Button>(holder + ".back_Btn");
}
