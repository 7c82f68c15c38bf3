// LeaberboardPopulator from leaderboard.json: the rank at score 0, the bracket rows and the
// built-in nicknames.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentJson.h"
#include "engine/TextHash.h"
#include "features/LeaberboardPopulator.h"

namespace {
// A nickname fits a row's name box and the player panel at the row's font size.
constexpr size_t kNameChars = 18;
constexpr size_t kMostNames = 2000;
// Scores the number format can still write (its two-letter units end near 1e237).
constexpr double kMostGold = 1e200;
constexpr double kMostRank = 100000000;

// Letters compared without their case, as the C locale folds them (ASCII only).
char Folded(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Names that differ only in the case of their letters hash alike.
uint64_t FoldedHash(std::string_view s) { return engine::HashText(s, 0x2020202020202020ull); }

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

// The nicknames read so far, found by their folded text: open addressing over their indices,
// with room for twice the list, so a start reads the 500-odd names without a heap call each.
class FoldedNames {
public:
    FoldedNames(const std::vector<std::string>& names, size_t most) : names_(names) {
        size_t size = 16;
        while (size < 2 * most) size *= 2;
        slots_.assign(size, kEmpty);
    }
    // False when a name of the same folded text is there already; else the name at index is kept.
    bool Insert(size_t index) {
        const std::string_view name = names_[index];
        const size_t mask = slots_.size() - 1;
        for (size_t at = FoldedHash(name) & mask;; at = (at + 1) & mask) {
            if (slots_[at] == kEmpty) {
                slots_[at] = static_cast<uint32_t>(index);
                return true;
            }
            if (SameFolded(names_[slots_[at]], name)) return false;
        }
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;
    const std::vector<std::string>& names_;
    std::vector<uint32_t> slots_;
};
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
    FoldedNames seen(names, list.Size());
    const auto nickname = [](content::Value v, const content::Ctx& c) {
        return content::TextIn(v, c, kNameChars);
    };
    for (size_t i = 0; i < list.Size(); ++i) {
        const auto at = [&] { return lc[i]; };
        std::string name = content::ReadUnnamed(list[i], nickname, at);
        if (name.size() < 3) at().Fail("expected a nickname of at least 3 characters");
        if (name.front() == ' ' || name.back() == ' ') at().Fail("expected no space at either end");
        names.push_back(std::move(name));
        if (!seen.Insert(i)) at().Fail("\"" + names.back() + "\" is in the list twice");
    }

    maxUsers = zeroRank;
    cus = std::move(brackets);
    builtInNames_ = std::move(names);
}
