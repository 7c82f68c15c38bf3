// A sprite the art does not paint stops the start of every run that draws, naming the sprite and
// who asks for it, with the exit code of a bad content file; nothing is ever drawn as a plain box.
#include "RunGame.h"

using namespace e2e;

TEST(MissingSprite, StopsTheStartNamingTheSpriteAndWhoAsksForIt) {
    struct Case {
        const char* file;
        const char* pointer;
        const char* sprite;   // written there
        const char* missing;  // the name the message gives (a pattern is named for a level)
        const char* askedBy;
    } cases[] = {
        {"layout.json", "/canvases/0/children/1/children/0/image/sprite", "hud_pil", "hud_pil",
         "Consumables_Gui.goldGroup"},
        {"road.json", "/truck/sprite", "lorry_{n}", "lorry_1", "TruckTemplate_1"},
        {"tuning.json", "/MergeAnimation/unlocks/2/picture", "icon_questz", "icon_questz", "featurePicture"},
    };
    GameDir dir;
    const std::string shipped = dir / "shipped", patched = dir / "patched";
    std::filesystem::copy(RIGMERGE_SOURCE_DIR "/assets", shipped, std::filesystem::copy_options::recursive);
    ASSERT_EQ(RunCommand("--check-assets --assets " + Quote(shipped)).exitCode, 0);
    for (const auto& c : cases) {
        ASSERT_TRUE(PatchContent(shipped, patched, c.file, c.pointer, c.sprite)) << c.file << " has no " << c.pointer;
        const std::string says = std::string("no sprite named \"") + c.missing + "\"";
        // The content check, and a script that takes a picture.
        for (const RunResult& r : {RunCommand("--check-assets --assets " + Quote(patched)),
                                   RunScript(dir, "wait 1\nscreenshot " + dir / "shot.png" + "\n",
                                             "--assets " + Quote(patched))}) {
            EXPECT_EQ(r.exitCode, 1) << c.file << " " << c.pointer << "\n" << r.output;
            EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
            EXPECT_NE(r.output.find(c.askedBy), std::string::npos) << r.output;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "shot.png")) << "a frame was drawn anyway";
        std::filesystem::remove_all(dir / "data");
    }
}
