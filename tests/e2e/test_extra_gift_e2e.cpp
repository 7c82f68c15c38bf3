// The wandering gift and the machine offered for a video, played through the real binary: when the
// gift may show, the tap that opens its dialog, its claims, the burst of a missed one, and the
// offer's pacing and purchase.
#include <string>

#include "RunGame.h"

using namespace e2e;

namespace {

// A player with the given highest machine and gems, past the loading screen.
RunResult Play(const GameDir& dir, int highest, int gems, const std::string& script) {
    SettleDailyBonus(dir);  // an empty grid
    EditSave(dir, [&](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(highest);
        if (gems) PlayerPrefs_Saves::SaveGems(gems);
    });
    return PlayScript(dir, script);
}

// The developer key shows a gift at once; a tap on it opens its dialog.
const std::string kOpenGift = "key down\nwait 1\ntap ExtraGift\nwait 0.5\n";

// "dump NAME" into the test's folder.
std::string Dump(const GameDir& dir, const std::string& name) { return "dump " + (dir / name) + "\n"; }

// Golden presents on the grid and waiting for a cell.
int GoldenPresents(const nlohmann::json& dump) {
    int n = dump["goldenPresentsWaiting"].get<int>();
    for (const auto& c : dump["cells"]) n += c["presentType"].get<int>() == 2;
    return n;
}

}  // namespace

TEST(ExtraGiftE2E, ShowsFromMachineEightOnlyAndATapOpensItsDialog) {
    // The first gift comes within the first delay's range (20 to 40 s) and floats for 9 s: a look
    // every 4 s from 20 s to past the range's end sees it whenever one was shown.
    for (int highest : {7, 8}) {
        SCOPED_TRACE(highest);
        GameDir dir;
        std::string script = "wait 18.4\n";
        for (int i = 0; i < 7; ++i) script += "wait 4\n" + Dump(dir, "look" + std::to_string(i) + ".json");
        RunResult r = Play(dir, highest, 0, script + "key down\nwait 1\n" + Dump(dir, "keyed.json"));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        bool seen = false;
        for (int i = 0; i < 7; ++i) {
            auto look = ReadJson(dir / ("look" + std::to_string(i) + ".json"));
            seen = seen || look["extraGift"]["shown"].get<bool>();
        }
        EXPECT_EQ(seen, highest >= 8);
        // Below the threshold even the developer key shows nothing.
        auto keyed = ReadJson(dir / "keyed.json");
        EXPECT_EQ(keyed["extraGift"]["shown"], highest >= 8);
    }

    GameDir dir;
    RunResult r = Play(dir, 8, 0, kOpenGift + Dump(dir, "open.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto open = ReadJson(dir / "open.json");
    EXPECT_EQ(open["whichGuiIsOpen"], "ExtraGift");
    // Tapped, the gift is gone at once, without its burst; the delay waits for the dialog to close.
    EXPECT_EQ(open["extraGift"]["shown"], false);
    EXPECT_EQ(open["extraGift"]["bursting"], false);
    const bool boost = open["extraGift"]["giftType"] == "EarningsBoost";
    EXPECT_EQ(open["widgets"]["ExtraGift_Gui.reward_Txt"]["text"], boost ? "Earnings x5" : "Premium Box x4");
    EXPECT_EQ(open["widgets"]["ExtraGift_Gui.price_Txt"]["text"], "15");
}

TEST(ExtraGiftE2E, ClaimedForGemsOrAVideoItGrantsWhatItHoldsAndCloses) {
    struct Case {
        const char* name;
        int gems;
        const char* claim;
        bool granted;
    };
    const Case cases[] = {
        {"gems", 100, "tap ExtraGift_Gui.gems_Btn\nwait 0.5\n", true},
        {"too few gems", 0, "tap ExtraGift_Gui.gems_Btn\nwait 0.5\n", false},
        {"video", 0, "tap ExtraGift_Gui.watchAds_Btn\nwait 1\nad finish\nwait 0.5\n", true},
        {"video skipped", 0, "tap ExtraGift_Gui.watchAds_Btn\nwait 1\nad skip\nwait 0.5\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        RunResult r =
            Play(dir, 8, c.gems, kOpenGift + Dump(dir, "before.json") + c.claim + Dump(dir, "after.json"));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        auto before = ReadJson(dir / "before.json");
        auto after = ReadJson(dir / "after.json");
        const bool boost = before["extraGift"]["giftType"] == "EarningsBoost";
        const bool byGems = std::string(c.name) == "gems";
        EXPECT_EQ(after["gems"], before["gems"].get<int>() - (byGems ? 15 : 0));
        EXPECT_EQ(after["extraGift"]["giftsGiven"], c.granted ? 1 : 0);
        if (c.granted) {
            EXPECT_EQ(after["whichGuiIsOpen"], "Main_Gui");
            const std::string said = after["widgets"]["Reward_Gui.reward_Text"]["text"];
            EXPECT_NE(said.find(boost ? "+60 sec" : "4"), std::string::npos) << said;
            if (boost) {
                EXPECT_GT(after["earningsBoostSeconds"], 50);
            } else {
                EXPECT_EQ(GoldenPresents(after), GoldenPresents(before) + 4);
            }
            // The next gift is looked for one new delay after the dialog closed.
            EXPECT_EQ(after["extraGift"]["waiting"], true);
        } else {
            EXPECT_EQ(after["whichGuiIsOpen"], "ExtraGift");
            EXPECT_EQ(after["earningsBoostSeconds"], before["earningsBoostSeconds"]);
            EXPECT_EQ(GoldenPresents(after), GoldenPresents(before));
        }
    }
}

TEST(ExtraGiftE2E, AMissedGiftBurstsAndGoes) {
    GameDir dir;
    RunResult r = Play(dir, 8, 0,
                       "key down\nwait 4\n" + Dump(dir, "flying.json") + "wait 5.2\n" + Dump(dir, "burst.json") +
                           "wait 0.6\n" + Dump(dir, "gone.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto flying = ReadJson(dir / "flying.json");
    auto burst = ReadJson(dir / "burst.json");
    auto gone = ReadJson(dir / "gone.json");
    EXPECT_TRUE(flying["extraGift"]["shown"].get<bool>());
    EXPECT_FALSE(burst["extraGift"]["shown"].get<bool>());
    EXPECT_TRUE(burst["extraGift"]["bursting"].get<bool>());
    EXPECT_FALSE(gone["extraGift"]["shown"].get<bool>());
    EXPECT_FALSE(gone["extraGift"]["bursting"].get<bool>());
    EXPECT_TRUE(gone["extraGift"]["waiting"].get<bool>());
    EXPECT_EQ(gone["extraGift"]["giftsGiven"], 0);
}

TEST(MachineAdE2E, TheOfferWaitsForThePlayerToPauseBuyingAndItsVideoDropsTheMachine) {
    GameDir dir;
    // Machine_8 reached: the offer is Machine_3 (row 3). A purchase 20 s in pushes the check to 30 s
    // after it; the offer's video, watched to the end, drops Machine_3 as a golden present.
    SettleDailyBonus(dir);  // an empty grid
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(8);
        PlayerPrefs_Saves::SaveGold(1e6);
    });
    RunResult r = PlayScript(dir, "wait 18.4\ntap Main_Gui.buyMachine_Btn\nwait 15\n" + Dump(dir, "idle.json") +
                                      "wait 15\n" + Dump(dir, "offered.json") +
                                      "tap Main_Gui.shop_Btn\nwait 1\ndrag 540,900 540,1300\nwait 1\ntap ShopRow_3_Buy\nwait 1\n" +
                                      Dump(dir, "video.json") + "ad finish\nwait 0.5\n" + Dump(dir, "granted.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto idle = ReadJson(dir / "idle.json");
    auto offered = ReadJson(dir / "offered.json");
    auto video = ReadJson(dir / "video.json");
    auto granted = ReadJson(dir / "granted.json");
    EXPECT_NE(idle["widgets"]["ShopRow_3.buy_Btn"]["sprite"], "button_ad");
    EXPECT_TRUE(idle["machineAd"]["isFirstTime"].get<bool>());
    EXPECT_EQ(offered["widgets"]["ShopRow_3.buy_Btn"]["sprite"], "button_ad");
    EXPECT_FALSE(offered["machineAd"]["isFirstTime"].get<bool>());
    EXPECT_FALSE(offered["machineAd"]["checking"].get<bool>());
    EXPECT_EQ(video["ad"]["lastButton"], "ShopMachine");
    EXPECT_TRUE(video["ad"]["showing"].get<bool>());
    EXPECT_EQ(granted["machineAd"]["adsGiven"], 1);
    EXPECT_NE(granted["widgets"]["ShopRow_3.buy_Btn"]["sprite"], "button_ad");
    bool dropped = false;
    for (const auto& c : granted["cells"]) dropped = dropped || (c["present"] == 3 && c["presentType"] == 2);
    EXPECT_TRUE(dropped || granted["adMachinePresent"] == 2);
}
