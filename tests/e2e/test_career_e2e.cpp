// The career screen through the real binary: a name typed as a person types it, saved and shown
// after a restart, and the music and sound switches heard at once and after a restart.
#include "RunGame.h"
#include "persistence/PlayerPrefs_Settings.h"

using namespace e2e;

namespace {

const nlohmann::json& W(const nlohmann::json& dump, const std::string& name) { return dump["widgets"][name]; }

// The plays of one clip in a dump's sound log.
std::vector<nlohmann::json> Plays(const nlohmann::json& dump, const std::string& clip) {
    std::vector<nlohmann::json> out;
    for (const auto& s : dump["sounds"])
        if (s["clip"] == clip) out.push_back(s);
    return out;
}

}  // namespace

TEST(CareerEndToEnd, ANameTypedWithAnAccentAndAnEmojiIsSavedAndShownAfterARestart) {
    const std::string name = "Zo\xC3\xAB \xF0\x9F\x9A\x9A";  // "Zoë 🚚"
    GameDir dir;
    RunResult r = PlayScenario(dir, "rename_player");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto focused = ReadJson(dir / "focused.json");
    const auto typed = ReadJson(dir / "typed.json");
    const auto renamed = ReadJson(dir / "renamed.json");
    EXPECT_EQ(focused["whichGuiIsOpen"], "ChangeName_Gui");
    EXPECT_TRUE(W(focused, "Career_Gui.enterName_ITxt")["focused"]);
    EXPECT_EQ(W(focused, "Career_Gui.enterName_ITxt")["input"], "Player");
    EXPECT_EQ(W(typed, "Career_Gui.enterName_ITxt")["input"], name);
    // Not saved before it is confirmed.
    EXPECT_EQ(W(typed, "Main_Gui.name_Txt")["text"], "Player");
    EXPECT_EQ(renamed["whichGuiIsOpen"], "Career_Gui");
    EXPECT_FALSE(W(renamed, "Career_Gui.changeNamePanel")["active"]);
    EXPECT_FALSE(W(renamed, "Career_Gui.enterName_ITxt")["focused"]);
    for (const char* shown : {"Main_Gui.name_Txt", "Career_Gui.name_Txt"}) EXPECT_EQ(W(renamed, shown)["text"], name) << shown;

    std::string saved;
    EditSave(dir, [&](engine::WallClock&) { saved = PlayerPrefs_Settings::LoadPlayerName(); });
    EXPECT_EQ(saved, name);

    RunResult again = PlayScenario(dir, "career_reopened");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto started = ReadJson(dir / "started.json");
    const auto career = ReadJson(dir / "career.json");
    EXPECT_EQ(W(started, "Main_Gui.name_Txt")["text"], name);
    EXPECT_EQ(career["whichGuiIsOpen"], "Career_Gui");
    EXPECT_EQ(W(career, "Career_Gui.name_Txt")["text"], name);
    EXPECT_EQ(W(career, "Career_Gui.enterName_ITxt")["input"], name);
}

TEST(CareerEndToEnd, MusicOffIsSilentAtOnceAndAfterARestartWhileSoundEffectsFollowTheirOwnSwitch) {
    GameDir dir;
    RunResult r = PlayScenario(dir, "music_off");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto before = ReadJson(dir / "before.json");
    const auto off = ReadJson(dir / "music_off.json");
    EXPECT_EQ(before["musicVolume"], 0.5);
    EXPECT_TRUE(W(before, "Career_Gui.music_Toggle")["isOn"]);
    EXPECT_EQ(W(before, "Career_Gui.music_Toggle")["sprite"], "toggle_on");
    // At once: the music silent, its switch off, and the switch's click still heard.
    EXPECT_EQ(off["musicVolume"], 0);
    EXPECT_EQ(off["masterVolume"], 1);
    EXPECT_FALSE(W(off, "Career_Gui.music_Toggle")["isOn"]);
    EXPECT_EQ(W(off, "Career_Gui.music_Toggle")["sprite"], "toggle_off");
    const auto clicks = Plays(off, "MenuClick");
    ASSERT_EQ(clicks.size(), 1u) << off["sounds"];
    EXPECT_EQ(clicks[0]["source"], "MenuClick_Audio");
    EXPECT_EQ(clicks[0]["volume"], 1);

    // After a restart: the music starts silent, the sound switch still on.
    RunResult again = PlayScenario(dir, "music_on_sound_off");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto settings = ReadJson(dir / "settings.json");
    const auto on = ReadJson(dir / "music_on.json");
    const auto soundOff = ReadJson(dir / "sound_off.json");
    const auto silent = ReadJson(dir / "silent.json");
    EXPECT_EQ(settings["musicVolume"], 0);
    EXPECT_EQ(settings["masterVolume"], 1);
    const auto music = Plays(settings, "Music");
    ASSERT_EQ(music.size(), 1u) << settings["sounds"];
    EXPECT_EQ(music[0]["volume"], 0);
    EXPECT_FALSE(W(settings, "Career_Gui.music_Toggle")["isOn"]);
    EXPECT_EQ(W(settings, "Career_Gui.music_Toggle")["sprite"], "toggle_off");
    EXPECT_TRUE(W(settings, "Career_Gui.sound_Toggle")["isOn"]);
    // Music on again: its own volume, whatever it was; then sound off leaves the music playing.
    EXPECT_EQ(on["musicVolume"], 0.5);
    EXPECT_EQ(soundOff["masterVolume"], 0);
    EXPECT_EQ(soundOff["musicVolume"], 0.5);
    // The click of switching sound off comes after the volume change: silent, as every effect after it.
    const auto offClick = Plays(soundOff, "MenuClick");
    ASSERT_EQ(offClick.size(), 1u) << soundOff["sounds"];
    EXPECT_EQ(offClick[0]["volume"], 0);
    const auto back = Plays(silent, "MenuBack");
    ASSERT_EQ(back.size(), 1u) << silent["sounds"];
    EXPECT_EQ(back[0]["volume"], 0);

    RunResult third = PlayScenario(dir, "career_reopened");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    const auto restarted = ReadJson(dir / "settings.json");
    EXPECT_EQ(restarted["masterVolume"], 0);
    EXPECT_EQ(restarted["musicVolume"], 0.5);
    EXPECT_FALSE(W(restarted, "Career_Gui.sound_Toggle")["isOn"]);
    EXPECT_TRUE(W(restarted, "Career_Gui.music_Toggle")["isOn"]);
}

TEST(CareerEndToEnd, TheRateDialogAtItsMachineLevelAndTheCareerRateButtonOpenTheStoresRatingPage) {
    const std::string page = "https://play.google.com/store/apps/details?id=com.rigmergegames.rigmerge";
    GameDir dir;
    SettleDailyBonus(dir);
    // Two Machine_5 side by side: their merge is the first Machine_6, which invites a rating.
    EditSave(dir, [](engine::WallClock&) {
        PlayerPrefs_Saves::SaveHighestMachine(5);
        PlayerPrefs_Saves::SaveParkingSlot(0, 5);
        PlayerPrefs_Saves::SaveParkingSlot(1, 5);
    });
    // The dialog waits for the reveal to close, and for the level-up its experience brings.
    RunResult r = PlayScript(dir, "drag GridCell_0 GridCell_1\nwait 1\ndump " + (dir / "revealed.json") +
                                      "\nwait 3\ntap MachineUpgrade_Gui.background_Btn\nwait 2\ndump " +
                                      (dir / "levelUp.json") + "\ntap LevelUp_Gui.background_Btn\nwait 0.2\ndump " +
                                      (dir / "invited.json") + "\ntap Rate_Gui.rate_Btn\ndump " +
                                      (dir / "rated.json") + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(W(ReadJson(dir / "revealed.json"), "Rate_Gui.thisPanel")["active"]);
    const auto levelUp = ReadJson(dir / "levelUp.json");
    EXPECT_TRUE(W(levelUp, "LevelUp_Gui.thisPanel")["active"]);
    EXPECT_FALSE(W(levelUp, "Rate_Gui.thisPanel")["active"]);
    const auto invited = ReadJson(dir / "invited.json");
    const auto rated = ReadJson(dir / "rated.json");
    EXPECT_TRUE(W(invited, "Rate_Gui.thisPanel")["active"]);
    EXPECT_EQ(invited["openedAddresses"], nlohmann::json::array());
    EXPECT_EQ(rated["openedAddresses"], nlohmann::json::array({page}));
    EXPECT_TRUE(W(rated, "Rate_Gui.thisPanel")["active"]) << "rating does not close the dialog";
    ASSERT_EQ(Plays(rated, "MenuClick").size(), 1u) << rated["sounds"];

    // The career screen's rate button opens the same page; the dialog never shows again.
    RunResult again = PlayScript(dir, "tap Main_Gui.career_Btn\nwait 0.5\ntap Career_Gui.settings_Btn\n"
                                      "tap Career_Gui.rate_Btn\ndump " + (dir / "career.json") + "\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto career = ReadJson(dir / "career.json");
    EXPECT_EQ(career["openedAddresses"], nlohmann::json::array({page}));
    EXPECT_FALSE(W(career, "Rate_Gui.thisPanel")["active"]);
}
