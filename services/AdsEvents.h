// What the rewarded videos publish, and the places that ask for one. The grid and the features
// name their origin with these; the interface grants the reward and analytics counts the videos.
#pragma once
#include <cstdint>

// The place that asked for the video now being shown. Every request overwrites the one before.
enum class LastPressed_AdButton : std::int32_t {
    SpeedBoost2X = 0,       // the speed-boost dialog
    OfflineEarnings2X = 1,  // the offline-earnings dialog
    ShopMachine = 2,        // a catalogue machine offered for a video
    Spin = 3,               // the spin wheel dialog
    ExtraGift = 4,          // the extra-gift dialog
};

// A place below the interface asks for a video: the interface remembers the origin.
struct RewardedVideoRequested {
    LastPressed_AdButton origin;
};
// The advertising service reports the video watched to the end.
struct RewardedVideoFinished {};
// A finished video has been granted and counted: total is the saved count of videos watched to
// the end since the first run. Analytics listens for its "ad_watched" event and the milestones.
struct RewardedVideoWatched {
    int total;
};
// The video card opens or closes: the sounds and the music go quiet while it shows.
struct RewardedVideoShowing {
    bool showing;
};
// Every step while the card shows: how far the video has played, and its length, in seconds.
struct RewardedVideoProgress {
    float elapsed;
    float length;
};
