// A player's progress survives a kill at any moment: every action reaches the disk whole in one
// commit, the waiting golden presents are never owed twice, gold is saved every few seconds of
// play, and a save that fails is shown on the game screen until one succeeds.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

#include "GameFixture.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Settings.h"

namespace {

// What the store holds of the player's progress.
struct Saved {
    std::vector<int> slots;
    std::vector<int> machineCosts;  // levels 1 to 5
    double gold = 0, totalGold = 0, exp = 0;
    int gems = 0, goldenPresents = 0, level = 0, highest = 0;
    bool operator==(const Saved&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Saved& s) {
    os << "slots";
    for (int v : s.slots) os << ' ' << v;
    os << ", costs";
    for (int v : s.machineCosts) os << ' ' << v;
    return os << ", gold " << s.gold << ", total " << s.totalGold << ", gems " << s.gems << ", waiting "
              << s.goldenPresents << ", level " << s.level << " exp " << s.exp << ", highest " << s.highest;
}

Saved Read() {
    Saved s;
    for (int i = 0; i < 15; ++i) s.slots.push_back(PlayerPrefs_Saves::LoadParkingSlot(i));
    for (int n = 1; n <= 5; ++n) s.machineCosts.push_back(PlayerPrefs_Saves::LoadMachineCost(n));
    s.gold = PlayerPrefs_Saves::LoadGold();
    s.totalGold = PlayerPrefs_Saves::LoadTotalGold();
    s.exp = PlayerPrefs_Saves::LoadPlayerExp();
    s.gems = PlayerPrefs_Saves::LoadGems();
    s.goldenPresents = PlayerPrefs_Saves::LoadGoldenPresents();
    s.level = PlayerPrefs_Saves::LoadPlayerLevel();
    s.highest = PlayerPrefs_Saves::LoadHighestMachine();
    return s;
}

uint32_t BigEndian(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The transactions in a write-ahead log since it last started over: the frames that end one (their
// header holds the database size after the commit) and carry the salts of the log's header.
int CommitsInLog(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 32) return 0;
    const size_t page = BigEndian(&bytes[8]);
    int commits = 0;
    for (size_t at = 32; page > 0 && at + 24 + page <= bytes.size(); at += 24 + page) {
        if (!std::equal(&bytes[at + 8], &bytes[at + 16], &bytes[16])) break;  // left from an earlier round
        if (BigEndian(&bytes[at + 4]) != 0) ++commits;
    }
    return commits;
}

class SavedActions : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);  // no rating dialog over the grid
        Stores::Flush();
    }
    GridCell* cell(int n) { return GridController::grid.at(Id(n)); }
    static std::string Id(int n) { return "GridCell_" + std::to_string(n); }
    int numberOn(int n) {
        GridCell* c = cell(n);
        return c->currentMachine ? c->currentMachine->GetIntID() : c->currentPresent ? c->currentPresent->GetIntID() : 0;
    }
    void place(int n, int number) { grid().AddNewMachine(Id(n), number - 1, false, true); }
    engine::Vec2 screenOf(int n) { return game_->WorldToScreen(cell(n)->position + cell(n)->machineOffset); }
    engine::Vec2 trashScreen() { return game_->WorldToScreen(game_->scene().Find("Trash")->transform().position()); }
    // A press, a drag and a release, straight to the grid as the input handler hands them on.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        grid().OnPointerDown(from);
        grid().OnDrag((from + to) * 0.5f);
        grid().OnDrag(to);
        grid().OnPointerUp(to);
    }
    int commits() { return CommitsInLog(dir_ / "settings.db-wal"); }
    // What a process killed right now leaves: the committed writes only.
    void Kill() {
        game_->store().DiscardPending();
        game_.reset();
    }
    // What the store holds on disk, read with the game gone.
    Saved Committed() {
        Saved s;
        save_editing::EditSave(dir_.string(), clock_, [&](engine::WallClock&) { s = Read(); });
        return s;
    }
    // The slots and waiting presents the running game has, and its gold: what a whole save holds.
    void ExpectMatchesTheGame(const Saved& s, const std::string& what) {
        for (int n = 0; n < grid().parkingSlots; ++n) EXPECT_EQ(s.slots[n], numberOn(n)) << what << ", slot " << n;
        EXPECT_EQ(s.gold, gm().gold) << what;
        EXPECT_EQ(s.goldenPresents, grid().goldenPresents) << what;
    }
};

}  // namespace

TEST_F(SavedActions, EveryActionLandsWholeInOneCommit) {
    struct Case {
        const char* name;
        std::function<void()> setUp, act;
        std::function<void(const Saved& before, const Saved& after)> expect;
    };
    const Case cases[] = {
        {"a quick-buy purchase", [] {}, [this] { ui().main_Gui.buyMachine_Btn->Click(); },
         [](const Saved& b, const Saved& a) {
             EXPECT_EQ(a.slots[0], 1);
             EXPECT_EQ(a.machineCosts[0], b.machineCosts[0] + 1);
             EXPECT_EQ(a.gold, b.gold - 200);
             EXPECT_EQ(a.totalGold, b.totalGold + 200);
         }},
        {"a gem purchase from the shop", [this] { gm().AddGems(100); },
         [this] { grid().BuyMachine(3, BuyState::Gems, 60, true); },
         [](const Saved& b, const Saved& a) {
             EXPECT_EQ(a.slots[0], 3);
             EXPECT_EQ(a.machineCosts[2], b.machineCosts[2] + 1);
             EXPECT_EQ(a.gems, b.gems - 60);
         }},
        {"a move", [this] { place(0, 4); }, [this] { drag(screenOf(0), screenOf(2)); },
         [](const Saved&, const Saved& a) {
             EXPECT_EQ(a.slots[0], 0);
             EXPECT_EQ(a.slots[2], 4);
         }},
        {"a swap",
         [this] {
             place(0, 3);
             place(1, 2);
         },
         [this] { drag(screenOf(0), screenOf(1)); },
         [](const Saved&, const Saved& a) {
             EXPECT_EQ(a.slots[0], 2);
             EXPECT_EQ(a.slots[1], 3);
         }},
        {"a merge, with a golden present waiting for the freed cell",
         [this] {
             for (int n = 0; n < 4; ++n) place(n, n < 2 ? 2 : 5);
             grid().GivePresentGoldenGift(2);
         },
         [this] {
             drag(screenOf(0), screenOf(1));
             Seconds(0.5);  // the bump
         },
         [](const Saved& b, const Saved& a) {
             EXPECT_EQ(b.goldenPresents, 2);
             EXPECT_GE(a.slots[0], 1);  // the present, saved as the machine it holds
             EXPECT_EQ(a.slots[1], 3);
             EXPECT_EQ(a.goldenPresents, 1);
         }},
        // The machine asks first (the player's question is on at first): the answer is the action.
        {"a trash",
         [this] {
             place(0, 3);
             drag(screenOf(0), trashScreen());
         },
         [this] { ui().trashConfirm_Gui.trash_Btn->Click(); },
         [](const Saved& b, const Saved& a) {
             EXPECT_EQ(a.slots[0], 0);
             EXPECT_GT(a.gold, b.gold);
         }},
        {"an opened present", [this] { grid().PutPresentOnCell(Id(0), 2, false, PresentType::NORMAL); },
         [this] {
             Seconds(1);  // the drop
             grid().OnPointerDown(screenOf(0));
             Seconds(0.5);  // the wiggle and the shrink
         },
         [](const Saved&, const Saved& a) {
             EXPECT_EQ(a.slots[0], 3);
             EXPECT_EQ(a.highest, 3);
         }},
        {"a level-up opening a slot for a waiting present",
         [this] {
             for (int n = 0; n < 4; ++n) place(n, 1 + n);
             grid().GivePresentGoldenGift(1);
         },
         [this] { gm().IncreaseExp(9); },
         [](const Saved& b, const Saved& a) {
             EXPECT_EQ(a.level, b.level + 1);
             EXPECT_EQ(a.exp, 1);
             EXPECT_GE(a.slots[4], 1);
             EXPECT_EQ(a.goldenPresents, 0);
         }},
        {"a level-up reward", [this] { gm().playerLevel = 2; }, [this] { ui().CloseLevelUp(); },
         [](const Saved& b, const Saved& a) { EXPECT_EQ(a.gems, b.gems + 5); }},
        {"a return from the background",
         [this] {
             place(0, 6);
             game_->Pause();
             clock_.Advance(600);
         },
         [this] { game_->Resume(); }, [](const Saved& b, const Saved& a) { EXPECT_GT(a.gold, b.gold); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        Stores::Flush();
        const Saved before = Read();
        const int commitsBefore = commits();
        c.act();
        EXPECT_EQ(commits() - commitsBefore, 1);
        const Saved whole = Read();
        Kill();
        const Saved after = Committed();
        EXPECT_EQ(after, whole);
        EXPECT_NE(after, before);
        c.expect(before, after);
        // The next case starts from a new game.
        game_.reset();
        std::filesystem::remove_all(dir_);
        SettleDailyBonus();
        Boot();
        PlayerPrefs_Settings::SaveCanShowRatePopUp(false);
    }
}

TEST_F(SavedActions, WhatAnActionLeavesIsWhatTheGameShows) {
    // Right after each action, before any later save, the store holds the grid and gold on screen.
    place(0, 2);
    place(1, 2);
    place(2, 4);
    ui().main_Gui.buyMachine_Btn->Click();
    ExpectMatchesTheGame(Read(), "after a purchase");
    drag(screenOf(2), trashScreen());
    ExpectMatchesTheGame(Read(), "after a trash");
    drag(screenOf(0), screenOf(1));
    Seconds(0.5);
    ExpectMatchesTheGame(Read(), "after a merge");
    Kill();
    Boot();
    ExpectMatchesTheGame(Read(), "after a kill");
}

TEST_F(SavedActions, MergeThenKillNeverOwesAWaitingPresentTwice) {
    // A full grid of four Machine_1 pairs' worth, and five golden presents waiting for room.
    for (int n = 0; n < 4; ++n) place(n, 1);
    grid().GivePresentGoldenGift(5);
    Stores::Flush();
    ASSERT_EQ(grid().goldenPresents, 5);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        Seconds(9);  // any present on the grid has opened
        // The first pair of equal machines merges; the freed cell takes one waiting present.
        int from = -1, to = -1;
        for (int i = 0; i < 4 && to < 0; ++i)
            for (int j = i + 1; j < 4 && to < 0; ++j)
                if (cell(i)->currentMachine && cell(j)->currentMachine &&
                    cell(i)->currentMachine->machine_level == cell(j)->currentMachine->machine_level)
                    from = i, to = j;
        ASSERT_GE(to, 0) << "no pair to merge";
        drag(screenOf(from), screenOf(to));
        Seconds(0.5);
        Kill();
        Boot();
        EXPECT_EQ(grid().goldenPresents, 5 - cycle);
        EXPECT_EQ(PlayerPrefs_Saves::LoadGoldenPresents(), 5 - cycle);
    }
}

TEST_F(SavedActions, GoldIsSavedEveryTenSecondsOfPlayButNotWhilePaused) {
    struct Case {
        const char* name;
        bool paused;
        double seconds;
        bool saved;  // the reopened game has the gold of the end, not the start
    } cases[] = {
        {"nine seconds of play", false, 9, false},
        {"ten seconds of play", false, 10.05, true},
        {"thirty seconds in the background", true, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pause saves the gold; a return starts the count again.
        game_->Pause();
        if (!c.paused) game_->Resume();
        const double start = gm().gold;
        gm().AddGold(1234);  // a truck's pay: kept in memory
        Seconds(c.seconds);
        const double end = gm().gold;
        Kill();
        Boot();
        EXPECT_EQ(gm().gold, c.saved ? end : start);
    }
}

TEST_F(SavedActions, AFailedSaveIsShownUntilASaveSucceeds) {
    engine::GameObject* panel = ui().main_Gui.saveProblemPanel;
    Steps(1);
    EXPECT_FALSE(panel->activeSelf());
    // The log may not grow: the next commit fails as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto wal = dir_ / "settings.db-wal";
    rlimit tight = old;
    tight.rlim_cur = std::filesystem::file_size(wal);
    setrlimit(RLIMIT_FSIZE, &tight);
    ui().main_Gui.buyMachine_Btn->Click();
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_FALSE(Stores::SaveProblem().empty());
    EXPECT_GT(game_->store().PendingCount(), 0u);
    Steps(1);
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(ui().main_Gui.saveProblem_Txt->text, "Progress can't be saved: " + Stores::SaveProblem());

    // The next save commits what waited, and the warning goes.
    Seconds(10.05);
    EXPECT_TRUE(Stores::SaveProblem().empty());
    EXPECT_FALSE(panel->activeSelf());
    Kill();
    Boot();
    EXPECT_EQ(Read().slots[0], 1);
    EXPECT_EQ(Read().machineCosts[0], 1);
}
