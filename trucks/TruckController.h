// TruckController owns the traffic: every truck on the road or waiting to enter, the three roads
// they drive (entry, closed loop, exit) and their speed. Each machine on the grid has a truck;
// a truck pays its machine's production for one lap each time it passes the pay point, leaves
// at the exit when its level has a removal pending, and drives faster under the speed boosts.
//
// Set-up: LoadRoad at scene creation (road, triggers, one truck template per level), then
// TakePaths once at scene start, before the grid restores its machines.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routines.h"
#include "trucks/CustomTruck.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine
class Game_Manager;
class Audio_Manager;
class Particles_Manager;

class TruckController : public engine::Component {
public:
    // Truck ids in the order they were made ("Truck_9" before "Truck_10").
    struct TruckOrder {
        bool operator()(const std::string& a, const std::string& b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };

    // Scene references; any of them may be missing.
    Game_Manager* game_Manager = nullptr;
    Audio_Manager* audio_Manager = nullptr;
    Particles_Manager* particleManager = nullptr;

    // The road as placed in the scene.
    std::vector<engine::GameObject*> truckTemplates;  // by machine_level
    std::vector<engine::Transform*> waypoints;        // the closed loop, in driving order
    std::vector<engine::Transform*> waypointsEntry;   // from the spawn point to the loop
    std::vector<engine::Transform*> waypointsExit;    // from the exit branch to where trucks vanish
    // World positions of the three lists, taken once by TakePaths.
    std::vector<engine::Vec3> path, entryPath, exitPath;

    // Tuning, from the road file.
    float instantBoost = 0.5f;         // the extra speed of a tapped truck
    float instantBoostSeconds = 2;     // how long a tap's boost lasts
    float entrySpacingSeconds = 0.5f;  // between two trucks entering the road

    // Traffic.
    std::map<int, int> trucksToRemove;  // per machine_level, trucks that must still leave
    std::map<std::string, std::unique_ptr<CustomTruck>, TruckOrder> trucks;
    std::deque<std::string> truckToAdd;  // waiting to enter, oldest first
    int truckCounterID = 0;
    bool addTruckIsRunning = false;

    // Builds the road objects, the trigger areas and the truck templates described by the road
    // file in scene. Throws ContentError naming the file and the field on bad content.
    void LoadRoad(engine::Scene& scene, const std::string& roadJsonPath);
    // Takes the world positions of the waypoints.
    void TakePaths();

    // A new truck of a machine level (0-based), queued to enter; the machine keeps the pointer.
    CustomTruck* AddTruck(int level);
    // The next truck of that level to pass the exit leaves the road.
    void RemoveTruck(int level);
    // Every truck's time scale and trail from the boosts now in force.
    void UpdateSpeedBoost();
    // The tap boost: instantBoost faster for instantBoostSeconds; a truck already boosted ignores the tap.
    void InstantSpeedBoost(const std::string& id);

    // Trigger reactions, by truck id.
    void TruckPaid(const std::string& id);
    void TruckStarted(const std::string& id);
    void TruckPassingExit(const std::string& id);

    // 1 + speedBoost2X + speedBoostSave + the truck's instantBoost.
    float GetTimeScale(const std::string& id) const;
    // Seconds to drive from the first point through to the last at time scale 1: the straight
    // distances between consecutive points over speed; a loop's closing stretch is not counted.
    static float CalculateTime(const std::vector<engine::Vec3>& points, float speed);

    // Path motions of one truck.
    void SetEntryPath(CustomTruck& truck);
    void SetNormalPath(CustomTruck& truck);
    void SetExitPath(CustomTruck& truck);
    // The trail shows while the x2 speed boost runs or the truck's tap boost does.
    void EnableTrail(CustomTruck& truck) const;

    // The truck on the road or waiting to enter, or nullptr.
    CustomTruck* Find(const std::string& id) const;

    std::unique_ptr<engine::Component> Clone() const override;

private:
    engine::Routine AddTruckCR();
    engine::Routine DisableInstantSpeedBoost(std::string id);
    float GetTimeScale(const CustomTruck& truck) const;
    // Sets the running path motion's speed factor, when the truck has one.
    void ApplyTimeScale(CustomTruck& truck) const;
    void RemoveFromRoad(const std::string& id);
    engine::Scene& scene() const;
    engine::GameObject* FallbackTemplate();

    // Trucks that have left the road: machines may still point at them.
    std::vector<std::unique_ptr<CustomTruck>> gone_;
    engine::GameObject* fallbackTemplate_ = nullptr;
};
