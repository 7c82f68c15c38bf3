// Content values are read within their ranges; a value outside names the file, the field and the bounds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentJson.h"

using content::Ctx;
using content::json;

namespace {

// The message a read gives, or "" when it reads.
std::string Refusal(const std::function<void()>& read) {
    try {
        // A read that succeeds is checked by the EXPECT inside its own lambda, since all that
        // comes back from here is the empty string.
        read();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Each case is either a value that reads or one whose refusal must contain a given fragment. The
// bounds themselves are accepted: 4 and 15 both read in the range 4 to 15, and 3 does not. The
// largest unsigned 64-bit number must be reported as written, not wrapped to -1.
TEST(ContentJson, RangedReadsTakeTheirBoundsAndRefuseAnythingOutside) {
    const Ctx ctx{"tuning.json", "Game_Manager.parkingSlots"};
    struct Case {
        const char* what;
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
             // The limit counts characters, not bytes: this text is 80 bytes long and still fits a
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
        if (*c.says == '\0') {
            EXPECT_EQ(got, "") << c.what;
            continue;
        }
        // The searched text stops before the closing quote, because the vector case adds an index
        // to the path: parkingSlots[1].
        EXPECT_NE(got.find("tuning.json: field \"Game_Manager.parkingSlots"), std::string::npos)
            << c.what << ": " << got;
        EXPECT_NE(got.find(c.says), std::string::npos) << c.what << ": " << got;
    }
}

// Named fields of a file read through nodes: each read, or the refusal naming the file, the
// field's whole path and what was wrong.
TEST(ContentJson, NamedFieldsNameTheirWholePathWhenRefused) {
    // The process id keeps test processes running at the same time from writing over each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rigmerge-content-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read below. Some values are wrong on purpose: "x" among the points, "two" for
    // cars, and a plain 3 for shadow.
    std::ofstream(file) << R"({"road": {"width": 0.9, "tag": "EndPoint", "tint": [1, 0.5, 0, 1],
        "points": [[0, 0], [1, "x"]], "order": 10, "sprite": "road", "shadow": 3,
        "rows": [{"cars": 2}, {"cars": "two", "side": {"left": true}}]}})";
    const content::Node road = content::Node::File(file.string()).Object("road");
    struct Case {
        const char* what;
        std::function<void()> read;
        const char* says;  // "" when the value reads
    } cases[] = {
        {"number inside", [&] { EXPECT_FLOAT_EQ(road.Float("width", 0.1, 3), 0.9f); }, ""},
        {"number outside", [&] { road.Float("width", 1, 3); },
         "\"road.width\": expected a number from 1 to 3"},
        {"missing field", [&] { road.Int("lanes", 1, 4); }, "\"road.lanes\": missing"},
        {"whole number", [&] { EXPECT_EQ(road.Int("order", -1000, 1000), 10); }, ""},
        {"one of the choices", [&] { EXPECT_EQ(road.OneOf("tag", {"StartPoint", "EndPoint"}), 1u); }, ""},
        {"none of the choices", [&] { road.OneOf("sprite", {"A", "B", "C"}); },
         "\"road.sprite\": expected \"A\", \"B\" or \"C\""},
        {"colour", [&] { EXPECT_EQ(road.Rgba("tint")[1], 0.5f); }, ""},
        {"not an object", [&] { road.Object("shadow"); }, "\"road.shadow\": expected an object"},
        {"array element", [&] {
             const std::vector<content::Node> points = road.Array("points");
             // Leaves the lambda on a wrong size, before points[1] is indexed.
             ASSERT_EQ(points.size(), 2u);
             EXPECT_EQ(points[0].AsVec2({-1, -1}, {1, 1}), engine::Vec2(0, 0));
             // The first component, 1, is in range; the second is "x", so the path carries both
             // indexes, the element's and the component's: points[1][1].
             points[1].AsVec2({-1, -1}, {1, 1});
         }, "\"road.points[1][1]\": expected a number"},
        {"text", [&] { EXPECT_EQ(road.Text("sprite", 8), "road"); }, ""},
        {"field of an element", [&] { EXPECT_EQ(road.Array("rows")[0].Int("cars", 0, 4), 2); }, ""},
        {"bad field of an element", [&] { road.Array("rows")[1].Int("cars", 0, 4); },
         "\"road.rows[1].cars\": expected a whole number"},
        {"bad field of a copied element", [&] {
             // The vector returned by Array dies at the end of this line, so the copied node must
             // carry its path and its hold on the document itself.
             const content::Node row = road.Array("rows")[1];
             row.Bool("cars");
         }, "\"road.rows[1].cars\": expected true or false"},
        {"missing field of an element", [&] { road.Array("rows")[0].Object("side"); },
         "\"road.rows[0].side\": missing"},
        {"object within an element", [&] {
             const content::Node side = road.Array("rows")[1].Object("side");
             EXPECT_TRUE(side.Bool("left"));
             EXPECT_EQ(side.ctx().path, "road.rows[1].side");
             // The value is true, which must not pass as the number 1 even though 1 is in range.
             side.Int("left", 0, 1);
         }, "\"road.rows[1].side.left\": expected a whole number"},
    };
    for (const auto& c : cases) {
        const std::string got = Refusal(c.read);
        if (*c.says == '\0') {
            EXPECT_EQ(got, "") << c.what;
            continue;
        }
        // Position 0 means the message starts with the file and the word field, not merely that it
        // contains them.
        EXPECT_EQ(got.rfind(file.string() + ": field ", 0), 0u) << c.what << ": " << got;
        EXPECT_NE(got.find(c.says), std::string::npos) << c.what << ": " << got;
    }
    std::filesystem::remove(file);
}

// A text is read several bytes at a time: a bad byte is found wherever it lies, in a text of any
// length, and a good text of any length reads as it stands.
TEST(ContentJson, TextsAreCheckedAtEveryByteWhateverTheirLength) {
    const Ctx ctx{"layout.json", "canvases[0].name"};
    struct Bad {
        const char* what;
        char byte;
        // Decides whether a line break is allowed: a label may have one, a name may not. The zero
        // byte, unit separator and delete are tried as labels, the more lenient kind.
        content::TextKind kind;
    } bads[] = {
        {"a line break in a name", '\n', content::TextKind::Name},
        {"a zero byte", '\0', content::TextKind::Label},
        {"a unit separator", '\x1F', content::TextKind::Label},
        {"a delete", '\x7F', content::TextKind::Label},
        {"a tab", '\t', content::TextKind::Name},
    };
    // Lengths 1 to 20 take in texts shorter than, equal to and longer than a step of 8 or 16
    // bytes, with every size of remainder after a step of 8.
    for (size_t length = 1; length <= 20; ++length) {
        // The tilde is 0x7E, just below the refused delete at 0x7F; the space further down is
        // 0x20, just above the refused 0x1F. Both edges of the plain range must read at each
        // length.
        const std::string good(length, '~');
        EXPECT_EQ(content::TextIn(json(good), ctx, 20), good);
        EXPECT_EQ(content::TextIn(json(std::string(length, ' ')), ctx, 20), std::string(length, ' '));
        // One character too many is refused with both counts. At length 1 the limit is 0, so the
        // message says at most 0, found 1.
        EXPECT_NE(Refusal([&] { content::TextIn(json(good), ctx, length - 1); })
                      .find("expected at most " + std::to_string(length - 1) + " characters, found " +
                            std::to_string(length)),
                  std::string::npos)
            << length;
        for (size_t at = 0; at < length; ++at) {
            for (const Bad& b : bads) {
                // Starts from the good text each time, so there is exactly one bad byte and its
                // position is the only thing that varies.
                std::string s = good;
                s[at] = b.byte;
                EXPECT_EQ(Refusal([&] { content::TextIn(json(s), ctx, 20, b.kind); }),
                          "layout.json: field \"canvases[0].name\": a control character in the text")
                    << b.what << " at " << at << " of " << length;
            }
            // A two-byte letter counts once.
            std::string s = good;
            // One byte becomes two while the character count stays the same: a text of 20 grows to
            // 21 bytes and must still fit a limit of 20. With length 9 and at 7, the letter's two
            // bytes lie on either side of an 8-byte boundary.
            s.replace(at, 1, "\xC3\x9C");
            EXPECT_EQ(content::TextIn(json(s), ctx, length), s) << at << " of " << length;
            // With the limit one lower, the refusal must report the count in characters, 20 in
            // that example, not the 21 bytes.
            const std::string over = Refusal([&] { content::TextIn(json(s), ctx, length - 1); });
            EXPECT_NE(over.find("found " + std::to_string(length)), std::string::npos)
                << at << " of " << length;
        }
    }
}
