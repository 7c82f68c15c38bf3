/*
 * Gathers the sprite names the built game refers to, each with a phrase saying who asks, and
 * throws ContentError at the first name the caller's exists function rejects. SpritesAskedFor
 * walks the scene's objects first, then reads the names kept in fields of the managers, the UI
 * panels and the tuning tables; CheckSprites tests that list in the same order. Both read the game
 * as it stands, so the scene and its tables must be filled before either is called.
 */
#include "app/SpriteCheck.h"

#include "app/GameScene.h"
#include "content/ContentError.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SpriteRenderer.h"
#include "engine/Widgets.h"
#include "features/SpinerManager.h"
#include "grid/GridController.h"
#include "grid/MergeAnimation.h"
#include "ui/Ui_Manager.h"

namespace {

// Climbs from the object to its root, putting each parent's name in front: C under B under A gives
// A/B/C. An object without a parent gives its bare name.
std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name;
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

}  // namespace

std::vector<SpriteUse> SpritesAskedFor(GameScene& game) {
    std::vector<SpriteUse> uses;
    game.scene().ForEach([&](engine::GameObject& o, int) {
        const auto add = [&](const std::string& sprite, const char* kind) {
            uses.push_back({sprite, "the scene object \"" + PathOf(o) + "\" (" + kind + ")"});
        };
        // Separate tests, not a chain: one object may carry several of these components, and each
        // then gets its own entry.
        if (const auto* r = o.GetComponent<engine::SpriteRenderer>()) add(r->sprite, "sprite renderer");
        if (const auto* i = o.GetComponent<engine::Image>()) add(i->sprite, "image");
        if (const auto* p = o.GetComponent<engine::ParticleSystem>()) add(p->sprite, "particle system");
        if (const auto* s = o.GetComponent<engine::SkeletonAnimation>()) add(s->sprite, "skeleton");
    });
    // For names held outside the scene objects. The owner phrase has to read well before "asks for
    // it" in the error. Repeated names are kept, one entry per asker.
    const auto field = [&](const std::string& sprite, const std::string& owner) {
        uses.push_back({sprite, owner});
    };

    const Game_Manager& gm = game.game();
    for (size_t i = 0; i < gm.MachinesValues.size(); ++i) {
        const MachineValues& m = gm.MachinesValues[i];
        // Entries count from 1 in the message, so index 0 is reported as entry 1; the
        // disabledSprites and sector indexes below count from 0.
        const std::string at = "the catalogue (machines.json) entry " + std::to_string(i + 1) + ", ";
        field(m.Machine_On_InGame_Sprite, at + "Machine_On_InGame_Sprite");
        field(m.Machine_On_Sprite, at + "Machine_On_Sprite");
        field(m.Machine_Off_Sprite, at + "Machine_Off_Sprite");
        field(m.Truck_On_Sprite, at + "Truck_On_Sprite");
        field(m.Truck_Off_Sprite, at + "Truck_Off_Sprite");
    }
    // The first entry is spelled std::pair because it alone gives the list its element type; the
    // bare braces after it are converted to that type.
    for (const auto& [name, sprite] :
         {std::pair{"panelLocked", gm.panelLocked}, {"panelUnLocked", gm.panelUnLocked},
          {"buttonLocked", gm.buttonLocked}, {"buttonGold", gm.buttonGold}, {"buttonGem", gm.buttonGem},
          {"buttonAd", gm.buttonAd}, {"discount_10", gm.discount_10}, {"discount_25", gm.discount_25},
          {"discount_45", gm.discount_45}, {"discount_70", gm.discount_70}})
        field(sprite, std::string("Game_Manager.") + name);

    GridController& grid = game.grid();
    field(grid.parkingSlotSprite, "GridController.parkingSlotSprite");
    for (size_t i = 0; i < grid.disabledSprites.size(); ++i)
        field(grid.disabledSprites[i], "GridController.disabledSprites[" + std::to_string(i) + "]");

    Ui_Manager& ui = game.ui();
    const Reward_Gui& reward = ui.reward_Gui;
    field(reward.Speed_Boost_Sprite, "Reward_Gui.Speed_Boost_Sprite");
    field(reward.Earnings_Boost_Sprite, "Reward_Gui.Earnings_Boost_Sprite");
    field(reward.Golden_Box_Sprite, "Reward_Gui.Golden_Box_Sprite");
    field(reward.Gems_Sprite, "Reward_Gui.Gems_Sprite");
    field(reward.Gold_Sprite, "Reward_Gui.Gold_Sprite");
    field(ui.shop_Gui.buttonOn, "Shop_Gui.buttonOn");
    field(ui.shop_Gui.buttonOff, "Shop_Gui.buttonOff");
    const Career_Gui& career = ui.career_Gui;
    field(career.profileOn, "Career_Gui.profileOn");
    field(career.profileOff, "Career_Gui.profileOff");
    field(career.settingsOn, "Career_Gui.settingsOn");
    field(career.settingsOff, "Career_Gui.settingsOff");
    field(career.toggleOn, "Career_Gui.toggleOn");
    field(career.toggleOff, "Career_Gui.toggleOff");
    field(ui.quests_Gui.questBG, "Quests_Gui.questBG");
    field(ui.quests_Gui.questDoneBG, "Quests_Gui.questDoneBG");
    const Leaderboard_Gui& ranks = ui.leaderboard_Gui;
    field(ranks.leaderboardGold, "Leaderboard_Gui.leaderboardGold");
    field(ranks.leaderboardSilver, "Leaderboard_Gui.leaderboardSilver");
    field(ranks.leaderboardBronze, "Leaderboard_Gui.leaderboardBronze");
    field(ranks.leaderboardOther, "Leaderboard_Gui.leaderboardOther");
    field(ui.extraGift_Gui.earningsBoost, "ExtraGift_Gui.earningsBoost");
    field(ui.extraGift_Gui.PremiumBox, "ExtraGift_Gui.PremiumBox");

    // The wheel of as many sectors as its table (tuning.json, "SpinerManager"), and each prize's picture.
    const auto& sectors = game.spiner().customSpinerPos;
    // The wheel's picture name follows the length of the table: 8 sectors ask for spin_wheel_8, so
    // adding or removing a sector asks for a different picture.
    field("spin_wheel_" + std::to_string(sectors.size()),
          "the spin wheel of tuning.json's SpinerManager table");
    for (size_t i = 0; i < sectors.size(); ++i)
        field(Spin_Gui::GiftSprite(sectors[i].spinerGift),
              "the prize of sector " + std::to_string(i) + " of tuning.json's SpinerManager table");

    // An unlock with an empty featureName is passed over, so its featurePicture is not asked for
    // here.
    const auto& unlocks = game.merges().unlockData;
    for (size_t i = 0; i < unlocks.size(); ++i)
        if (!unlocks[i].featureName.empty())
            field(unlocks[i].featurePicture,
                  "the unlock \"" + unlocks[i].featureName + "\" (tuning.json), featurePicture");
    return uses;
}

void CheckSprites(GameScene& game, const std::function<bool(const std::string&)>& exists) {
    // Empty names go to exists as well, so the caller decides whether an unset field passes. A
    // name asked for twice is tested twice, and the error names its earliest asker.
    for (const SpriteUse& use : SpritesAskedFor(game))
        if (!exists(use.sprite))
            throw ContentError("no sprite named \"" + use.sprite + "\" is painted; " + use.askedBy +
                               " asks for it");
}
