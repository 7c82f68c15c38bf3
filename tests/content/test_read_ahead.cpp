// The content files read ahead at start: a reader gets what it would have read itself, the file
// as it is when it asks, and the same message for a bad one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/ContentJson.h"

namespace {

namespace fs = std::filesystem;

class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rigmerge-read-ahead-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "screens" / "deeper");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // What LoadFile gives, or the message it throws.
    static std::string Load(const std::string& path) {
        try {
            return content::LoadFile(path).dump();
        } catch (const ContentError& e) {
            return e.what();
        }
    }

    fs::path dir_;
};

TEST_F(ReadAhead, EachReaderGetsWhatItWouldHaveReadItself) {
    struct Case {
        const char* what;
        const char* file;
        const char* before;  // the file when it is read ahead
        const char* after;   // and when the reader asks for it (nullptr: unchanged)
    };
    const Case cases[] = {
        {"a file of the folder", "tuning.json", R"({"a": [1, 2, {"b": "c"}]})", nullptr},
        {"a file of a screen folder", "screens/shop.json", R"({"rows": 3})", nullptr},
        {"a file deeper down, never read ahead", "screens/deeper/x.json", R"({"x": 1})", nullptr},
        {"a file changed since", "road.json", R"({"laps": 1})", R"({"laps": 22, "more": true})"},
        {"a bad file", "layout.json", R"({"open": )", nullptr},
        {"a file mended since", "links.json", R"({ broken)", R"({"fine": 1})"},
    };
    for (const Case& c : cases) Write(c.file, c.before);
    for (const Case& c : cases) {
        if (!c.after) continue;
        // Another size as well as another time, so that no clock's coarseness hides the change.
        content::ReadAheadFolder(dir_.string());
        SCOPED_TRACE(c.what);
        Write(c.file, c.after);
        const std::string path = (dir_ / c.file).string();
        EXPECT_EQ(Load(path), content::json::parse(c.after).dump());
    }
    content::ReadAheadFolder(dir_.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir_ / c.file).string();
        const std::string early = Load(path);
        EXPECT_EQ(early, Load(path)) << "asked for again, it is read again";
        fs::remove_all(dir_ / "elsewhere");
        fs::create_directories(dir_ / "elsewhere");
        const std::string copy = (dir_ / "elsewhere" / "copy.json").string();
        fs::copy_file(path, copy);
        std::string expected = Load(copy);
        const size_t at = expected.find(copy);
        if (at != std::string::npos) expected.replace(at, copy.size(), path);
        EXPECT_EQ(early, expected) << "the same value, or the same message naming the file";
    }
    EXPECT_NE(Load((dir_ / "layout.json").string()).find("layout.json: not valid JSON"), std::string::npos);
}

}  // namespace
