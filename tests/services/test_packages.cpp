// The store links: the rating and share addresses built for each store of a build, the store
// configuration checked at load, and the optional on-screen debug log.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "SaveEditing.h"
#include "content/ContentJson.h"
#include "content/Tags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "services/CustomDebugLog.h"
#include "services/PackagesManager.h"

namespace {

// A fresh copy of the shipped configuration on each call, so a test may edit its own. A missing or
// malformed file throws from parse.
nlohmann::json StoresFile() {
    std::ifstream in(RIGMERGE_SOURCE_DIR "/assets/stores.json");
    return nlohmann::json::parse(in);
}

// The node gets shared ownership of a copy, so it does not depend on the caller's document, which
// may be a temporary. The name given here is the one the error messages are searched for.
content::Node NodeOf(const nlohmann::json& doc) {
    auto shared = std::make_shared<const nlohmann::json>(doc);
    return content::Node(shared, *shared, {"stores.json", ""});
}

// Loads only: the rate addresses stay bare prefixes until SetRateUrls completes them.
PackagesManager Loaded(const nlohmann::json& doc) {
    PackagesManager p;
    p.Load(NodeOf(doc));
    return p;
}

}  // namespace

TEST(PackagesManager, EachStoreRatesAndSharesThroughItsOwnIdentifier) {
    // Fields not replaced below keep their shipped, valid values. The replacements all differ, so
    // an identifier used for the wrong store shows up.
    nlohmann::json doc = StoresFile();
    doc["AmazonBundle"] = "com.example.amazon";
    doc["GoogleBundle"] = "com.example.google";
    doc["IOSBundle"] = "com.example.ios";
    doc["AmazonShareSuffix"] = "dp/B0EXAMPLE";
    doc["AppleShareSuffix"] = "123456789";
    doc["AmazonUrlRate"] = "https://amazon.example/dl/android?p=";
    doc["GoogleUrlRate"] = "https://play.example/details?id=";
    doc["IOSUrlRate"] = "https://apps.example/app/id";
    doc["AmazonUrlShare"] = "https://amazon.example/";
    doc["GoogleUrlShare"] = "https://play.example/web?hl=en&id=";
    doc["IOSUrlShare"] = "https://apps.example/web/id";
    // Each address is a prefix with an identifier appended. Amazon rates by bundle but shares by
    // page path, Google uses its bundle for both, and Apple its number for both, so
    // com.example.ios appears in no expected address.
    const struct Case {
        const char* store;
        const char* rate;
        const char* share;
    } cases[] = {
        {"Amazon", "https://amazon.example/dl/android?p=com.example.amazon", "https://amazon.example/dp/B0EXAMPLE"},
        {"Google", "https://play.example/details?id=com.example.google", "https://play.example/web?hl=en&id=com.example.google"},
        // The Apple store knows the game by its number, never by its bundle identifier.
        {"IOS", "https://apps.example/app/id123456789", "https://apps.example/web/id123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        doc["whichStore"] = c.store;
        // A new manager for each store, because SetRateUrls changes the rate fields in place.
        PackagesManager p = Loaded(doc);
        p.SetRateUrls();
        EXPECT_EQ(p.RateUrl(), c.rate);
        EXPECT_EQ(p.GetShareURL(), c.share);
        // Once only: a second run would append the identifiers again.
        p.SetRateUrls();
        EXPECT_EQ(p.RateUrl(), c.rate);
        // All three rate fields are completed whichever store is chosen, not just the chosen
        // one's.
        EXPECT_EQ(p.AmazonUrlRate, cases[0].rate);
        EXPECT_EQ(p.GoogleUrlRate, cases[1].rate);
        EXPECT_EQ(p.IOSUrlRate, cases[2].rate);
    }
    PackagesManager other = Loaded(doc);
    other.SetRateUrls();
    // A value that is none of the three stores gives empty addresses rather than another store's.
    other.whichStore = static_cast<App_Stores>(3);
    EXPECT_EQ(other.RateUrl(), "");
    EXPECT_EQ(other.GetShareURL(), "");
}

TEST(PackagesManager, ABadStoreConfigurationNamesItsFieldAndChangesNothing) {
    // The last column is a piece of the message that tells the reason. A rate address must end
    // ready for its identifier: "?x=" fails for Google, which needs "id", and "?id=" fails for
    // Amazon, which needs "p". In the non-ASCII case the slash also ends the hex escape, which
    // would otherwise swallow following hex digits.
    const struct Case {
        const char* field;
        nlohmann::json value;
        const char* says;
    } cases[] = {
        {"whichStore", "Steam", "\"Amazon\", \"Google\" or \"IOS\""},
        {"GoogleUrlRate", "http://play.google.com/store/apps/details?id=", "https://"},
        {"GoogleUrlRate", "market://details?id=", "https://"},
        {"GoogleUrlRate", "https://play.google.com/store/apps/details?x=", "\"id\""},
        {"AmazonUrlRate", "https://www.amazon.com/gp/mas/dl/android?id=", "\"p\""},
        {"IOSUrlRate", "https://apps.apple.com/app/", "\"/id\""},
        {"IOSUrlShare", "https://apps.apple.com/app id", "no spaces"},
        {"AmazonUrlShare", "https://www.amazon.com/\xC3\xA9/", "non-ASCII"},
        {"GoogleUrlShare", 42, "expected"},
        {"GoogleBundle", "", "bundle identifier"},
        {"GoogleBundle", "com.example;rm -rf", "bundle identifier"},
        {"AmazonShareSuffix", "dp/B0 1", "page path"},
        {"AppleShareSuffix", "id123", "digits only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        nlohmann::json doc = StoresFile();
        doc[c.field] = c.value;
        // Loaded with the good file first, so there are values that the failed second Load could
        // spoil.
        PackagesManager p = Loaded(StoresFile());
        const std::string before = p.GoogleUrlRate;
        try {
            p.Load(NodeOf(doc));
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("stores.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
        EXPECT_EQ(p.GoogleUrlRate, before);
        // Also relies on the shipped stores.json choosing Google; shipping another store means
        // changing this line.
        EXPECT_EQ(p.whichStore, App_Stores::Google);
    }
}

TEST(CustomDebugLog, NumberedLinesOnlyWhenItsWidgetIsShown) {
    auto tuning = [](bool shown) {
        return NodeOf(nlohmann::json{{"CustomDebugLog", {{"shown", shown}}}});
    };
    engine::Scene scene(7);
    engine::GameObject* obj = scene.CreateObject("CustomDebugLog.log_Txt");
    // SetUp finds the widget by this tag, and must find it while it is inactive.
    obj->tag = tag::DebugLog;
    auto& text = obj->AddComponent<engine::Text>();
    obj->SetActive(false);

    // Off, as the game ships: the widget stays hidden and nothing counts.
    CustomDebugLog::SetUp(scene, tuning(false));
    CustomDebugLog::AppendBuilder("Ads", "ready");
    EXPECT_EQ(CustomDebugLog::count(), 0);
    EXPECT_EQ(text.text, "");
    EXPECT_FALSE(obj->activeSelf());

    // The line appended while the log was off was dropped, not kept back, so numbering starts at 1
    // here.
    CustomDebugLog::SetUp(scene, tuning(true));
    EXPECT_TRUE(obj->activeSelf());
    CustomDebugLog::AppendBuilder("Ads", "ready");
    CustomDebugLog::AppendBuilder("Spin", "prize 3");
    EXPECT_EQ(CustomDebugLog::count(), 2);
    // Each line is a space, the number and a bracket, then the two arguments parted by two spaces,
    // and a line break.
    EXPECT_EQ(text.text, " 1) Ads  ready\n 2) Spin  prize 3\n");

    // A new scene starts an empty log; without a tagged object nothing is shown or counted.
    engine::Scene bare(7);
    // The two lines from the first scene are gone as well: the count falls from 2 to 0 and the
    // text is empty.
    CustomDebugLog::SetUp(bare, tuning(true));
    CustomDebugLog::AppendBuilder("Ads", "ready");
    EXPECT_EQ(CustomDebugLog::count(), 0);
    EXPECT_EQ(CustomDebugLog::text(), "");
    // The log is reached through static calls and so outlasts this test, while both scenes end
    // with it.
    CustomDebugLog::Release();
}
