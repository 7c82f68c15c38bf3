// A content file means what the full JSON reader makes of it, whichever reader reads it: the same
// values (whole numbers and fractions, every digit), the same last value of a key given twice, and
// the same message for a file that is not JSON.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/ContentJson.h"

namespace {

namespace fs = std::filesystem;

class FastReader : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = "rigmerge-fast-reader-" + std::to_string(::getpid()) + ".json";
        path_ = (fs::temp_directory_path() / name).string();
    }
    void TearDown() override { fs::remove(path_); }

    void Write(const std::string& text) {
        std::ofstream out(path_, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    // What the file reads as through the content readers, or the message they give (a number too big
    // for a double names the file too).
    std::string Read() const {
        try {
            return content::Node::File(path_).value().dump();
        } catch (const ContentError& e) {
            return e.what();
        } catch (const content::json::exception& e) {
            return std::string("uncaught: ") + e.what();
        }
    }
    // What the full reader makes of the text, or the message the content readers give for it.
    std::string Full(const std::string& text) const {
        try {
            return content::json::parse(text).dump();
        } catch (const content::json::exception& e) {
            return path_ + ": not valid JSON: " + e.what();
        }
    }
    // What a whole number in field "v" reads as, in a range and as it stands, or the message.
    static std::string IntMessage(const content::Node& root) {
        std::string out;
        try {
            out += std::to_string(root.Int("v", 0, 10));
        } catch (const ContentError& e) {
            out += e.what();
        }
        try {
            out += " " + std::to_string(content::Int(root.Field("v").view(), root.ctx() / "v"));
        } catch (const ContentError& e) {
            out += std::string(" ") + e.what();
        }
        return out;
    }

    std::string path_;
};

TEST_F(FastReader, ReadsEveryTextAsTheFullReaderDoes) {
    const std::string nested = std::string(900, '[') + std::string(900, ']');
    const std::string deep = std::string(3000, '[') + "{\"v\": 1}" + std::string(3000, ']');
    const std::string cases[] = {
        R"({"a": [1, 2, {"b": "c", "d": null, "e": true, "f": false}], "g": {}})",
        "\xEF\xBB\xBF{\"with\": \"a byte-order mark\"}",
        "\xEF\xBB{\"half\": \"a mark\"}",
        R"({"v": 1, "w": 0, "v": 2})",
        "",
        " \n\t ",
        "[1, 2]",
        "\"a text\"",
        "5",
        R"({"v": -0})",
        R"({"v": -0.0})",
        R"({"v": 0.1, "w": 1E5, "x": 1e+5, "y": 25e-1})",
        R"({"v": 1e400})",
        R"({"v": -1e400})",
        R"({"v": 1e-400})",
        R"({"v": 0e400})",
        R"({"v": 0.0000001e310})",
        R"({"v": 18446744073709551615})",
        R"({"v": 18446744073709551616})",
        R"({"v": -9223372036854775808})",
        R"({"v": -9223372036854775809})",
        R"({"v": 4294967296, "w": -2147483649})",
        R"({"v": 2.2250738585072011e-308, "w": 4.9e-324, "x": 1.7976931348623157e308})",
        R"({"v": 0.1000000000000000055511151231257827021181583404541015625})",
        R"({"v": 123456789012345678901234567890.123456789e-3})",
        R"({"v": 01})",
        R"({"v": 1.})",
        R"({"v": .5})",
        R"({"v": +1})",
        R"({"v": NaN})",
        R"({"v": Infinity})",
        R"({"v": 1,})",
        R"({"v": 1} // a comment)",
        R"({"v": 1} {"w": 2})",
        R"({'v': 1})",
        "{\"v\": \"\xC3\x9C and \xE2\x82\xAC\"}",
        "{\"v\": \"\xC0\xAF\"}",
        "{\"v\": \"\xE0\x80\xAF\"}",
        "{\"v\": \"\xED\xA0\x80\"}",
        "{\"v\": \"\xF4\x90\x80\x80\"}",
        "{\"v\": \"\xC3\"}",
        "{\"\xFF\": 1}",
        R"({"v": "\u00dc\ud83d\ude00\/\b\f\n\r\t\"\\"})",
        R"({"v": "\udc00"})",
        R"({"v": "\ud800"})",
        R"({"v": "\ud800x"})",
        R"({"v": "\\udc00"})",
        R"({"v": "\u0000"})",
        R"({"v": "\x41"})",
        std::string("{\"v\": 1}\0{", 10),
        std::string("{\"v\": \"a\0b\"}", 12),
        "{\"v\": \"a\tb\"}",
        "{\"v\": \"a\x7F\"}",
        "{\"v\": [1, 2",
        "{\"v\": tru}",
        nested,
        deep,
        "[" + deep + ", " + nested + "]",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        Write(text);
        EXPECT_EQ(Read(), Full(text));
    }
}

// The messages of whole numbers read into a field of the game: a huge or negative one is named as
// it was written.
TEST_F(FastReader, WholeNumbersGiveTheFullReadersMessages) {
    const char* values[] = {"-0", "7", "11", "-1", "4294967296", "-9223372036854775808",
                            "18446744073709551615", "18446744073709551616", "5.0", "1e1"};
    for (const char* v : values) {
        SCOPED_TRACE(v);
        const std::string text = std::string("{\"v\": ") + v + "}";
        Write(text);
        auto tree = std::make_shared<const content::json>(content::json::parse(text));
        const content::Node full(tree, *tree, content::Ctx{path_, ""});
        EXPECT_EQ(IntMessage(content::Node::File(path_)), IntMessage(full));
    }
}

// Numbers of every size and length, as the full reader rounds them.
TEST_F(FastReader, NumbersKeepEveryDigit) {
    std::mt19937_64 random(7);
    std::string text = "[";
    char buf[64];
    for (int i = 0; i < 3000; ++i) {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        std::snprintf(buf, sizeof buf, i % 3 == 0 ? "%.17g" : i % 3 == 1 ? "%.25e" : "%.6g", d);
        text += buf;
        text += ", ";
        // Long runs of digits, with and without an exponent.
        std::string digits = std::to_string(random() % 9 + 1);
        for (uint64_t n = random() % 40 + 1; n > 0; --n) digits += static_cast<char>('0' + random() % 10);
        const int exponent = static_cast<int>(random() % 600) - 300;
        text += digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
        text += ", " + digits + ", -" + digits + ", ";
    }
    text += "0]";
    Write(text);
    EXPECT_EQ(Read(), Full(text));
    EXPECT_EQ(Read().find("not valid"), std::string::npos);
}

}  // namespace
