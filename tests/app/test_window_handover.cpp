// build/rigmerge cannot load the window module and hands over to build/rigmerge_display exactly the
// runs that need it: a window, a picture now or possibly later, the content check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "app/WindowModule.h"

namespace {

TEST(WindowHandover, OnlyRunsThatDrawOrMayDrawNeedTheModule) {
    struct Case {
        std::vector<std::string> args;
        const char* script;  // the file's lines, when the run has a script file
        bool needs;
    };
    const char* quiet = "wait 1\ntap Main_Gui.buyMachine_Btn\ndump -\nquit\n";
    const Case cases[] = {
        {{}, nullptr, true},                                  // the game in its window
        {{"--script", "s"}, quiet, true},                     // a script shown in the window
        {{"--check-assets"}, nullptr, true},                  // sprites checked against the art
        {{"--headless", "--check-assets"}, nullptr, true},
        {{"--headless"}, nullptr, false},                     // the short status
        {{"--headless", "--script", "s"}, quiet, false},
        {{"--headless", "--script", "s"}, "", false},
        {{"--headless", "--script", "s"}, "wait 1\nscreenshot a.png 540x960\nquit\n", true},
        {{"--headless", "--script", "s"}, "wait 1\nsheet m.png\n", true},
        {{"--headless", "--script", "-"}, nullptr, true},     // a later line may ask for a picture
        {{"--script", "-"}, nullptr, true},
        {{"--help"}, nullptr, false},
        {{"--help", "--check-assets"}, nullptr, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown + (c.script ? c.script : ""));
        const Options o = ParseOptions(c.args);
        std::vector<ScriptCommand> commands;
        if (c.script) commands = ParseScript(c.script);
        EXPECT_EQ(NeedsWindowModule(o, commands), c.needs);
    }
}

}  // namespace
