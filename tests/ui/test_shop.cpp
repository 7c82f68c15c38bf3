// The shop as the player meets it: the machine list, opening on the right row, the fade, buying
// from a row, closing, the tabs, scrolling without buying, and the social links.
#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "grid/CustomPresent.h"
#include "grid/GridCell.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

// Boots the whole game for each test with sound going to a recorder, and offers short ways to open
// the shop, tap a point and reach a row or grid cell. Levels are 1-based here, while machineRows
// and MachinesValues are indexed from 0, so level 6 is entry 5.
class ShopTest : public GameFixture {
protected:
    // The recorder is installed before the base set-up, so that sounds played while the game boots
    // already go to it. The list of opened addresses is static and outlives a test, hence the
    // clearing on both sides.
    void SetUp() override {
        engine::AudioListener::SetBackend(&audio_);
        engine::Platform::ClearOpenedAddresses();
        GameFixture::SetUp();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
    }
    // The game is taken down while the recorder is still in place. After that the listener must
    // let go of audio_, which is a member and dies with this test object.
    void TearDown() override {
        GameFixture::TearDown();
        engine::AudioListener::SetBackend(nullptr);
        engine::Platform::ClearOpenedAddresses();
    }
    Shop_Gui& shop() { return ui().shop_Gui; }
    engine::ScrollRect& scroll() { return *shop().machines_Scroll; }
    // Takes a 1-based level; at() throws for a level without a row instead of reading past the
    // list.
    engine::GameObject* row(int level) { return shop().machineRows.at(static_cast<size_t>(level - 1)); }
    engine::Vec2 centreOf(const engine::GameObject& w) { return engine::CanvasRect(w).center(); }
    // A row's first child is its buy button, which the first test checks against the catalogue's
    // buy_Btn.
    engine::Vec2 buyButtonOf(int level) { return centreOf(*row(level)->GetChild(0)); }
    // Opened and faded in, state set.
    void OpenShop() {
        // The fade takes a quarter of a second and the state follows one frame later, so 0.3
        // seconds covers both. The ASSERT leaves only this helper when it fails; the calling test
        // goes on.
        ui().OpenShop();
        Seconds(0.3);
        ASSERT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Shop_Gui);
    }
    // Press and release fall in separate frames, as with a real finger, so the game handles each
    // of them in its own step.
    void tap(engine::Vec2 at) {
        game_->Pointer({engine::PointerEvent::Down, 0, at});
        Steps(1);
        game_->Pointer({engine::PointerEvent::Up, 0, at});
        Steps(1);
    }
    void tap(const engine::Button* b) { tap(centreOf(*b->gameObject())); }
    // Cells are numbered from 0 and looked up by name; an unknown number throws.
    GridCell* cell(int n) { return GridController::grid.at("GridCell_" + std::to_string(n)); }
    engine::RecordingAudioBackend audio_;
};

}  // namespace

TEST_F(ShopTest, OneRowPerMachineInLevelOrderEvenlySpacedInContentThatHoldsThemAll) {
    const engine::RectTransform& first = *shop().machinePanel_Row1;
    const float y1 = first.anchoredPosition.y;
    // The two template rows give the whole layout: the first its place and size, the distance to
    // the second the spacing of all rows.
    const float spacing = shop().machinePanel_Row2->anchoredPosition.y - y1;
    ASSERT_EQ(shop().machineRows.size(), 51u);
    for (int level = 1; level <= 51; ++level) {
        SCOPED_TRACE(level);
        engine::GameObject* r = row(level);
        EXPECT_EQ(r->name, "Machine " + std::to_string(level) + " Button ");
        EXPECT_EQ(r->parent(), shop().machinesContent->gameObject());
        const auto* rt = r->GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(rt->anchoredPosition.y, y1 + (level - 1) * spacing);
        EXPECT_EQ(rt->anchoredPosition.x, first.anchoredPosition.x);
        EXPECT_EQ(rt->sizeDelta, first.sizeDelta);
        // The catalogue entry shows itself on its own row.
        const MachineValues& e = gm().MachinesValues[static_cast<size_t>(level - 1)];
        EXPECT_EQ(e.panel_Img->gameObject(), r);
        EXPECT_EQ(e.buy_Btn->gameObject(), r->GetChild(0));
        EXPECT_EQ(e.id_Txt->text, std::to_string(level));
    }
    // y1 is the centre of the first row, so half a row height reaches past the centre of the last
    // one, and 20 more is the margin below it. Fifty-one rows have only 50 gaps between them.
    EXPECT_FLOAT_EQ(shop().machinesContent->sizeDelta.y, y1 + first.sizeDelta.y * 0.5f + 20 + 50 * spacing);
    EXPECT_FALSE(first.gameObject()->activeSelf());  // the templates are hidden
    EXPECT_FALSE(shop().machinePanel_Row2->gameObject()->activeSelf());
    EXPECT_EQ(gm().MachinesValues[0].name_Txt->text, "Hand Drill");
    // A machine the player has not reached yet hides its name behind question marks.
    EXPECT_EQ(gm().MachinesValues[1].name_Txt->text, "??????????????");
}

// Shrinks the catalogue and moves the templates, then builds the list again, which must replace
// the 51 rows of the start and not add to them.
TEST_F(ShopTest, ThreeRowsFromTheTemplatesNumbers) {
    // A first row 100 down, 150 high, the second 170 further: 100 + 75 + 20 + 2 x 170 high.
    gm().MachinesValues.resize(3);
    shop().machinePanel_Row1->anchoredPosition.y = 100;
    shop().machinePanel_Row1->sizeDelta.y = 150;
    shop().machinePanel_Row2->anchoredPosition.y = 270;
    ui().SetUpMachinesShop();
    EXPECT_FLOAT_EQ(shop().machinesContent->sizeDelta.y, 535);
    ASSERT_EQ(shop().machineRows.size(), 3u);
    // Each row is 270 - 100 = 170 below the one before: 100, 270, 440.
    const float ys[] = {100, 270, 440};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(shop().machineRows[i]->GetComponent<engine::RectTransform>()->anchoredPosition.y, ys[i]);
}

TEST_F(ShopTest, OpeningScrollsToTheRowFourLevelsBelowTheHighestMachine) {
    struct Case {
        int highest;
        int rowAtTop;  // 0: the list at its end, the last row at the bottom
    };
    // Row at the top = highest - 4, held within the list: 10 gives 6 and 30 gives 26, while 3
    // would give -1 and stays at row 1. For 51, row 47 cannot reach the top, because the list ends
    // first.
    for (const Case c : {Case{3, 1}, Case{5, 1}, Case{10, 6}, Case{30, 26}, Case{51, 0}}) {
        SCOPED_TRACE(c.highest);
        // Each case starts from the same scroll position, so that none passes on what the one
        // before left behind.
        scroll().SetContentPosition({0, 0});
        gm().highestMachine = c.highest;
        ui().OpenShop();
        // Measured straight after the call, with no frame in between: the list must already stand
        // right when the fade begins.
        const engine::Rect view = scroll().ViewportRect();
        if (c.rowAtTop) {
            EXPECT_NEAR(engine::CanvasRect(*row(c.rowAtTop)).y, view.y, 0.01f);
        } else {
            // At the end of the list two things hold: the last row lies fully above the view's
            // lower edge, and the content's lower edge meets that edge, leaving no gap.
            const engine::Rect last = engine::CanvasRect(*row(51));
            EXPECT_LE(last.y + last.h, view.y + view.h + 0.01f);
            EXPECT_NEAR(engine::CanvasRect(*shop().machinesContent->gameObject()).y +
                            engine::CanvasRect(*shop().machinesContent->gameObject()).h,
                        view.y + view.h, 0.01f);
        }
        EXPECT_EQ(scroll().contentPosition().x, 0);
        // Lets the fade run out, so that the shop is closed from its fully open state and the next
        // opening starts clean.
        Seconds(0.3);
        ui().CloseShop();
    }
}

TEST_F(ShopTest, FadesInOverAQuarterSecondAndTakesItsStateOneFrameLater) {
    EXPECT_FALSE(shop().thisCanvas->enabled);
    ui().OpenShop();
    // The state is Between from the call on, although the canvas already draws and takes rays;
    // animation_Gui's panel is active for as long as this lasts.
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    EXPECT_TRUE(shop().thisCanvas->enabled);
    EXPECT_TRUE(shop().thisCanvas->raycasterEnabled);
    EXPECT_TRUE(ui().animation_Gui.thisPanel->activeSelf());
    // Seven of about 15 steps is close to the middle of the fade. The bounds of 0.2 and 0.8 are
    // wide, so the test does not depend on the exact curve.
    Steps(7);
    const float in = shop().thisCanvasGroup->alpha;
    EXPECT_GT(in, 0.2f);
    EXPECT_LT(in, 0.8f);
    // The gold display fades in with the shop, while the two game screens run exactly opposite: at
    // 0.4 for the shop they stand at 0.6.
    EXPECT_FLOAT_EQ(ui().consumables_Gui.goldGroup->alpha, in);
    EXPECT_FLOAT_EQ(ui().main_Gui.thisCanvasGroup->alpha, 1 - in);
    EXPECT_FLOAT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 1 - in);
    int steps = 7;
    // Goes on counting from the seven steps already made; the limit of 30 ends the loop if the
    // alpha never reaches 1.
    while (shop().thisCanvasGroup->alpha < 1 && steps < 30) {
        Steps(1);
        ++steps;
    }
    // A quarter of a second at 60 steps a second is 15 steps; one either way allows for rounding
    // of the summed frame times.
    EXPECT_NEAR(steps, 15, 1);
    EXPECT_EQ(ui().main_Gui.thisCanvasGroup->alpha, 0);
    EXPECT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 0);
    // Full alpha is not yet the end: the state changes in the following frame, and code that waits
    // for Shop_Gui must count on that extra step.
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    Steps(1);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Shop_Gui);
    EXPECT_FALSE(ui().animation_Gui.thisPanel->activeSelf());
}

TEST_F(ShopTest, TheShopButtonOpensItWithTheClickSound) {
    tap(ui().main_Gui.shop_Btn);
    EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Between);
    // Only the last sound counts, so whatever was played during the start does not matter.
    EXPECT_EQ(audio_.played.back(), "MenuClick");
}

TEST_F(ShopTest, ARowBuysAPresentHoldingItsMachine) {
    gm().AddGold(1e6);
    // The field is set directly, so the two calls below are needed to bring the rows' panels and
    // buy buttons in line with the new highest machine.
    gm().highestMachine = 10;  // gold for levels 1 to 6, gems for 7 and 8
    gm().SetMachinesValuesPanel();
    gm().SetMachinesValuesButton();
    gm().AddGems(100);
    OpenShop();
    // Price and purse are noted before the tap, since the purchase changes the gold and may change
    // the price.
    const double cost = gm().MachinesValues[5].costLevel;
    const double gold = gm().gold;
    tap(buyButtonOf(6));
    // The present lands in cell 0 and the next purchase in cell 1, so the two can be checked
    // apart.
    ASSERT_TRUE(cell(0)->currentPresent);
    EXPECT_EQ(cell(0)->currentPresent->type, PresentType::NORMAL);
    EXPECT_EQ(cell(0)->currentPresent->GetIntID(), 6);
    EXPECT_DOUBLE_EQ(gm().gold, gold - cost);
    // A gold row becomes the quick-buy machine, for this run and the next.
    EXPECT_EQ(gm().selectedMachine, 6);
    EXPECT_EQ(PlayerPrefs_Settings::LoadMainMachine(), 6);

    ASSERT_EQ(gm().MachinesValues[6].buyState, BuyState::Gems);
    const int gems = gm().gems;
    tap(buyButtonOf(7));
    ASSERT_TRUE(cell(1)->currentPresent);
    EXPECT_EQ(cell(1)->currentPresent->GetIntID(), 7);
    EXPECT_EQ(gm().gems, gems - static_cast<int>(gm().MachinesValues[6].costLevel) + 0 * gems);
    // A gem purchase leaves the quick-buy machine alone: it is still 6, both in memory and in the
    // save, though 7 was bought last.
    EXPECT_EQ(gm().selectedMachine, 6);
    EXPECT_EQ(PlayerPrefs_Settings::LoadMainMachine(), 6);
}

// Runs the three ways out, which are the back button, a tap on the background and the Escape key,
// through the same checks.
TEST_F(ShopTest, ClosingShowsTheGameScreenAtFullAlphaAtOnce) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        OpenShop();
        // Cleared after opening, because the list is compared as a whole below: closing must play
        // one sound and nothing else.
        audio_.played.clear();
        if (how == 0) tap(shop().back_Btn);
        if (how == 1) tap({540, 100});  // the background, over the top bar
        if (how == 2) {
            game_->scene().input().PressKey(engine::Key::Escape);
            Steps(1);
        }
        // Only a frame or two have passed since the input, so closing has no fade: state, alphas
        // and canvas must all have switched at once.
        EXPECT_EQ(ui().whichGuiIsOpen, WhichGuiIsOpen::Main_Gui);
        EXPECT_EQ(ui().main_Gui.thisCanvasGroup->alpha, 1);
        EXPECT_EQ(ui().game_Gui.thisCanvasGroup->alpha, 1);
        EXPECT_EQ(shop().thisCanvasGroup->alpha, 0);
        EXPECT_EQ(ui().consumables_Gui.goldGroup->alpha, 0);
        EXPECT_TRUE(ui().main_Gui.thisPanel->activeSelf());
        EXPECT_TRUE(ui().game_Gui.thisPanel->activeSelf());
        EXPECT_FALSE(shop().thisCanvas->enabled);
        EXPECT_FALSE(shop().thisCanvas->raycasterEnabled);
        EXPECT_EQ(audio_.played, std::vector<std::string>{"MenuBack"});
    }
    // The rows stay built and active while the shop is hidden.
    EXPECT_EQ(shop().machineRows.size(), 51u);
    EXPECT_TRUE(row(1)->activeInHierarchy());
    // The rows are still active, so it is the hidden canvas with its raycaster off that must keep
    // their buttons from catching taps meant for the game.
    EXPECT_EQ(game_->scene().eventSystem().Raycast(buyButtonOf(1)), nullptr);
}

TEST_F(ShopTest, TabsShowOneContentAtATimeAndKeepTheirStateUntilTheNextOpening) {
    OpenShop();
    auto sprite = [](const engine::Button* b) { return b->gameObject()->GetComponent<engine::Image>()->sprite; };
    EXPECT_TRUE(shop().machinesPanel->activeSelf());
    EXPECT_FALSE(shop().otherPanel->activeSelf());
    EXPECT_EQ(sprite(shop().machines_Btn), "tab_on");
    EXPECT_EQ(sprite(shop().other_Btn), "tab_off");

    for (int press = 0; press < 2; ++press) {  // the second press on the shown tab changes nothing
        audio_.played.clear();
        tap(shop().other_Btn);
        EXPECT_FALSE(shop().machinesPanel->activeSelf());
        EXPECT_TRUE(shop().otherPanel->activeSelf());
        EXPECT_EQ(sprite(shop().machines_Btn), "tab_off");
        EXPECT_EQ(sprite(shop().other_Btn), "tab_on");
        // The sound belongs to the press, not to the change: it is played once for each press,
        // even when the tab is already showing.
        EXPECT_EQ(audio_.played, std::vector<std::string>{"MenuBack"});
    }
    ui().CloseShop();
    OpenShop();
    // Opening does not go back to the machine list; the tab chosen before closing is still shown.
    EXPECT_TRUE(shop().otherPanel->activeSelf());
    tap(shop().machines_Btn);
    EXPECT_TRUE(shop().machinesPanel->activeSelf());
    EXPECT_FALSE(shop().otherPanel->activeSelf());
    EXPECT_EQ(sprite(shop().machines_Btn), "tab_on");
}

TEST_F(ShopTest, DraggingTheListScrollsItAndBuysNothing) {
    gm().AddGold(1e6);
    OpenShop();
    const engine::Vec2 from = buyButtonOf(1);
    const float before = scroll().contentPosition().y;
    game_->Pointer({engine::PointerEvent::Down, 0, from});
    Steps(1);
    // Ten moves of 40 px, one per frame, take the pointer 400 px up.
    for (int i = 1; i <= 10; ++i) {
        game_->Pointer({engine::PointerEvent::Drag, 0, from + engine::Vec2{0, -40.0f * i}});
        Steps(1);
    }
    for (int i = 9; i >= 0; --i) {  // back to where it started: still no purchase
        game_->Pointer({engine::PointerEvent::Drag, 0, from + engine::Vec2{0, -40.0f * i}});
        Steps(1);
    }
    // Press and release are on the same spot of the same button, so only the drag in between tells
    // this from a tap.
    game_->Pointer({engine::PointerEvent::Up, 0, from});
    Steps(1);
    EXPECT_FALSE(cell(0)->currentPresent);
    // No present and no cost: the purchase was never begun, rather than begun and refused.
    EXPECT_EQ(grid().currentcost, 0);

    const float start = scroll().contentPosition().y;  // the list may have settled against its top
    game_->Pointer({engine::PointerEvent::Down, 0, from});
    Steps(1);
    for (int i = 1; i <= 10; ++i) {
        game_->Pointer({engine::PointerEvent::Drag, 0, from + engine::Vec2{0, -40.0f * i}});
        Steps(1);
    }
    game_->Pointer({engine::PointerEvent::Up, 0, from + engine::Vec2{0, -400}});
    Steps(1);
    // The drag starts at the first move past the threshold (40 px along), and follows from there.
    EXPECT_NEAR(scroll().contentPosition().y, start - 360, 0.01f);
    EXPECT_FALSE(cell(0)->currentPresent);
    // Back at the top, a plain tap on the same row still buys.
    scroll().SetContentPosition({scroll().contentPosition().x, before});
    Steps(1);
    // The button's place is measured afresh, because the rows move with the content. The earlier
    // drags must not leave the list deaf to taps.
    tap(buyButtonOf(1));
    EXPECT_TRUE(cell(0)->currentPresent);
}

// Runs both networks through one sequence: two taps in one session, then a tap after a new start.
// The save carries over from one Boot to the next, which is what the second half relies on.
TEST_F(ShopTest, ARewardLinkPaysItsGemsOnceAndOpensThePageEveryTime) {
    struct Case {
        const char* network;
        engine::Button* Shop_Gui::*button;
        bool (*flag)();
        std::string Shop_Gui::*address;
    };
    // Pointers to members and to the load functions let the loop reach each network's own button,
    // address and saved flag.
    const Case cases[] = {
        {"facebook", &Shop_Gui::facebookReward_Btn, &PlayerPrefs_Saves::LoadFacebookReward, &Shop_Gui::facebookAddress},
        {"twitter", &Shop_Gui::twitterReward_Btn, &PlayerPrefs_Saves::LoadTwitterReward, &Shop_Gui::twitterAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        // Opened addresses survive a Boot, so they are cleared to let each network count only its
        // own two.
        engine::Platform::ClearOpenedAddresses();
        Boot();
        OpenShop();
        tap(shop().other_Btn);
        const std::string address = shop().*c.address;
        // rfind with position 0 looks only at the start of the text, so this checks the prefix.
        EXPECT_EQ(address.rfind("https://", 0), 0u);
        const int gems = gm().gems;
        // The saved flag is true while the reward can still be taken and turns false on payment.
        EXPECT_TRUE(c.flag());
        tap(shop().*c.button);
        EXPECT_FALSE(c.flag());
        EXPECT_EQ(gm().gems, gems + shop().rewardSocialMedia);
        // The second tap opens the page again but must not change the gems.
        tap(shop().*c.button);
        EXPECT_EQ(gm().gems, gems + shop().rewardSocialMedia);
        EXPECT_EQ(engine::Platform::OpenedAddresses(), (std::vector<std::string>{address, address}));
        // Taken for good: the next start shows no badge and pays nothing.
        Boot();
        EXPECT_FALSE(c.flag());
        OpenShop();
        tap(shop().other_Btn);
        tap(shop().*c.button);
        // The sum still stands after the new start, so the first payment was saved and the tap
        // just made added nothing.
        EXPECT_EQ(gm().gems, gems + shop().rewardSocialMedia);
    }
    // The facebook reward was taken two starts earlier, and its badge must still be hidden beside
    // the twitter one.
    EXPECT_FALSE(shop().facebookReward_Badge->activeSelf());
    EXPECT_FALSE(shop().twitterReward_Badge->activeSelf());
}

TEST_F(ShopTest, SimpleLinksOnlyOpenThePage) {
    const int gems = gm().gems;
    // Opens the same addresses as the reward buttons, yet leaves the flags, the gems and the badge
    // as they were, so the reward can still be claimed later.
    ui().LinkFacebookSimple();
    ui().LinkTwitterSimple();
    EXPECT_EQ(engine::Platform::OpenedAddresses(),
              (std::vector<std::string>{shop().facebookAddress, shop().twitterAddress}));
    EXPECT_TRUE(PlayerPrefs_Saves::LoadFacebookReward());
    EXPECT_TRUE(PlayerPrefs_Saves::LoadTwitterReward());
    EXPECT_EQ(gm().gems, gems);
    EXPECT_TRUE(shop().facebookReward_Badge->activeSelf());
}

// Needs no running game: each case writes one file, loads it alone and checks the outcome. An
// error must name the file's path and the field at fault, so that whoever edits the content can
// find the place.
TEST(ShopContent, BadScrollViewsAndLinksNameTheFileAndField) {
    const auto dir = save_editing::ScratchDir("shop-content");
    std::filesystem::create_directories(dir);
    struct Case {
        const char* file;
        const char* body;
        const char* says;
    };
    // Refused are a scroll view whose content lies outside it, one that names no viewport, a link
    // with http in place of https, and a link with a space in it.
    const Case cases[] = {
        {"layout.json",
         R"({"canvases": [{"name": "c", "canvas": {}, "children": [{"name": "s", "scroll": {"viewport": "v", "content": "x"},
             "children": [{"name": "v", "children": [{"name": "x"}]}]}, {"name": "elsewhere"}]}]})",
         ""},
        {"layout.json",
         R"({"canvases": [{"name": "c", "canvas": {}, "children": [{"name": "s", "scroll": {"viewport": "v", "content": "elsewhere"},
             "children": [{"name": "v"}]}, {"name": "elsewhere"}]}]})",
         "canvases[0].children[0].scroll.content"},
        {"layout.json",
         R"({"canvases": [{"name": "c", "canvas": {}, "children": [{"name": "s", "scroll": {"content": "v"},
             "children": [{"name": "v"}]}]}]})",
         "canvases[0].children[0].scroll"},
        {"links.json", R"({"facebook": "http://a.example", "twitter": "https://b.example", "rewardSocialMedia": 10})",
         "facebook"},
        {"links.json", R"({"facebook": "https://a.example", "twitter": "https://b.example/x y", "rewardSocialMedia": 10})",
         "twitter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string path = (dir / c.file).string();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the load. A later case with the same file name overwrites it.
        std::ofstream(path) << c.body;
        // A new scene and registry for each case keep equal widget names from meeting.
        engine::Scene scene;
        WidgetRegistry registry;
        Shop_Gui shop;
        auto load = [&] {
            if (std::string(c.file) == "links.json") shop.LoadLinks(path);
            else BuildLayout(scene, path, registry);
        };
        // An empty says marks a case that has to load; any other text must appear in the error.
        if (!*c.says) {
            ASSERT_NO_THROW(load());
            auto* s = registry.Find("s")->GetComponent<engine::ScrollRect>();
            ASSERT_TRUE(s);
            EXPECT_EQ(s->viewport, registry.Find("v"));
            EXPECT_EQ(s->content, registry.Find("x"));
            // The layout asks for no mask: naming a viewport is enough to have one put on it,
            // which clips the rows.
            EXPECT_TRUE(registry.Find("v")->GetComponent<engine::RectMask2D>());
            continue;
        }
        try {
            load();
            // Reached only if nothing was thrown. Exceptions of another type are not caught here
            // and fail the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    std::filesystem::remove_all(dir);
}
