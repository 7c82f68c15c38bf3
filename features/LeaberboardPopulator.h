// LeaberboardPopulator is the leaderboard without a server: 100 rivals drawn at start from the
// built-in nicknames (assets/leaderboard.json), their scores spaced by random steps above a
// threshold that follows how far the player has come, and the player's place among everyone,
// counted from the gold ever spent plus the gold in hand. Outside the top 100 the place comes
// from the bracket rows: within a row it falls linearly from the row before's rank at score 0
// to the row's own rank at its bound. The leaderboard screen (ui/Leaderboard_Gui) asks for the
// rows and the place when the interface starts and at every opening; nothing of it is saved.
//
//     populator.SetUp(seed, now);       // once, after the game state is loaded
//     populator.CalculateMyPos();       // before reading the rows or the place
//     auto rows = populator.GetLeaderboard();
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Random.h"

namespace content {
class Node;
}  // namespace content
class Game_Manager;

// One bracket row: scores below maxGold fall in it, and reach the rank maxUsers at that bound;
// the rivals of the top 100 start at topStartGold and are spaced by minStep to maxStep.
struct Cus {
    double maxGold = 0;
    double maxUsers = 0;
    double minStep = 0;
    double maxStep = 0;
    double topStartGold = 0;
};

// One entry of the ranking.
struct CustomLeaderboard {
    std::string name;
    double score;
    CustomLeaderboard(std::string n, double s) : name(std::move(n)), score(s) {}
};

class LeaberboardPopulator : public engine::ComponentOf<LeaberboardPopulator> {
public:
    static constexpr int kRows = 100;
    // Ranks from this one on read "999+".
    static constexpr int kHiddenRank = 1000;

    Game_Manager* game_Manager = nullptr;

    // Content (leaderboard.json): the rank of a player with score 0, the bracket rows in
    // ascending maxGold (the last catches every higher score), and the nicknames in their order.
    int maxUsers = 100000;
    std::vector<Cus> cus;

    // Throws ContentError naming the file and the field, and changes nothing then.
    void Load(const content::Node& leaderboard);

    // Scene start: the generator seeded from the game's seed and the clock, the 100 nicknames
    // drawn in a shuffled order, then the place and the scores of the player's bracket.
    void SetUp(uint64_t seed, engine::Instant now);

    // The place and the bracket from the score now; new rival scores when the bracket changed.
    void CalculateMyPos();
    // New rival scores for the current bracket, rising strictly from rank 100 to rank 1.
    void UpdateTop100();
    // In the last bracket, the player takes the place of the lowest-ranked rival with at least
    // the player's score (rank 1 above them all).
    void CheckPutPlayerOnTop100();

    // The 100 rows, index 0 = rank 1, with the player's name and score in the row at the place
    // when it is inside them.
    std::vector<CustomLeaderboard> GetLeaderboard() const;
    // The player's saved name and score.
    CustomLeaderboard GetMyLeaderboard() const;
    // Zero-based (rank - 1).
    int GetMyPos() const { return myPos_; }
    int GetMyIndex() const { return myIndex_; }
    bool IsInsideLeaderboard() const { return myPos_ < kRows; }
    // Gold ever spent plus gold in hand, read afresh.
    double Score() const;
    // "999+" from kHiddenRank on, else the rank in decimal.
    static std::string RankText(int rank);

    // The built-in nicknames in their file order, and after SetUp the 100 drawn ones.
    const std::vector<std::string>& builtInNames() const { return builtInNames_; }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> builtInNames_;
    std::vector<std::string> names_;
    std::vector<CustomLeaderboard> customLeaderboard_;
    engine::Random random_;
    int myPos_ = 1000000;
    int myIndex_ = -1;
};
