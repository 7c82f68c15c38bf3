// The tour in scripts/tour.script still plays to its end and takes every screenshot and the
// machines' contact sheet: a layout or rule change that breaks it shows here (after a rule
// change, plan its merges again).
#include <fstream>
#include <sstream>

#include "RunGame.h"

using namespace e2e;

TEST(Tour, PlaysToTheEndWithEveryScreenshot) {
    GameDir dir;
    // Each screenshot with the size it asks for (the canvas's 1080 x 1920 unless it names one).
    struct Shot {
        std::string file;
        uint32_t w = 1080, h = 1920;
    };
    std::vector<Shot> shots;
    std::vector<std::string> sheets;
    // A tour script with its pictures going to this test's own folder.
    auto read = [&](const char* name) {
        std::ifstream in(std::string(RIGMERGE_SOURCE_DIR "/scripts/") + name);
        EXPECT_TRUE(in.good()) << name;
        std::stringstream ss;
        ss << in.rdbuf();
        std::string script = ss.str();
        const std::string from = "/tmp/rigmerge-tour/";
        for (size_t at = script.find(from); at != std::string::npos; at = script.find(from, at))
            script.replace(at, from.size(), dir / ""), at += (dir / "").size();
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("screenshot ", 0) == 0) {
                std::istringstream words(line.substr(11));
                Shot shot;
                std::string size;
                words >> shot.file >> size;
                if (const size_t x = size.find('x'); x != std::string::npos) {
                    shot.w = static_cast<uint32_t>(std::stoul(size.substr(0, x)));
                    shot.h = static_cast<uint32_t>(std::stoul(size.substr(x + 1)));
                }
                shots.push_back(shot);
            }
            else if (line.rfind("sheet ", 0) == 0) sheets.push_back(line.substr(6));
        return script;
    };
    const std::string script = read("tour.script");
    ASSERT_GE(shots.size(), 20u);
    ASSERT_EQ(sheets.size(), 1u) << "the contact sheet of the machines";

    RunResult r = RunScript(dir, script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Ten hours later the game starts again on the same save, with the time away to collect.
    r = RunScript(dir, read("tour_return.script"), "", "2026-03-01 22:00:00");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const Shot& shot : shots) {
        const std::string& png = shot.file;
        const std::string bytes = ReadBytes(png);
        ASSERT_GT(bytes.size(), 24u) << png;
        // A PNG of the size asked for: the width and height in its header.
        auto be32 = [&](size_t at) {
            return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
                   (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
        };
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << png;
        EXPECT_EQ(be32(16), shot.w) << png;
        EXPECT_EQ(be32(20), shot.h) << png;
    }
    for (const std::string& png : sheets) EXPECT_EQ(ReadBytes(png).substr(1, 3), "PNG") << png;
    auto state = ReadJson(dir / "state.json");
    EXPECT_EQ(state["highestMachine"], 8);
    EXPECT_EQ(state["whichGuiIsOpen"], "Main_Gui");
}
