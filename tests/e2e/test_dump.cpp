// What a dump shows beyond the game state: the sounds since the last dump with who played them,
// both volumes, the save's commits, each shop row's parts, and what every image and text draws;
// and taps and drags by pointers other than the mouse's.
#include "RunGame.h"

#include "persistence/PlayerPrefs_Settings.h"

using namespace e2e;

namespace {

// The clips of a dump's sounds, each with the source that played it.
std::vector<std::string> Sounds(const nlohmann::json& dump) {
    // Each entry reads like "Buy from Buy_Audio" and keeps the dump's order, so comparing the
    // whole vector also checks how many sounds there were and in which order.
    std::vector<std::string> out;
    for (const auto& s : dump["sounds"])
        out.push_back(s["clip"].get<std::string>() + " from " + s["source"].get<std::string>());
    return out;
}

// The index is the cell's position in the dump, and 0 stands for a cell without a machine.
std::vector<int> Machines(const nlohmann::json& dump) {
    std::vector<int> out;
    for (const auto& c : dump["cells"]) out.push_back(c["machine"]);
    return out;
}

}  // namespace

// One run of the game writes all five dumps, so a dump's sounds cover only the commands since the
// one before it, while its commit count keeps growing.
TEST(Dump, SoundsSinceTheLastDumpCommitsPerActionAndPointersOtherThanTheMouse) {
    GameDir dir;
    // The / binds tighter than +, so the file's path is built first and then joined into the
    // script. Neighbouring literals fuse before that, which is why a newline and the next command
    // need no + between them.
    RunResult r = PlayScript(dir,
                             "dump " + dir / "start.json" + "\n"
                             "tap#2 Main_Gui.buyMachine_Btn\n"
                             "dump " + dir / "first.json" + "\n"
                             "tap#7 Main_Gui.buyMachine_Btn\n"
                             "dump " + dir / "second.json" + "\n"
                             "drag#3 GridCell_0 GridCell_1\n"
                             "wait 0.5\n"
                             "dump " + dir / "merged.json" + "\n"
                             "dump " + dir / "again.json" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto start = ReadJson(dir / "start.json"), first = ReadJson(dir / "first.json"),
               second = ReadJson(dir / "second.json"), merged = ReadJson(dir / "merged.json"),
               again = ReadJson(dir / "again.json");

    // The music starts with the scene, ignoring the master volume; each buy is one sound and one
    // commit, whatever pointer tapped.
    EXPECT_EQ(Sounds(start), std::vector<std::string>{"Music from Music_Audio"});
    EXPECT_EQ(start["sounds"][0]["loop"], true);
    EXPECT_FLOAT_EQ(start["sounds"][0]["volume"].get<float>(), 0.5f);
    EXPECT_EQ(start["masterVolume"], 1.0);
    EXPECT_FLOAT_EQ(start["musicVolume"].get<float>(), 0.5f);
    EXPECT_EQ(Sounds(first), std::vector<std::string>{"Buy from Buy_Audio"});
    EXPECT_EQ(Sounds(second), std::vector<std::string>{"Buy from Buy_Audio"});
    // The count is a running total that a dump does not reset, so it is compared with the previous
    // dump: two buys leave it at the start's value plus 2.
    EXPECT_EQ(first["flushes"].get<int>(), start["flushes"].get<int>() + 1);
    EXPECT_EQ(second["flushes"].get<int>(), first["flushes"].get<int>() + 1);
    EXPECT_EQ(Machines(second)[0], 1);
    EXPECT_EQ(Machines(second)[1], 1);

    // Pointer 3 drags one onto the other.
    EXPECT_EQ(Machines(merged)[0], 0);
    // Two machines of level 1 become one of level 2 in the cell they were dropped on, and the cell
    // the drag began in is left empty.
    EXPECT_EQ(Machines(merged)[1], 2);
    // The list is searched, not compared whole, so other sounds played during the drag and the
    // half second after it do not matter. The commits are likewise only required to have grown.
    const auto mergeSounds = Sounds(merged);
    EXPECT_NE(std::find(mergeSounds.begin(), mergeSounds.end(), "Merge from Merge_Audio"), mergeSounds.end());
    EXPECT_GT(merged["flushes"].get<int>(), second["flushes"].get<int>());
    EXPECT_TRUE(again["sounds"].empty()) << "each sound is told once";
    // No command stands between these two dumps, so an equal count shows that dumping commits
    // nothing itself.
    EXPECT_EQ(again["flushes"], merged["flushes"]);
}

TEST(Dump, TheSwitchesSetBothVolumesAtStart) {
    // All four settings of the two switches, with the volumes expected: sound off takes the master
    // to 0 and leaves the music at 0.5, and music off does the reverse.
    struct Case {
        bool sound, music;
        double master, musicVolume;
    } cases[] = {{true, true, 1, 0.5}, {false, true, 0, 0.5}, {true, false, 1, 0}, {false, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sound) + " " + std::to_string(c.music));
        // A new directory for each case keeps the switches saved by one from reaching the next.
        GameDir dir;
        SettleDailyBonus(dir);
        // The switches are written into the save before the game is launched, so what the dump
        // shows was read from there at start and not set by a command.
        EditSave(dir, [&](engine::WallClock&) {
            PlayerPrefs_Settings::SaveSoundSetUp(c.sound);
            PlayerPrefs_Settings::SaveMusicSetUp(c.music);
        });
        RunResult r = RunScript(dir, "dump " + dir / "d.json" + "\n");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto d = ReadJson(dir / "d.json");
        EXPECT_DOUBLE_EQ(d["masterVolume"].get<double>(), c.master);
        EXPECT_DOUBLE_EQ(d["musicVolume"].get<double>(), c.musicVolume);
        // The music plays either way, at its own volume, never at the master's.
        ASSERT_EQ(Sounds(d), std::vector<std::string>{"Music from Music_Audio"});
        // The case with sound off and music on tells the two apart: the master is 0, yet the clip
        // must still report 0.5.
        EXPECT_DOUBLE_EQ(d["sounds"][0]["volume"].get<double>(), c.musicVolume);
    }
}

TEST(Dump, EachShopRowShowsItsPartsUnderTheirOwnNames) {
    GameDir dir;
    RunResult r = PlayScript(dir, "dump " + dir / "d.json" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto d = ReadJson(dir / "d.json");
    const auto& w = d["widgets"];
    // The expected row count and names come from the game's own asset file, so the test follows
    // when machines are added.
    const auto machines = ReadJson(RIGMERGE_SOURCE_DIR "/assets/machines.json")["machines"];
    ASSERT_EQ(d["shop"]["rows"].get<size_t>(), machines.size());
    const char* parts[] = {"panel_Img", "buy_Btn",  "buyCost_Txt",    "discount_Img", "machine_Img",
                           "truck_Img", "name_Txt", "production_Txt", "id_Txt"};
    for (size_t n = 1; n <= machines.size(); ++n)
        for (const char* part : parts) {
            const std::string name = "ShopRow_" + std::to_string(n) + "." + part;
            // Reading a const JSON object with [] needs a key that exists, so the test stops here
            // before the next line looks the part up.
            ASSERT_TRUE(w.contains(name)) << name;
            EXPECT_TRUE(w[name].contains("alpha")) << name;
        }
    // The first row is open and priced in gold; one far above the highest machine is locked
    // and hides its name.
    struct Case {
        int row;
        const char* buySprite;
        const char* panelSprite;
        bool interactable, named;
    } cases[] = {{1, "button_gold", "panel_unlocked", true, true},
                 {10, "button_locked", "panel_locked", false, false}};
    for (const auto& c : cases) {
        const std::string row = "ShopRow_" + std::to_string(c.row) + ".";
        SCOPED_TRACE(row);
        EXPECT_EQ(w[row + "buy_Btn"]["sprite"], c.buySprite);
        EXPECT_EQ(w[row + "panel_Img"]["sprite"], c.panelSprite);
        EXPECT_EQ(w[row + "buy_Btn"]["interactable"], c.interactable);
        EXPECT_EQ(w[row + "id_Txt"]["text"], std::to_string(c.row));
        // Rows count from 1 and the array from 0, so row 10 is checked against machines[9]. The
        // inner comparison gives a bool: true is wanted for row 1, and for row 10 any text but the
        // real name will do.
        EXPECT_EQ(w[row + "name_Txt"]["text"] == machines[c.row - 1]["name"], c.named);
        EXPECT_EQ(w[row + "discount_Img"]["active"], false);
    }
    EXPECT_EQ(w["ShopRow_1.buyCost_Txt"]["text"], w["Main_Gui.buyMachine_Txt"]["text"])
        << "the quick buy is the first machine at the first row's price";
}

TEST(Dump, EveryImageShowsItsSpriteFillAndColourAndEveryTextItsColour) {
    GameDir dir;
    RunResult r = PlayScript(dir, "dump " + dir / "d.json" + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto d = ReadJson(dir / "d.json");
    // The shape is checked before the numbers are read, so a malformed colour gives false instead
    // of throwing. [1, 0.5, 0, 1] passes; [255, 0, 0, 255] fails.
    auto isColour = [](const nlohmann::json& c) {
        if (!c.is_array() || c.size() != 4) return false;
        for (const auto& v : c)
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) return false;
        return true;
    };
    int images = 0, texts = 0;
    // The keys a widget carries decide its checks: "sprite" marks an image, "text" marks a text,
    // and one with both is held to both.
    for (const auto& [name, w] : d["widgets"].items()) {
        SCOPED_TRACE(name);
        if (w.contains("sprite")) {
            ++images;
            EXPECT_TRUE(w["sprite"].is_string());
            ASSERT_TRUE(w["fillAmount"].is_number());
            EXPECT_GE(w["fillAmount"].get<double>(), 0);
            EXPECT_LE(w["fillAmount"].get<double>(), 1);
            EXPECT_TRUE(isColour(w["color"]));
        }
        if (w.contains("text")) {
            ++texts;
            EXPECT_TRUE(isColour(w["textColor"]));
        }
    }
    // Without these floors the loop would pass even if the dump listed no images or texts at all.
    EXPECT_GT(images, 100);
    EXPECT_GT(texts, 50);
    // The level bar fills with the experience: empty at the start.
    EXPECT_EQ(d["widgets"]["Main_Gui.backgroundInfoFilled_Img"]["fillAmount"], 0.0);
}
