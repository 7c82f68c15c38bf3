// The script runner's dump as text is the state dump written out, byte for byte, at every layout.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "app/Dump.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"

namespace {

class DumpTextTest : public GameFixture {};

TEST_F(DumpTextTest, IsTheStateDumpWrittenOut) {
    Seconds(3);
    // A text that needs escaping, and one beyond ASCII.
    int changed = 0;
    for (const auto& [name, obj] : game_->widgets().all()) {
        if (auto* t = obj->GetComponent<engine::Text>(); t && changed < 2)
            t->text = changed++ == 0 ? "say \"hi\"\n\t\\ back" : "caf\xc3\xa9 \xe2\x82\xac";
    }
    ASSERT_EQ(changed, 2);
    // Reading the dump empties the sound log: both are read with it empty.
    ASSERT_GT(DumpState(*game_)["widgets"].size(), 100u);
    for (int indent : {-1, 0, 1, 4}) {
        SCOPED_TRACE(indent);
        const std::string text = DumpText(*game_, indent);
        EXPECT_EQ(text, DumpState(*game_).dump(indent));
    }
}

}  // namespace
