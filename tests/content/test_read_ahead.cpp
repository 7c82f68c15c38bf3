// Content files read ahead on a helper: each reader gets what it would have read itself, the same
// value or the same message for a bad file, whichever order they are taken in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentJson.h"
#include "content/ReadAhead.h"

namespace {

namespace fs = std::filesystem;

// The file's value as a tree, or the message its reading gives.
std::string Shown(const std::function<std::shared_ptr<const content::Document>()>& read) {
    try {
        return read()->root().ToTree().dump();
    } catch (const ContentError& e) {
        return e.what();
    }
}

TEST(ReadAhead, EachReaderGetsWhatItWouldHaveReadItself) {
    const fs::path dir = fs::temp_directory_path() / ("rigmerge-read-ahead-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // nullptr: no such file
    };
    const Case cases[] = {
        {"a file", "tuning.json", R"({"a": [1, 2, {"b": "c"}]})"},
        {"a bad file", "layout.json", R"({"open": )"},
        {"a missing file", "missing.json", nullptr},
        {"another file", "road.json", R"({"laps": 22, "more": true})"},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back((dir / c.file).string());
        if (c.text) std::ofstream(paths.back()) << c.text;
    }
    // Taken in order, out of order, and with files left untaken when the reader goes.
    const std::vector<std::vector<size_t>> orders = {{0, 1, 2, 3}, {3, 1, 0, 2}, {1}, {}};
    for (const std::vector<size_t>& order : orders) {
        content::ReadAhead early(paths);
        for (size_t i : order) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(Shown([&] { return early.Take(i); }),
                      Shown([&] { return content::Document::Read(paths[i]); }));
        }
    }
    fs::remove_all(dir);
}

TEST(ReadAhead, AReaderThatSharesTheWorkStillGetsEveryFileAsItIs) {
    // Many files taken in order, fast: the reader reads from the back while the helper reads from the
    // front, and whoever read a file, its taker gets the file's own value or message.
    const fs::path dir = fs::temp_directory_path() / ("rigmerge-read-shared-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back((dir / ("f" + std::to_string(i) + ".json")).string());
        std::ofstream out(paths.back());
        if (i == 7 || i == 33) out << "{\"broken\": [" << i;
        else out << "{\"n\": " << i << ", \"items\": [" << std::string(2000, ' ') << "\"x\"]}";
    }
    for (int round = 0; round < 20; ++round) {
        content::ReadAhead early(paths);
        for (size_t i = 0; i < paths.size(); ++i)
            ASSERT_EQ(Shown([&] { return early.Take(i); }), Shown([&] { return content::Document::Read(paths[i]); }))
                << "file " << i << ", round " << round;
    }
    fs::remove_all(dir);
}

}  // namespace
