// Truck traffic: drive times, lap pay, speed boosts, the tap boost, leaving the road and the
// entry queue, on a small square road of our own; then the game's own road, end to end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "SaveEditing.h"
#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "trucks/Truck.h"
#include "services/Particles_Manager.h"
#include "trucks/TruckController.h"
#include "ui/LayoutBuilder.h"

namespace {

using nlohmann::json;

// A square loop of side `side`, driven counterclockwise from the origin: its four corners count
// 3 x side (the closing stretch is not counted). Trucks come in from the left to the middle of
// the closing side; they load at (side, 0), pay at (side, side) and may leave at (0, side).
json SquareRoad(float side) {
    const float h = side / 2;
    return {
        {"truck",
         {{"speed", 3},
          {"size", {1.05, 0.7}},
          {"collider", {0.9, 0.5}},
          {"sprite", "truck_{n}"},
          {"loadedSprite", "truck_loaded_{n}"},
          {"sortingOrder", 10},
          {"shadow", {{"color", {0, 0, 0, 0.3}}, {"offset", {0.05, -0.08}}}},
          {"trail", {{"sprite", "white"}, {"color", {1, 1, 1, 0.5}}, {"size", {1, 0.3}}, {"offset", {-0.8, 0}}}}}},
        {"road", {{"sprite", "road"}, {"width", 0.9}, {"pieceLength", 1.2}, {"sortingOrder", -5}}},
        {"traffic", {{"tapBoost", 0.5}, {"tapBoostSeconds", 2}, {"entrySpacingSeconds", 0.5}}},
        {"loop", {{0, 0}, {side, 0}, {side, side}, {0, side}}},
        {"entry", {{-8, h}, {-4, h}, {0, h}}},
        {"exit", {{-3, side}, {-8, side}}},
        {"triggers",
         {{{"tag", "StartPoint"}, {"position", {side, 0}}, {"radius", 0.4}},
          {{"tag", "EndPoint"}, {"position", {side, side}}, {"radius", 0.4}},
          {{"tag", "PassingExit"}, {"position", {0, side}}, {"radius", 0.4}}}},
    };
}

std::filesystem::path ScratchFile(const std::string& what) {
    return save_editing::ScratchDir("road", what).string() + ".json";
}

// The traffic alone: a scene with the game state and the truck manager on a square road,
// stepped at 60 Hz with the trigger physics after each step.
class TruckTraffic : public ::testing::Test {
protected:
    void SetUp() override { Build(SquareRoad(10)); }
    void TearDown() override { std::filesystem::remove(file_); }

    void Build(const json& road) {
        file_ = ScratchFile("road");
        std::ofstream(file_) << road.dump();
        gm = &scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
        tc = &scene.CreateObject("TruckController")->AddComponent<TruckController>();
        tc->game_Manager = gm;
        tc->LoadRoad(scene, file_.string());
        tc->TakePaths();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            scene.Step();
            physics.Step();
        }
    }
    uint64_t Frame() const { return scene.time().frameCount(); }
    // Steps until the gold changes; returns the amount paid (0 when nothing came within limit).
    double NextPay(int limit = 2000) {
        double before = gm->gold;
        for (int i = 0; i < limit; ++i) {
            Steps(1);
            if (gm->gold != before) return gm->gold - before;
        }
        return 0;
    }
    float TweenScale(const CustomTruck& t) {
        const engine::Tween* tween = scene.tweens().Get(t.dis);
        return tween ? tween->TimeScale() : -1;
    }

    engine::Scene scene{7};
    engine::Physics2D physics{scene};
    Game_Manager* gm = nullptr;
    TruckController* tc = nullptr;
    std::filesystem::path file_;
};

}  // namespace

TEST(TruckDriveTime, StraightDistancesOverSpeedWithoutTheClosingStretch) {
    struct Case {
        std::vector<engine::Vec3> points;
        float speed;
        float seconds;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 3, 10},  // a 30-unit loop of four corners
        {{{0, 0, 0}, {0, 3, 4}}, 1, 5},                 // distances are 3D
        {{{0, 0}, {6, 0}, {0, 0}}, 2, 6},               // doubling back counts both ways
        {{{1, 1}}, 3, 0},
        {{}, 3, 0},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(TruckController::CalculateTime(c.points, c.speed), c.seconds);
}

TEST_F(TruckTraffic, ALoopOfThirtyUnitsLastsTenSecondsAndPaysItsProductionEachLap) {
    CustomTruck* truck = tc->AddTruck(0);
    EXPECT_EQ(truck->id, "Truck_0");
    ASSERT_GT(NextPay(), 0);  // the first pass of the pay point
    const uint64_t first = Frame();
    EXPECT_FLOAT_EQ(truck->pathTime, 10);
    const double pay = std::nearbyint(CalculationUtility::MachineProductionLevel(1) * 10.0);
    for (int lap = 0; lap < 3; ++lap) {
        uint64_t from = Frame();
        EXPECT_EQ(NextPay(), pay);
        EXPECT_NEAR(static_cast<double>(Frame() - from), 600, 1) << "lap " << lap;
    }
    EXPECT_NEAR(static_cast<double>(Frame() - first), 1800, 1);
    EXPECT_TRUE(truck->emptyTruck->enabled);
    EXPECT_FALSE(truck->fullTruck->enabled);
}

TEST_F(TruckTraffic, TheTruckLoadsAtTheStartPointAndUnloadsAtThePayPoint) {
    CustomTruck* truck = tc->AddTruck(4);
    EXPECT_TRUE(truck->emptyTruck->enabled);
    EXPECT_FALSE(truck->fullTruck->enabled);
    EXPECT_EQ(truck->emptyTruck->sprite, "truck_5");
    EXPECT_EQ(truck->fullTruck->sprite, "truck_loaded_5");
    double gold = gm->gold;
    for (int i = 0; i < 2000 && !truck->fullTruck->enabled; ++i) Steps(1);
    EXPECT_TRUE(truck->fullTruck->enabled);
    EXPECT_FALSE(truck->emptyTruck->enabled);
    EXPECT_EQ(gm->gold, gold);  // loaded, not yet paid
    EXPECT_GT(NextPay(), 0);
    EXPECT_FALSE(truck->fullTruck->enabled);
    EXPECT_TRUE(truck->emptyTruck->enabled);
}

TEST_F(TruckTraffic, LapPayIsProductionTimesLapTimeTimesTheEarningsFactor) {
    struct Case {
        int machine;
        float offline, earnings5X;
        double factor;  // of the base pay, for the reader
    } cases[] = {
        {1, 0, 0, 1}, {7, 0, 0, 1}, {1, 0.2f, 4, 5.2}, {12, 0.2f, 4, 5.2}, {3, 0, 4, 5},
    };
    std::vector<CustomTruck*> trucks;
    for (const auto& c : cases) {
        trucks.push_back(tc->AddTruck(c.machine - 1));
        tc->SetNormalPath(*trucks.back());  // straight onto the loop: its lap time is known
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        gm->offlineEarningsBoost = c.offline;
        gm->earningsBoost5X = c.earnings5X;
        const double base = CalculationUtility::MachineProductionLevel(c.machine) * 10.0;
        const float earnings = 1.0f + c.offline + c.earnings5X;
        double before = gm->gold;
        tc->TruckPaid(trucks[i]->id);
        const double paid = gm->gold - before;
        EXPECT_EQ(paid, std::nearbyint(base * static_cast<double>(earnings))) << "Machine_" << c.machine;
        EXPECT_NEAR(paid / std::nearbyint(base), c.factor, 1e-3) << "Machine_" << c.machine;
    }
}

TEST(TruckLapPay, ExactHalvesGoToTheEvenNeighbour) {
    // A loop counting 30.75 units lasts 10.25 s: production P pays P x 10.25, a half whenever
    // P is 2 more than a multiple of 4.
    engine::Scene scene{7};
    Game_Manager& gm = scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    TruckController& tc = scene.CreateObject("TruckController")->AddComponent<TruckController>();
    tc.game_Manager = &gm;
    tc.path = {{0, 0}, {10.25f, 0}, {10.25f, 10.25f}, {0, 10.25f}};
    int halves = 0;
    for (int machine = 1; machine <= 12; ++machine) {
        CustomTruck* truck = tc.AddTruck(machine - 1);
        tc.SetNormalPath(*truck);
        ASSERT_FLOAT_EQ(truck->pathTime, 10.25f);
        const double exact = CalculationUtility::MachineProductionLevel(machine) * 10.25;
        double before = gm.gold;
        tc.TruckPaid(truck->id);
        const double paid = gm.gold - before;
        if (exact - std::floor(exact) == 0.5) {
            ++halves;
            EXPECT_EQ(std::fmod(paid, 2.0), 0) << "Machine_" << machine << " pays " << paid << " for " << exact;
        }
        EXPECT_LE(std::abs(paid - exact), 0.5) << "Machine_" << machine;
    }
    EXPECT_GT(halves, 0) << "no exact half among these machines";
}

TEST_F(TruckTraffic, SpeedBoostDoublesTheTimeScaleShowsEveryTrailAndShortensTheLap) {
    CustomTruck* a = tc->AddTruck(0);
    CustomTruck* b = tc->AddTruck(1);
    Steps(60);
    gm->speedBoostSave = 0.25f;
    gm->speedBoost2X = 1;
    tc->UpdateSpeedBoost();
    for (CustomTruck* t : {a, b}) {
        EXPECT_FLOAT_EQ(tc->GetTimeScale(t->id), 2.25f);
        EXPECT_FLOAT_EQ(TweenScale(*t), 2.25f);
        EXPECT_TRUE(t->trail->enabled) << t->id;
    }
    // Laps of a: 10 s / 2.25; the pay per lap does not change.
    const double pay = std::nearbyint(CalculationUtility::MachineProductionLevel(1) * 10.0);
    while (a->pathTime == 0) Steps(1);
    double gold = gm->gold;
    int pays = 0;
    uint64_t first = 0, last = 0;
    for (int i = 0; i < 1400; ++i) {
        Steps(1);
        double d = gm->gold - gold;
        gold = gm->gold;
        if (d == pay) {
            if (pays++ == 0) first = Frame();
            last = Frame();
        }
    }
    ASSERT_GE(pays, 3);
    EXPECT_NEAR(static_cast<double>(last - first) / (pays - 1), 600 / 2.25, 1);

    gm->speedBoost2X = 0;
    tc->UpdateSpeedBoost();
    EXPECT_FLOAT_EQ(TweenScale(*a), 1.25f);
    EXPECT_FALSE(a->trail->enabled);
    EXPECT_FALSE(b->trail->enabled);
}

TEST_F(TruckTraffic, TapBoostLastsTwoSecondsAndASecondTapChangesNothing) {
    CustomTruck* truck = tc->AddTruck(0);
    CustomTruck* other = tc->AddTruck(0);
    Steps(120);
    tc->InstantSpeedBoost(truck->id);
    EXPECT_FLOAT_EQ(truck->instantBoost, 0.5f);
    EXPECT_FLOAT_EQ(TweenScale(*truck), 1.5f);
    EXPECT_TRUE(truck->trail->enabled);
    EXPECT_FLOAT_EQ(TweenScale(*other), 1);
    EXPECT_FALSE(other->trail->enabled);
    const int routines = scene.routines().Count();

    Steps(60);
    tc->InstantSpeedBoost(truck->id);  // within the 2 s: refused
    EXPECT_EQ(scene.routines().Count(), routines);
    EXPECT_FLOAT_EQ(truck->instantBoost, 0.5f);

    Steps(59);
    EXPECT_FLOAT_EQ(truck->instantBoost, 0.5f);
    Steps(1);  // 2 s after the first tap, not after the second
    EXPECT_FLOAT_EQ(truck->instantBoost, 0);
    EXPECT_FLOAT_EQ(TweenScale(*truck), 1);
    EXPECT_FALSE(truck->trail->enabled);

    tc->InstantSpeedBoost(truck->id);  // once over, a tap boosts again
    EXPECT_FLOAT_EQ(truck->instantBoost, 0.5f);
}

TEST_F(TruckTraffic, ATapOnATruckStillWaitingChangesOnlyItsBoostAndTrail) {
    tc->AddTruck(0);
    CustomTruck* waiting = tc->AddTruck(0);
    tc->InstantSpeedBoost(waiting->id);
    EXPECT_TRUE(waiting->dis.IsNull());
    EXPECT_FLOAT_EQ(waiting->instantBoost, 0.5f);
    EXPECT_TRUE(waiting->trail->enabled);
    Steps(30);  // it enters with the boost in its time scale
    EXPECT_FLOAT_EQ(TweenScale(*waiting), 1.5f);
    Steps(90);
    EXPECT_FLOAT_EQ(TweenScale(*waiting), 1);
    EXPECT_FALSE(waiting->trail->enabled);
}

TEST_F(TruckTraffic, ARemovalIsServedByTheFirstTruckOfThatLevelToPassTheExit) {
    CustomTruck* first = tc->AddTruck(1);
    CustomTruck* otherLevel = tc->AddTruck(0);
    CustomTruck* second = tc->AddTruck(1);
    Steps(120);
    // The machine of `second` leaves the grid while `first` drives ahead of it.
    tc->RemoveTruck(1);
    EXPECT_EQ(tc->trucksToRemove[1], 1);
    for (int i = 0; i < 1200 && tc->trucksToRemove[1] > 0; ++i) Steps(1);
    EXPECT_EQ(tc->trucksToRemove[1], 0);
    EXPECT_NE(tc->Find(first->id), nullptr);  // still on the road, driving the exit
    for (int i = 0; i < 600 && tc->Find(first->id); ++i) Steps(1);
    EXPECT_EQ(tc->Find(first->id), nullptr);
    EXPECT_EQ(scene.Find("Truck_0"), nullptr);
    EXPECT_EQ(first->sceneObject, nullptr);  // the record stays for the machine that holds it
    EXPECT_NE(tc->Find(otherLevel->id), nullptr);
    EXPECT_NE(tc->Find(second->id), nullptr);
    EXPECT_EQ(tc->trucks.size(), 2u);

    // The other two keep driving their laps: two pays each in a little over two laps.
    const double pay1 = std::nearbyint(CalculationUtility::MachineProductionLevel(1) * 10.0);
    const double pay2 = std::nearbyint(CalculationUtility::MachineProductionLevel(2) * 10.0);
    ASSERT_NE(pay1, pay2);
    int pays1 = 0, pays2 = 0;
    double gold = gm->gold;
    for (int i = 0; i < 1230; ++i) {
        Steps(1);
        pays1 += gm->gold - gold == pay1;
        pays2 += gm->gold - gold == pay2;
        gold = gm->gold;
    }
    EXPECT_EQ(pays1, 2);
    EXPECT_EQ(pays2, 2);
}

TEST_F(TruckTraffic, ARemovalWithNoTruckOfThatLevelWaitsForTheNextOne) {
    CustomTruck* stays = tc->AddTruck(0);
    tc->RemoveTruck(2);
    Steps(1500);  // two laps of a level-0 truck past the exit: it stays
    EXPECT_EQ(tc->trucksToRemove[2], 1);
    EXPECT_NE(tc->Find(stays->id), nullptr);

    CustomTruck* leaves = tc->AddTruck(2);
    for (int i = 0; i < 1500 && tc->Find(leaves->id); ++i) Steps(1);
    EXPECT_EQ(tc->Find(leaves->id), nullptr);
    EXPECT_EQ(tc->trucksToRemove[2], 0);
    EXPECT_NE(tc->Find(stays->id), nullptr);
    EXPECT_EQ(tc->AddTruck(2)->id, "Truck_2");  // numbers are never reused
}

TEST_F(TruckTraffic, FifteenTrucksEnterHalfASecondApartInTheOrderTheyCame) {
    std::vector<CustomTruck*> trucks;
    for (int i = 0; i < 15; ++i) trucks.push_back(tc->AddTruck(i % 4));
    std::vector<uint64_t> entered(15, 0);
    entered[0] = Frame();  // the first enters at once
    EXPECT_FALSE(trucks[0]->dis.IsNull());
    for (int step = 0; step < 8 * 60; ++step) {
        Steps(1);
        for (size_t k = 1; k < trucks.size(); ++k)
            if (entered[k] == 0 && !trucks[k]->dis.IsNull()) entered[k] = Frame();
    }
    for (size_t k = 0; k < trucks.size(); ++k) {
        EXPECT_EQ(trucks[k]->id, "Truck_" + std::to_string(k));
        if (k > 0) {
            EXPECT_EQ(entered[k] - entered[k - 1], 30u) << trucks[k]->id;
        }
    }
    EXPECT_FALSE(tc->addTruckIsRunning);
    EXPECT_TRUE(tc->truckToAdd.empty());
    EXPECT_EQ(tc->truckCounterID, 15);
}

TEST_F(TruckTraffic, BadRoadContentNamesTheFileAndTheField) {
    struct Case {
        const char* pointer;  // JSON pointer of the field to spoil
        json value;
        const char* field;
    } cases[] = {
        {"/truck/speed", 0, "truck.speed"},
        {"/loop", json::array({{0, 0}, {1, 0}}), "loop"},
        {"/entry/1", "left", "entry[1]"},
        {"/triggers/1/tag", "Finish", "triggers[1].tag"},
        {"/triggers/0/radius", -1, "triggers[0].radius"},
        {"/truck/trail/color", json::array({1, 1, 1}), "truck.trail.color"},
        {"/road/sprite", "", "road.sprite"},
    };
    for (const auto& c : cases) {
        json road = SquareRoad(10);
        road[json::json_pointer(c.pointer)] = c.value;
        std::filesystem::path bad = ScratchFile("bad");
        std::ofstream(bad) << road.dump();
        engine::Scene other{1};
        auto& controller = other.CreateObject("TruckController")->AddComponent<TruckController>();
        try {
            controller.LoadRoad(other, bad.string());
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(bad.string()), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("\"") + c.field + "\""), std::string::npos) << what;
        }
        std::filesystem::remove(bad);
    }
    json road = SquareRoad(10);
    road["triggers"].erase(2);
    std::filesystem::path bad = ScratchFile("bad");
    std::ofstream(bad) << road.dump();
    engine::Scene other{1};
    auto& controller = other.CreateObject("TruckController")->AddComponent<TruckController>();
    EXPECT_THROW(controller.LoadRoad(other, bad.string()), ContentError);  // no exit trigger
    std::filesystem::remove(bad);
}

// The game's own road, in the whole scene.
class GameRoad : public GameFixture {
protected:
    bool FloatingText(const std::string& amount) {
        engine::GameObject* holder = game_->scene().Find("Particles_Manager");
        if (!holder) return false;
        auto* effects = holder->GetComponent<Particles_Manager>();
        for (engine::GameObject* obj : effects->gainGoldObjects) {
            if (!obj->activeSelf()) continue;
            auto* text = obj->GetComponentInChildren<engine::Text>(true);
            if (text && text->text == amount) return true;
        }
        return false;
    }
};

TEST_F(GameRoad, ATruckEntersLoadsPaysEveryLapAndLeavesByTheExit) {
    TruckController& tc = game_->trucks();
    const float lap = TruckController::CalculateTime(tc.path, 3);
    EXPECT_GT(lap, 8);  // a lively loop: 8 to 12 s
    EXPECT_LT(lap, 12);
    const size_t before = tc.trucks.size();

    CustomTruck* truck = tc.AddTruck(19);  // Machine_20: its pay stands out from any other truck's
    // The standing offline-earnings bonus counts on the road too.
    const float factor = 1 + gm().offlineEarningsBoost + gm().earningsBoost5X;
    const double pay = std::nearbyint(CalculationUtility::MachineProductionLevel(20) * static_cast<double>(lap) *
                                      static_cast<double>(factor));
    int pays = 0;
    bool loaded = false, shown = false;
    double gold = gm().gold;
    for (int i = 0; i < 60 * 40; ++i) {
        Steps(1);
        loaded = loaded || truck->fullTruck->enabled;
        if (gm().gold - gold == pay) {
            ++pays;
            shown = shown || FloatingText(CalculationUtility::FormatNumber(pay));
        }
        gold = gm().gold;
    }
    EXPECT_TRUE(shown) << "the paid amount floats up from the truck";
    EXPECT_TRUE(loaded);
    EXPECT_FLOAT_EQ(truck->pathTime, lap);
    // Laps come faster with the standing speed bonus.
    const float timeScale = 1 + gm().speedBoost2X + gm().speedBoostSave;
    EXPECT_GE(pays, 3);
    EXPECT_LE(pays, static_cast<int>(40 * timeScale / lap) + 1);

    // On the screen, clear of the interface bars.
    engine::Vec3 p = truck->transform->position();
    EXPECT_LT(std::abs(p.x), 4.3f);
    EXPECT_LT(std::abs(p.y), 5.6f);

    tc.RemoveTruck(19);
    for (int i = 0; i < 60 * 30 && tc.Find(truck->id); ++i) Steps(1);
    EXPECT_EQ(tc.Find(truck->id), nullptr);
    EXPECT_EQ(tc.trucks.size(), before);
}
