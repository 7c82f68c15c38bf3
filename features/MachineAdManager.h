// MachineAdManager paces the machine offered for a video: once the player has paused buying for a
// while and a video is ready, the catalogue offers its machine five levels below the highest for a
// video instead of gold (Game_Manager::CheckGetMachineForWatchAd). Every purchase before that
// first decision pushes the check back; a taken offer waits at least timeBetweenAds before the
// next, up to adsAmount a run. Nothing of it is saved.
#pragma once
#include "engine/Component.h"
#include "engine/Routines.h"

namespace content {
class Node;
}  // namespace content
class Game_Manager;
class Ads_Manager;

class MachineAdManager : public engine::ComponentOf<MachineAdManager> {
public:
    // A copy of debug_values, made when the content is read, before any component starts; the
    // extra gift reads it too. On, the timings of both shrink to a tenth.
    static inline bool DEBUG_VALUES = false;

    Game_Manager* game_Manager = nullptr;
    Ads_Manager* ads_Manager = nullptr;

    // Tuning (tuning.json, "MachineAdManager").
    bool debug_values = false;
    float firstTimeOpen = 30;
    float timeBetweenPlayerMove = 30;
    float timeBetweenAds = 90;
    int adsAmount = 1;

    // Throws ContentError naming the file and the field, and changes nothing then.
    void Load(const content::Node& tuning);
    // Scene start: the timings shortened when the debug switch is on, the first check's delay.
    void StartOffer();

    // A machine bought: until the first decision, the check waits timeBetweenPlayerMove from now.
    void PlayerMadeMove();
    bool CanGiveAd() const;
    void OpenLogic();
    // The offered machine has been granted for a watched video.
    void AdGiven();

    int adsGiven() const { return adsGiven_; }
    bool isFirstTime() const { return isFirstTime_; }
    bool checking() const;

private:
    engine::Routine DelayCheck(float time);
    void StartDelay(float time);
    double Now() const;

    int adsGiven_ = 0;
    double lastTimeAd_ = -99999;
    double lastTimePlayerMove_ = -99999;
    bool isFirstTime_ = true;
};
