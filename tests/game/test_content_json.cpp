// Content values are read within their ranges; a value outside names the file, the field and the bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/ContentJson.h"

using content::Ctx;
using content::json;

namespace {

// The message a read gives, or "" when it reads.
std::string Refusal(const std::function<void()>& read) {
    // Catches only ContentError. Any other exception leaves the helper and fails the test, so a
    // crash in the reader cannot pass for a refusal.
    try {
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Both bounds belong to the range: 4 and 15 read, 3 does not. Numbers too large for a signed
// 64-bit integer must show up unwrapped in the message, and a fraction is refused rather than
// truncated. Labels differ from names in that they may be empty or hold a line break, but a tab is
// refused in them too.
TEST(ContentJson, RangedReadsTakeTheirBoundsAndRefuseAnythingOutside) {
    const Ctx ctx{"tuning.json", "Game_Manager.parkingSlots"};
    struct Case {
        const char* what;
        // Cases that should read carry their own check of the value inside the lambda; the others
        // discard the result, since the read is expected to throw.
        std::function<void()> read;
        const char* says;  // "" when the value reads
    } cases[] = {
        {"lowest int", [&] { EXPECT_EQ(content::IntIn(json(4), ctx, 4, 15), 4); }, ""},
        {"highest int", [&] { EXPECT_EQ(content::IntIn(json(15), ctx, 4, 15), 15); }, ""},
        {"int below", [&] { content::IntIn(json(3), ctx, 4, 15); }, "from 4 to 15, found 3"},
        {"int far below", [&] { content::IntIn(json(-1000000000), ctx, 0, 10); }, "found -1000000000"},
        {"int beyond 64 bits", [&] { content::IntIn(json(18446744073709551615ull), ctx, 0, 10); },
         "found 18446744073709551615"},
        {"int as a fraction", [&] { content::IntIn(json(5.5), ctx, 0, 10); }, "expected a whole number"},
        {"number inside", [&] { EXPECT_DOUBLE_EQ(content::NumberIn(json(0.5), ctx, 0.1, 10), 0.5); }, ""},
        {"number huge", [&] { content::NumberIn(json(1e30), ctx, 0.1, 10); }, "from 0.1 to 10, found 1e+30"},
        {"vector, second axis", [&] { content::Vec2In(json{1, 9}, ctx, {0, 0}, {3, 3}); },
         "\"Game_Manager.parkingSlots[1]\""},
        {"name of 40 characters in UTF-8", [&] {
             // The limit counts characters, not bytes: 40 of these take 80 bytes and still fit a
             // limit of 40.
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\xC3\x9C";  // Ü, two bytes each
             EXPECT_EQ(content::TextIn(json(s), ctx, 40), s);
         }, ""},
        {"name of 41", [&] { content::TextIn(json(std::string(41, 'x')), ctx, 40); }, "found 41"},
        {"empty name", [&] { content::TextIn(json(""), ctx, 40); }, "empty"},
        {"name over two lines", [&] { content::TextIn(json("a\nb"), ctx, 40); }, "control character"},
        {"label over two lines", [&] { content::TextIn(json("a\nb"), ctx, 40, content::TextKind::Label); },
         ""},
        {"empty label", [&] { content::TextIn(json(""), ctx, 40, content::TextKind::Label); }, ""},
        {"label with a tab", [&] { content::TextIn(json("a\tb"), ctx, 40, content::TextKind::Label); },
         "control character"},
    };
    for (const auto& c : cases) {
        const std::string got = Refusal(c.read);
        // An empty `says` marks a value that must read, so any message at all is a failure and
        // there is no text to search.
        if (*c.says == '\0') {
            EXPECT_EQ(got, "") << c.what;
            continue;
        }
        // The searched text stops before the closing quote because the vector case adds an index,
        // [1], to the field's name.
        EXPECT_NE(got.find("tuning.json: field \"Game_Manager.parkingSlots"), std::string::npos)
            << c.what << ": " << got;
        EXPECT_NE(got.find(c.says), std::string::npos) << c.what << ": " << got;
    }
}
