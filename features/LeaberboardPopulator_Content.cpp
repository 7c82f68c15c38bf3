// LeaberboardPopulator from leaderboard.json: the rank at score 0, the bracket rows and the
// built-in nicknames.
#include <cctype>
#include <string>
#include <unordered_set>

#include "content/ContentJson.h"
#include "features/LeaberboardPopulator.h"

namespace {
// A nickname fits a row's name box and the player panel at the row's font size.
constexpr size_t kNameChars = 18;
constexpr size_t kMostNames = 2000;
// Scores the number format can still write (its two-letter units end near 1e237).
constexpr double kMostGold = 1e200;
constexpr double kMostRank = 100000000;
}  // namespace

void LeaberboardPopulator::Load(const content::Node& root) {
    // Read everything first, so that bad content leaves the scene as it was.
    const int zeroRank = root.Int("maxUsers", 1000, static_cast<int>(kMostRank));

    const std::vector<content::Node> rows = root.Array("cus");
    if (rows.size() < 2 || rows.size() > 50)
        root.Field("cus").ctx().Fail("expected 2 to 50 bracket rows (the last one for the top scores), found " +
                                     std::to_string(rows.size()));
    std::vector<Cus> brackets;
    for (size_t i = 0; i < rows.size(); ++i) {
        const content::Node& r = rows[i];
        const bool top = i + 1 == rows.size();
        const double lastGold = i == 0 ? 0 : brackets.back().maxGold;
        const double lastRank = i == 0 ? zeroRank : brackets.back().maxUsers;
        Cus c;
        c.maxGold = r.Number("maxGold", 1, kMostGold);
        if (c.maxGold <= lastGold)
            r.Field("maxGold").ctx().Fail("expected bounds in ascending order, above " + std::to_string(lastGold));
        // Ranks fall from row to row; below the top row the player stays outside the 100.
        c.maxUsers = r.Number("maxUsers", top ? 1 : LeaberboardPopulator::kRows, kMostRank);
        if (c.maxUsers != static_cast<double>(static_cast<long long>(c.maxUsers)))
            r.Field("maxUsers").ctx().Fail("expected a whole rank");
        if (c.maxUsers >= lastRank)
            r.Field("maxUsers").ctx().Fail("expected ranks falling from row to row, below " +
                                           std::to_string(static_cast<long long>(lastRank)));
        // Steps above zero keep the rivals' scores rising strictly from rank 100 to rank 1.
        c.minStep = r.Number("minStep", 1e-9, kMostGold);
        c.maxStep = r.Number("maxStep", c.minStep, kMostGold);
        // The rivals lie above every player of their bracket (the top row: above the bound before it).
        c.topStartGold = r.Number("topStartGold", top ? lastGold : c.maxGold, kMostGold);
        if (c.topStartGold + LeaberboardPopulator::kRows * c.maxStep > kMostGold)
            r.Field("maxStep").ctx().Fail("the rank-1 score would pass " + std::to_string(kMostGold));
        brackets.push_back(c);
    }

    // The nicknames are read as values; a name ("names[3]") is spelt out only for a bad one.
    const content::Node field = root.Field("names");
    const content::Ctx& lc = field.ctx();
    const content::Value list = content::Array(field.view(), lc);
    if (list.Size() < static_cast<size_t>(LeaberboardPopulator::kRows) || list.Size() > kMostNames)
        lc.Fail("expected " + std::to_string(LeaberboardPopulator::kRows) + " to " +
                std::to_string(kMostNames) + " nicknames, found " + std::to_string(list.Size()));
    std::vector<std::string> names;
    names.reserve(list.Size());
    // Distinct however they are capitalised, so no two rows read alike.
    std::unordered_set<std::string> seen;
    seen.reserve(list.Size());
    const auto nickname = [](content::Value v, const content::Ctx& c) {
        return content::TextIn(v, c, kNameChars);
    };
    for (size_t i = 0; i < list.Size(); ++i) {
        const auto at = [&] { return lc[i]; };
        std::string name = content::ReadUnnamed(list[i], nickname, at);
        if (name.size() < 3) at().Fail("expected a nickname of at least 3 characters");
        if (name.front() == ' ' || name.back() == ' ') at().Fail("expected no space at either end");
        std::string folded = name;
        for (char& ch : folded) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (!seen.insert(folded).second) at().Fail("\"" + name + "\" is in the list twice");
        names.push_back(std::move(name));
    }

    maxUsers = zeroRank;
    cus = std::move(brackets);
    builtInNames_ = std::move(names);
}
