// Bad options, bad script lines and bad content stop clearly and lose nothing.
#include "RunGame.h"

using namespace e2e;

TEST(BadInput, OptionsExitTwoNamingTheOption) {
    struct Case {
        const char* args;
        const char* names;
    } cases[] = {
        {"--frobnicate", "--frobnicate"},
        {"--seed abc", "--seed"},
        {"--seed", "--seed"},
        {"--now 2026-13-01", "--now"},
        {"--now \"2026-02-30 10:00:00\"", "--now"},
        {"--data-dir", "--data-dir"},
    };
    for (const auto& c : cases) {
        RunResult r = RunCommand(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.names), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    EXPECT_EQ(RunCommand("--help").exitCode, 0);
}

TEST(BadInput, AScriptLineStopsTheRunWithItsNumberBeforeAnythingHappens) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 1\nfly away\n", "line 2"},
        {"wait soon\n", "line 1"},
        {"# comment\n\nclock 5\n", "line 3"},
        {"key space\n", "line 1"},
        {"tap\n", "line 1"},
    };
    for (const auto& c : cases) {
        GameDir dir;
        RunResult r = RunScript(dir, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "data/settings.db")) << "the run started anyway";
    }
}

TEST(BadInput, ATargetThatDoesNotExistFailsClearly) {
    GameDir dir;
    RunResult r = RunScript(dir, "wait 0.1\ntap Garage_Gui.back_Btn\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Garage_Gui.back_Btn"), std::string::npos) << r.output;
    // A widget that exists but is not shown cannot be tapped either.
    RunResult hidden = RunScript(dir, "wait 2\ntap LevelUp_Gui.background_Btn\n");
    EXPECT_EQ(hidden.exitCode, 2);
    EXPECT_NE(hidden.output.find("is not shown"), std::string::npos) << hidden.output;
}

TEST(BadInput, ABadContentFileNamesTheFileAndField) {
    GameDir dir;
    std::filesystem::copy(RIGMERGE_SOURCE_DIR "/assets", dir / "assets");
    std::string tuning = ReadBytes(dir / "assets/tuning.json");
    auto at = tuning.find("\"parkingSlots\"");
    ASSERT_NE(at, std::string::npos);
    tuning.replace(at, std::string("\"parkingSlots\": 15").size(), "\"parkingSlots\": \"many\"");
    std::ofstream(dir / "assets/tuning.json") << tuning;
    RunResult r = RunCommand("--check-assets --assets " + Quote(dir / "assets"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("tuning.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Game_Manager.parkingSlots"), std::string::npos) << r.output;
    EXPECT_EQ(RunCommand("--check-assets").exitCode, 0);
}
