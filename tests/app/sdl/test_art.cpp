// The procedural art: every sprite the game's content names exists, and machines are told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "FrontendFixture.h"

using frontend_test::Art;

namespace {

// An alias counts as known by its own name; the sprite it stands for is not looked up here. An
// empty name passes too, so content may leave a sprite field blank.
bool Known(const std::string& name) {
    // "background" is the ground's own texture, not on the pages.
    return Art().Find(name) != nullptr || Art().aliases().count(name) != 0 || name.empty() || name == "background";
}

// Walks the JSON depth first. A string counts only as the value of a key "sprite" or one ending in
// "Sprite": {"iconSprite": "a", "rows": [{"sprite": "b"}]} gives a and b, while bare strings in an
// array give nothing. A matching key that holds an object or array is searched like the others,
// and the set drops repeats.
void CollectSprites(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if ((key == "sprite" || key.ends_with("Sprite")) && it->is_string()) out.insert(it->get<std::string>());
            else CollectSprites(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) CollectSprites(e, out);
    }
}

// Share of opaque pixels, and the mean colour of those.
struct Coverage {
    double share = 0, r = 0, g = 0, b = 0;
};
// A missing sprite is reported as a failed expectation and measured as all zeros, so the calling
// test carries on without touching a null pointer.
Coverage Measure(const std::string& name) {
    const frontend::ArtSprite* s = Art().Find(name);
    EXPECT_NE(s, nullptr) << name;
    Coverage c;
    if (!s) return c;
    const std::vector<uint8_t> px = Art().Pixels(*s);
    long n = 0;
    // Pixels are four bytes each with alpha last. The commas keep the count and all three sums
    // under the one condition, so faint edge pixels affect neither share nor colour.
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i + 3] > 128) ++n, c.r += px[i], c.g += px[i + 1], c.b += px[i + 2];
    c.share = static_cast<double>(n) / (px.size() / 4);
    // With no opaque pixel the colour stays 0 instead of becoming a division by zero.
    if (n) c.r /= n, c.g /= n, c.b /= n;
    return c;
}

}  // namespace

TEST(Art, EverySpriteTheContentNamesIsPainted) {
    std::set<std::string> names;
    for (const auto& f : std::filesystem::recursive_directory_iterator(std::string(RIGMERGE_SOURCE_DIR) + "/assets")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        CollectSprites(nlohmann::json::parse(in), names);
    }
    // Without this the loop below would pass with nothing checked if the walk found no names.
    ASSERT_FALSE(names.empty());
    for (std::string name : names) {
        // Per-level patterns name every level.
        if (auto at = name.find("{n}"); at != std::string::npos) {
            // Each round replaces the three characters of "{n}" in a fresh copy, so the pattern is
            // intact for the next number: "machine_{n}" is tried as machine_1, machine_26 and
            // machine_51.
            for (int n : {1, 26, 51}) EXPECT_TRUE(Known(std::string(name).replace(at, 3, std::to_string(n)))) << name;
            continue;
        }
        EXPECT_TRUE(Known(name)) << "\"" << name << "\" would draw as the plain box";
    }
}

TEST(Art, EveryLevelHasItsMachineTruckAndSilhouettes) {
    for (int n = 1; n <= frontend::SpriteArt::kMachineLevels; ++n) {
        const std::string s = std::to_string(n);
        for (const std::string& name : {"machine_" + s, "machine_off_" + s, "truck_" + s, "truck_" + s + "_full",
                                        "truck_off_" + s, "truck_loaded_" + s})
            EXPECT_TRUE(Known(name)) << name;
    }
    for (const char* name : {"present_normal", "present_golden", "present_ad", "parking_slot", "slot_highlight", "road",
                             "background", "unknown", "trash", "panel_locked", "panel_unlocked", "button_gold",
                             "button_gem", "button_ad", "button_locked", "discount_10", "discount_70"})
        EXPECT_TRUE(Known(name)) << name;
}

TEST(Art, MachinesGrowWithTheLevelAndChangeColourByTier) {
    const Coverage first = Measure("machine_1"), middle = Measure("machine_26"), last = Measure("machine_50");
    EXPECT_LT(first.share, middle.share);
    EXPECT_LT(middle.share, last.share);
    // Neighbouring tiers differ in colour at a glance.
    for (int tier = 0; tier < 9; ++tier) {
        // Takes one level from each block of five: tier 0 compares machines 3 and 8, tier 8
        // compares 43 and 48, so nine rounds cover ten tiers. The distance adds up the three
        // channel differences on the 0 to 255 scale.
        const Coverage a = Measure("machine_" + std::to_string(tier * 5 + 3));
        const Coverage b = Measure("machine_" + std::to_string(tier * 5 + 8));
        const double d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        EXPECT_GT(d, 30) << "tiers " << tier << " and " << tier + 1;
    }
}

TEST(Art, NoTwoMachinesLookTheSame) {
    std::vector<std::vector<uint8_t>> looks;
    for (int n = 1; n <= frontend::SpriteArt::kMachineLevels; ++n)
        looks.push_back(Art().Pixels(*Art().Find("machine_" + std::to_string(n))));
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            // Counts pixels whose alpha or red differs by more than 64; green and blue are not
            // compared. One index walks both buffers, so the machine sprites must share one size.
            long differing = 0;
            for (size_t k = 0; k < looks[i].size(); k += 4)
                differing += std::abs(looks[i][k + 3] - looks[j][k + 3]) > 64 || std::abs(looks[i][k] - looks[j][k]) > 64;
            EXPECT_GT(differing, 150) << "machines " << i + 1 << " and " << j + 1;
        }
}

TEST(Art, PagesComeOutTheSameEveryTime) {
    // Paints a second set from scratch to compare with the shared one, so painting must not depend
    // on anything that varies between two runs.
    const frontend::SpriteArt again = frontend::SpriteArt::WithGameFont();
    ASSERT_EQ(again.pages().size(), Art().pages().size());
    for (size_t p = 0; p < again.pages().size(); ++p) {
        const frontend::ArtPage& a = again.pages()[p];
        const frontend::ArtPage& b = Art().pages()[p];
        ASSERT_TRUE(a.pixels() && b.pixels()) << p;
        // Given both ends of both ranges, std::equal also fails on different lengths and does not
        // read past the shorter page.
        EXPECT_TRUE(std::equal(a.pixels(), a.pixels() + a.bytes(), b.pixels(), b.pixels() + b.bytes())) << p;
    }
}
