// The spin wheel through the script runner: a gem spin and a free spin for a video, each landing
// on the drawn sector with its prize paid, on a player far enough on for the wheel.
#include "RunGame.h"

using namespace e2e;

namespace {

// The dumped widget by name.
const nlohmann::json& Widget(const nlohmann::json& dump, const std::string& name) {
    if (dump["widgets"].contains(name)) return dump["widgets"][name];
    static const nlohmann::json none = {{"active", false}, {"interactable", false}, {"text", ""}};
    ADD_FAILURE() << "no widget " << name;
    return none;
}

// The wheel stopped at its sector's angle, the blocker gone, the reward dialog naming the prize.
void ExpectLanded(const nlohmann::json& d) {
    const auto& spin = d["spin"];
    EXPECT_FALSE(spin["spinning"].get<bool>());
    EXPECT_GE(spin["sector"].get<int>(), 0);
    EXPECT_NEAR(spin["rotation"].get<double>(), spin["degrees"].get<double>(), 0.01);
    EXPECT_EQ(d["whichGuiIsOpen"], "Spin_Gui");
    EXPECT_FALSE(Widget(d, "Animation_Gui.thisPanel")["active"].get<bool>());
    EXPECT_TRUE(Widget(d, "Reward_Gui.thisPanel")["active"].get<bool>());
    static const std::map<std::string, std::string> kWords = {
        {"GOLDEN_BOX", "Premium Box"}, {"EARNINGS_BOOST", "Earnings X5"}, {"SPEED_BOOST", "Speed Boost X2"},
        {"GEMS", "Gems"}, {"SMALL_WRAP", "Gold"}, {"BIG_WRAP", "Gold"}};
    const std::string said = Widget(d, "Reward_Gui.reward_Text")["text"];
    EXPECT_NE(said.find(kWords.at(spin["prize"].get<std::string>())), std::string::npos) << said;
}

}  // namespace

TEST(SpinE2E, GemSpinThenVideoSpinLandOnTheirPrizes) {
    GameDir dir;
    SettleDailyBonus(dir);
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(8);
        PlayerPrefs_Saves::SaveGems(50);
    });
    RunResult r = PlayScenario(dir, "spin_for_gems_and_video");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // While it turns: the blocker over the dialog, the back button taking no tap.
    const auto turning = ReadJson(dir / "turning.json");
    EXPECT_TRUE(turning["spin"]["spinning"].get<bool>());
    EXPECT_EQ(turning["whichGuiIsOpen"], "Between");
    EXPECT_TRUE(Widget(turning, "Animation_Gui.thisPanel")["active"].get<bool>());
    EXPECT_TRUE(Widget(turning, "Spin_Gui.thisPanel")["active"].get<bool>());

    const auto gem = ReadJson(dir / "gem_spin.json");
    ExpectLanded(gem);
    EXPECT_EQ(gem["spin"]["spinsCounter"], 3) << "a gem spin leaves the free spins alone";
    EXPECT_EQ(Widget(gem, "Spin_Gui.infoAd_Txt")["text"], "3/3");

    const auto video = ReadJson(dir / "video_spin.json");
    ExpectLanded(video);
    EXPECT_EQ(video["spin"]["spinsCounter"], 2);
    EXPECT_EQ(video["spin"]["spinTime"], "03/01/2026 12:00:13") << "the period starts at the first free spin";
    EXPECT_EQ(Widget(video, "Spin_Gui.infoAd_Txt")["text"], "2/3");
    EXPECT_EQ(Widget(video, "Spin_Gui.infoAdTime_Txt")["text"].get<std::string>().substr(0, 15), "Reset In : 3:59");
    EXPECT_EQ(video["ad"]["totalWatched"], 1);
}
