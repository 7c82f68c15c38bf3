// The local analytics service: one JSON object a line, a cut-short last line repaired before the
// next event, the file rotated at its size keeping two old ones, and a failed write that only logs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AnalyticsService.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::LocalAnalyticsService;

namespace {

// Gives each test a folder of its own and a clock that moves only when the test moves it. Services
// made from the fixture share both, so a second service on the same folder carries on with the
// file the first one left.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Event times are written as local time while the tests expect UTC strings, so the zone is
        // fixed here; tzset makes the C library read the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        engine::Log::SetEcho(false);
        // The log outlives a single test, and two tests below count its lines, so old lines have
        // to go first.
        engine::Log::Clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run side by side out of each other's
        // folders. A leftover folder of the same name is emptied before use.
        dir_ = fs::temp_directory_path() /
               ("rigmerge-analytics-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // On POSIX, removing a file needs write access to its folder, not to the file, so giving
        // the owner full rights on the folder is enough even when a test leaves the file
        // read-only.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Start comes after the key and the app id are set. A test that wants a service which keeps
    // nothing builds one itself and leaves Start out.
    LocalAnalyticsService Started() {
        LocalAnalyticsService s(dir_.string(), clock_);
        s.SetDeveloperKey("abcdefghijklmnopqrstuv");
        s.SetAppId("com.studio.game");
        s.Start("abcdefghijklmnopqrstuv", "Analytics_Manager");
        return s;
    }
    // Binary mode keeps newlines as they are on disk. A file that can't be opened reads as an
    // empty string.
    std::string Read(const std::string& name = LocalAnalyticsService::kFileName) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Every line of the file as JSON; fails the test on a line that does not read.
    std::vector<nlohmann::json> Lines(const std::string& name = LocalAnalyticsService::kFileName) {
        std::vector<nlohmann::json> out;
        std::istringstream in(Read(name));
        // A last line with no newline is still handed to the parser, so a cut-short tail can't
        // slip by; parse throws on it.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir_;
    // Starts at 12:00:05, so advancing by 61 seconds carries over the minute and gives 12:01:06.
    engine::ManualClock clock_{engine::FromUtc({2026, 3, 1, 12, 0, 5, 0})};
};

}  // namespace

TEST_F(AnalyticsServiceTest, EachEventIsOneLineWithItsTimeNameAndParameters) {
    LocalAnalyticsService s = Started();
    s.TrackEvent("ad_watched", {{"af_content_type", "RewardedVideo"}});
    clock_.Advance(61);
    s.TrackEvent("5_rewarded_videos_watched", {});
    s.TrackEvent("odd \"name\"\n", {{"a\\b", "tab\there"}});
    // The first line is compared byte for byte, which also pins the order of the keys. Without any
    // newline, npos + 1 wraps to 0, the left side is empty and the check fails.
    EXPECT_EQ(Read().substr(0, Read().find('\n') + 1),
              "{\"time\":\"2026-03-01 12:00:05\",\"name\":\"ad_watched\",\"parameters\":"
              "{\"af_content_type\":\"RewardedVideo\"}}\n");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["time"], "2026-03-01 12:01:06");
    EXPECT_EQ(lines[1]["name"], "5_rewarded_videos_watched");
    EXPECT_TRUE(lines[1]["parameters"].empty());
    // The newline inside the name has to be escaped in the file; written raw it would split the
    // event over two lines.
    EXPECT_EQ(lines[2]["name"], "odd \"name\"\n");
    EXPECT_EQ(lines[2]["parameters"]["a\\b"], "tab\there");
    EXPECT_EQ(s.eventsWritten(), 3);
    // Nothing is kept before the start.
    LocalAnalyticsService idle(dir_.string(), clock_);
    // This service shares the folder but was never started, so its event must leave the three
    // lines as they were.
    idle.TrackEvent("ad_watched", {});
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(AnalyticsServiceTest, ALineCutShortByAKillIsCutOffAtTheNextStart) {
    // The line ends with its newline, which is why two copies in a row count as two whole lines
    // below.
    const std::string whole = LocalAnalyticsService::Line(engine::ToLocal(clock_.Now()), "ad_watched", {});
    const struct {
        const char* what;
        std::string before;
        size_t keptLines;
    } cases[] = {
        {"half a line after whole ones", whole + whole + whole.substr(0, 17), 2},
        {"only half a line", whole.substr(0, 30), 0},
        {"whole lines only", whole, 1},
        {"an empty file", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the service starts. Truncating drops what the case before wrote.
        std::ofstream(dir_ / LocalAnalyticsService::kFileName, std::ios::binary | std::ios::trunc) << c.before;
        LocalAnalyticsService s = Started();
        s.TrackEvent("next", {});
        const auto lines = Lines();
        // Two whole lines and 17 bytes of a third give 2 + 1 = 3 lines. Were the piece left in
        // place, "next" would be glued to it and the parse would throw.
        ASSERT_EQ(lines.size(), c.keptLines + 1);
        EXPECT_EQ(lines.back()["name"], "next");
    }
}

TEST_F(AnalyticsServiceTest, TheFileIsRotatedAtItsSizeKeepingTwoOldOnes) {
    LocalAnalyticsService s = Started();
    // Long lines fill a file with far fewer events.
    const std::string padding(1000, 'p');
    // Names of one length, so that every line is as long as the others.
    auto nameOf = [](size_t i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "e%05zu", i);
        return std::string(buf);
    };
    // The size counts the newline too, and the division rounds down to the number of whole lines
    // that fit in one file.
    const size_t lineSize = LocalAnalyticsService::Line(engine::ToLocal(clock_.Now()), nameOf(0), {{"p", padding}}).size();
    const size_t perFile = LocalAnalyticsService::kMaxBytes / lineSize;
    // Four files' worth: the current one and two old ones stay, the first goes.
    const size_t total = perFile * 3 + 10;
    // Events 0 to perFile - 1 fill the file that is dropped in the end, the next perFile end up in
    // .2, the next in .1, and the last 10 stay in the current file.
    for (size_t i = 0; i < total; ++i) s.TrackEvent(nameOf(i), {{"p", padding}});
    for (const char* name : {"analytics.jsonl", "analytics.jsonl.1", "analytics.jsonl.2"}) {
        SCOPED_TRACE(name);
        EXPECT_LE(fs::file_size(dir_ / name), static_cast<uintmax_t>(LocalAnalyticsService::kMaxBytes));
    }
    EXPECT_FALSE(fs::exists(dir_ / "analytics.jsonl.3"));
    EXPECT_EQ(Lines("analytics.jsonl.1").size(), perFile);
    EXPECT_EQ(Lines("analytics.jsonl.2").front()["name"], nameOf(perFile));
    EXPECT_EQ(Lines().back()["name"], nameOf(total - 1));
    EXPECT_EQ(Lines().size(), 10u);
}

TEST_F(AnalyticsServiceTest, AFailedWriteIsLoggedOnceAndTheNextGoodOneCarriesOn) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    LocalAnalyticsService s = Started();
    s.TrackEvent("first", {});
    // Access rights are checked when a file is opened, so the next events fail because the service
    // opens the file again to write them.
    fs::permissions(dir_ / LocalAnalyticsService::kFileName, fs::perms::owner_read);
    s.TrackEvent("lost", {});
    s.TrackEvent("lost too", {});
    EXPECT_EQ(s.writesFailed(), 2);
    int logged = 0;
    for (const std::string& line : engine::Log::Lines()) logged += line.find("Analytics can't write") != std::string::npos;
    // Two failed writes in a row, one line in the log: a lasting fault must not flood it.
    EXPECT_EQ(logged, 1);
    fs::permissions(dir_ / LocalAnalyticsService::kFileName, fs::perms::owner_read | fs::perms::owner_write);
    s.TrackEvent("again", {});
    const auto lines = Lines();
    // The lost events are not kept for later; only "first" and "again" are in the file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["name"], "again");
}

TEST_F(AnalyticsServiceTest, AFolderInThePlaceOfTheFileFailsEveryWriteQuietly) {
    // A folder can't be opened for writing, not even by root, so this case needs no skip.
    fs::create_directories(dir_ / LocalAnalyticsService::kFileName);
    LocalAnalyticsService s = Started();
    for (int i = 0; i < 3; ++i) s.TrackEvent("ad_watched", {});
    EXPECT_EQ(s.eventsWritten(), 0);
    EXPECT_EQ(s.writesFailed(), 3);
    int logged = 0;
    for (const std::string& line : engine::Log::Lines()) logged += line.find("Analytics can't write") != std::string::npos;
    EXPECT_EQ(logged, 1);
}
