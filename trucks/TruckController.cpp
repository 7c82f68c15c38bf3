/*
 * Takes trucks through their whole life on the road. AddTruck makes a record and queues its id, a
 * single routine lets queued trucks in one by one, and tweens then carry each along the entry
 * path, the endless loop and, once a removal is due for its level, the exit path. Callbacks and
 * routines keep the id and look the truck up again, as it may have left meanwhile. Boosts change
 * the running tween's time scale, not its duration. TakePaths has to run before trucks are to
 * drive.
 */
#include "trucks/TruckController.h"

#include <algorithm>
#include <cmath>

#include "economy/CalculationUtility.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "services/Audio_Manager.h"
#include "services/Particles_Manager.h"
#include "trucks/Truck.h"
#include "trucks/TruckEvents.h"
#include "trucks/TruckLook.h"

namespace {

// Top-down motion facing along the curve, as every truck drives.
engine::PathOptions DriveOptions(bool closed) {
    engine::PathOptions o;
    o.closed = closed;
    o.resolution = 10;
    o.orientToPath = true;
    o.lookAhead = 0.01f;
    return o;
}

}  // namespace

// A copy gets none of the waypoints, trucks or managers; they have to be set on it anew.
std::unique_ptr<engine::Component> TruckController::Clone() const {
    return std::make_unique<TruckController>();
}

engine::Scene& TruckController::scene() const { return *gameObject()->scene(); }

// Positions are copied as they are now, so moving a waypoint later has no effect until the next
// call. Each list is cleared first, so a repeated call does not double the points.
void TruckController::TakePaths() {
    auto take = [](const std::vector<engine::Transform*>& from, std::vector<engine::Vec3>& to) {
        to.clear();
        for (const engine::Transform* t : from) to.push_back(t->position());
    };
    take(waypoints, path);
    take(waypointsEntry, entryPath);
    take(waypointsExit, exitPath);
}

// Adds up the straight lines between neighbouring points, without a leg back to the first. Points
// (0,0), (3,0), (3,6) at speed 3 give 9 / 3 = 3 seconds. Fewer than two points give 0, and so does
// a speed that is zero, negative or not a number.
float TruckController::CalculateTime(const std::vector<engine::Vec3>& points, float speed) {
    if (!(speed > 0)) return 0;
    float distance = 0;
    for (size_t i = 1; i < points.size(); ++i) distance += engine::Distance(points[i - 1], points[i]);
    return distance / speed;
}

CustomTruck* TruckController::Find(const std::string& id) const {
    auto it = trucks.find(id);
    return it == trucks.end() ? nullptr : it->second.get();
}

// ---- adding and entering ----

engine::GameObject* TruckController::FallbackTemplate() {
    // A scene without a road file still gets trucks, in the default look.
    if (!fallbackTemplate_) {
        engine::GameObject* holder = scene().CreateObject("TruckTemplates");
        // The inactive holder keeps the template itself off the road; AddTruck activates the
        // copies.
        holder->SetActive(false);
        fallbackTemplate_ = BuildTruckTemplate(scene(), TruckLook{}, 0, holder);
        fallbackTemplate_->GetComponent<Truck>()->truckController = this;
    }
    return fallbackTemplate_;
}

// The returned pointer is not owned by the caller. It stays valid after the truck leaves, because
// the record is then moved to gone_ and not freed.
CustomTruck* TruckController::AddTruck(int level) {
    engine::GameObject* templ = nullptr;
    if (!truckTemplates.empty()) {
        size_t index = static_cast<size_t>(std::max(0, level));
        // Levels past the last template use the last one: with 5 templates, level 7 takes index 4.
        // Negative levels take index 0.
        templ = truckTemplates[std::min(index, truckTemplates.size() - 1)];
    }
    if (!templ) templ = FallbackTemplate();
    engine::GameObject* object = scene().Instantiate(*templ);
    object->SetActive(true);
    // The truck waits at the start of the entry path until its turn comes.
    if (!entryPath.empty()) object->transform().SetPosition(entryPath.front());

    std::string id = "Truck_" + std::to_string(truckCounterID);
    ++truckCounterID;
    auto record = std::make_unique<CustomTruck>(object, id, level);
    if (record->truck) {
        record->truck->truckController = this;
        record->truck->particleManager = particleManager;
    }
    // Taken before the move below, which leaves record null.
    CustomTruck* truck = record.get();
    trucks[id] = std::move(record);
    truckToAdd.push_back(id);
    // A running routine finds the new id in the queue by itself; a second one would break the
    // spacing between trucks.
    if (!addTruckIsRunning) scene().routines().Start(this, "AddTruckCR", AddTruckCR());
    return truck;
}

// The queue is read again after each wait, so trucks added meanwhile join the same run. The wait
// also follows the last truck, so one added right behind it still keeps its distance.
engine::Routine TruckController::AddTruckCR() {
    addTruckIsRunning = true;
    while (!truckToAdd.empty()) {
        std::string id = truckToAdd.front();
        truckToAdd.pop_front();
        if (CustomTruck* truck = Find(id)) SetEntryPath(*truck);
        // Also sets the trail of the truck that has just entered, which SetEntryPath does not
        // touch.
        UpdateSpeedBoost();
        co_await engine::WaitForSeconds{entrySpacingSeconds};
    }
    addTruckIsRunning = false;
}

// ---- path motions ----

void TruckController::SetEntryPath(CustomTruck& truck) {
    if (!truck.transform) return;
    if (!entryPath.empty()) truck.transform->SetPosition(entryPath.front());
    float seconds = CalculateTime(entryPath, truck.truck ? truck.truck->speed : 3.0f);
    engine::Tween& tween = scene().tweens().Path(*truck.transform, entryPath, seconds, DriveOptions(false));
    tween.SetEase(engine::Ease::Linear).SetTimeScale(GetTimeScale(truck));
    std::string id = truck.id;
    // Captures the id and not the record: a truck that has left is no longer found, and no loop is
    // started for it.
    tween.OnComplete([this, id] {
        if (CustomTruck* t = Find(id)) SetNormalPath(*t);
    });
    truck.dis = tween.Handle();
}

void TruckController::SetNormalPath(CustomTruck& truck) {
    if (!truck.transform) return;
    // Kept in the record because TruckPaid bases the pay on it. It is the time at scale 1,
    // whatever boosts are running.
    truck.pathTime = CalculateTime(path, truck.truck ? truck.truck->speed : 3.0f);
    engine::TweenManager& tweens = scene().tweens();
    // Ends the motion still bound to this transform, so that two tweens never pull at the same
    // truck.
    tweens.KillTarget(truck.transform);
    // The loop starts where the truck is, so that it joins the road without a jump.
    std::vector<engine::Vec3> points;
    points.reserve(path.size() + 1);
    points.push_back(truck.transform->position());
    points.insert(points.end(), path.begin(), path.end());
    // The added first point does not lengthen the duration, which stays that of the path's own
    // points.
    engine::Tween& tween = tweens.Path(*truck.transform, std::move(points), truck.pathTime, DriveOptions(true));
    tween.SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart).SetTimeScale(GetTimeScale(truck));
    truck.dis = tween.Handle();
}

void TruckController::SetExitPath(CustomTruck& truck) {
    if (!truck.transform) return;
    engine::TweenManager& tweens = scene().tweens();
    tweens.KillTarget(truck.transform);
    std::vector<engine::Vec3> points;
    points.reserve(exitPath.size() + 1);
    // The truck turns off from wherever the exit trigger caught it, so it does not jump to the
    // first exit point.
    points.push_back(truck.transform->position());
    points.insert(points.end(), exitPath.begin(), exitPath.end());
    float seconds = CalculateTime(exitPath, truck.truck ? truck.truck->speed : 3.0f);
    engine::Tween& tween = tweens.Path(*truck.transform, std::move(points), seconds, DriveOptions(false));
    tween.SetEase(engine::Ease::Linear).SetTimeScale(GetTimeScale(truck));
    std::string id = truck.id;
    tween.OnComplete([this, id] { RemoveFromRoad(id); });
    truck.dis = tween.Handle();
}

// Runs when the exit path is finished. An unknown id is ignored, so a second call does nothing.
void TruckController::RemoveFromRoad(const std::string& id) {
    auto it = trucks.find(id);
    if (it == trucks.end()) return;
    // The mark's pop-up tween may still be running and would otherwise go on with a destroyed
    // transform.
    if (it->second->boostMark) scene().tweens().KillTarget(&it->second->boostMark->gameObject()->transform());
    scene().Destroy(it->second->sceneObject);
    it->second->Detach();
    // Machines may still point to this record, so it is kept here before its map entry is erased.
    gone_.push_back(std::move(it->second));
    trucks.erase(it);
}

// ---- speed ----

float TruckController::GetTimeScale(const CustomTruck& truck) const {
    float scale = 1.0f;
    // Boosts add up and do not multiply: 1 + 1 from speedBoost2X + 0.5 from speedBoostSave, and 1
    // more from a tap, make 3.5.
    if (game_Manager) scale = 1.0f + game_Manager->speedBoost2X + game_Manager->speedBoostSave;
    return scale + truck.instantBoost;
}

// For an id no longer on the road this gives the common scale, without any tap boost.
float TruckController::GetTimeScale(const std::string& id) const {
    if (const CustomTruck* truck = Find(id)) return GetTimeScale(*truck);
    return game_Manager ? 1.0f + game_Manager->speedBoost2X + game_Manager->speedBoostSave : 1.0f;
}

void TruckController::ApplyTimeScale(CustomTruck& truck) const {
    // A truck still waiting in the queue has no tween yet and is skipped; it gets its scale when
    // its entry path starts.
    if (engine::Tween* tween = scene().tweens().Get(truck.dis)) tween->SetTimeScale(GetTimeScale(truck));
}

void TruckController::EnableTrail(CustomTruck& truck) const {
    if (!truck.trail) return;
    // speedBoostSave alone speeds the truck up but shows no trail.
    bool speedBoost = game_Manager && game_Manager->speedBoost2X > 0;
    truck.trail->enabled = speedBoost || truck.instantBoost > 0;
}

void TruckController::UpdateSpeedBoost() {
    for (auto& [id, truck] : trucks) {
        ApplyTimeScale(*truck);
        EnableTrail(*truck);
    }
}

void TruckController::InstantSpeedBoost(const std::string& id) {
    CustomTruck* truck = Find(id);
    // A tap during a running boost is ignored, so boosts do not stack and each truck has at most
    // one timer waiting to end its boost.
    if (!truck || truck->instantBoost > 0) return;
    truck->instantBoost = instantBoost;
    ApplyTimeScale(*truck);
    EnableTrail(*truck);
    // The tap shows: the bolt pops up over the truck and stays while the boost runs.
    if (truck->boostMark) {
        truck->boostMark->enabled = true;
        engine::Transform& mark = truck->boostMark->gameObject()->transform();
        // Starts at a fifth of full size on each tap, since the last pop-up left the mark at 1.
        mark.SetLocalScale({0.2f, 0.2f, 1});
        scene().tweens().Scale(mark, {1, 1, 1}, 0.25f).SetEase(engine::Ease::OutBack);
    }
    scene().events().Publish(TruckBoostChanged{truck->machine_level});
    if (audio_Manager) audio_Manager->Boost();
    scene().routines().Start(this, DisableInstantSpeedBoost(id));
}

// The id is taken by value, because the routine outlives the call that started it and a reference
// could dangle.
engine::Routine TruckController::DisableInstantSpeedBoost(std::string id) {
    co_await engine::WaitForSeconds{instantBoostSeconds};
    CustomTruck* truck = Find(id);
    if (!truck) co_return;  // it left the road meanwhile
    truck->instantBoost = 0;
    ApplyTimeScale(*truck);
    EnableTrail(*truck);
    if (truck->boostMark) truck->boostMark->enabled = false;
    scene().events().Publish(TruckBoostChanged{truck->machine_level});
}

// ---- the road's triggers ----

void TruckController::TruckStarted(const std::string& id) {
    if (CustomTruck* truck = Find(id)) truck->ShowLoaded(true);
}

void TruckController::TruckPaid(const std::string& id) {
    CustomTruck* truck = Find(id);
    if (!truck) return;
    // The truck is shown empty even when there is no game manager to pay.
    truck->ShowLoaded(false);
    if (!game_Manager) return;
    // machine_level counts from 0 and LapPay from 1. The unboosted pathTime goes in, so a speed
    // boost does not shrink the pay of a lap; the truck earns more by finishing laps sooner.
    const double gold = CalculationUtility::LapPay(truck->machine_level + 1, truck->pathTime,
                                                   game_Manager->offlineEarningsBoost, game_Manager->earningsBoost5X);
    game_Manager->AddGold(gold);
    if (particleManager && truck->transform)
        particleManager->PlayGainGoldEffect(CalculationUtility::FormatNumber(gold), truck->transform->position().xy());
    if (audio_Manager) audio_Manager->GainGold();
}

// Only notes the wish: no truck leaves until one of this level passes the exit, and it need not be
// the one that was added for the removed machine.
void TruckController::RemoveTruck(int level) { ++trucksToRemove[level]; }

void TruckController::TruckPassingExit(const std::string& id) {
    CustomTruck* truck = Find(id);
    if (!truck) return;
    auto it = trucksToRemove.find(truck->machine_level);
    if (it == trucksToRemove.end() || it->second <= 0) return;
    // Each truck that leaves uses up one removal: with a count of 2, the next two trucks of the
    // level turn off and the third drives on.
    --it->second;
    SetExitPath(*truck);
}
