// The game's own analytics service: it keeps every event on this machine, appended as one JSON
// object a line ({"time":"2026-03-01 12:00:05","name":"ad_watched","parameters":{...}}) to
// analytics.jsonl in the data folder. Nothing is sent anywhere.
//
//   LocalAnalyticsService service(dataDir, clock);
//   service.SetDeveloperKey(key);
//   service.SetAppId("com.studio.rigmerge");
//   service.Start(key, "Analytics_Manager");
//   service.TrackEvent("ad_watched", {{"af_content_type", "RewardedVideo"}});
//
// Each line is written whole with one write call, so a kill leaves at most one cut-short last
// line, and opening the file cuts such a line off before anything is appended. At kMaxBytes the
// file becomes analytics.jsonl.1 (and that one .2; the oldest goes). A write that fails changes
// nothing but the log, once, until a write succeeds again.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/Clock.h"

namespace engine {

class LocalAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr int64_t kMaxBytes = 1 << 20;
    static constexpr int kOldFiles = 2;

    LocalAnalyticsService(std::string dataDir, const WallClock& clock);

    void SetDeveloperKey(const std::string& key) { developerKey_ = key; }
    void SetAppId(const std::string& appId) { appId_ = appId; }
    // Events are kept only once started.
    void Start(const std::string& developerKey, const std::string& callbackReceiver);
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

    bool started() const { return started_; }
    const std::string& developerKey() const { return developerKey_; }
    const std::string& appId() const { return appId_; }
    const std::string& callbackReceiver() const { return callbackReceiver_; }
    std::string path() const;
    // Events kept since the start, and writes that failed.
    int eventsWritten() const { return written_; }
    int writesFailed() const { return failed_; }

    // One event as its line, with the newline.
    static std::string Line(const DateTime& local, const std::string& name,
                            const std::map<std::string, std::string>& parameters);

private:
    // Cuts a cut-short last line off; false when the file cannot be read or cut.
    bool Repair();
    void Rotate(int64_t size);
    void Failed(const std::string& why);

    std::string dataDir_;
    const WallClock& clock_;
    std::string developerKey_, appId_, callbackReceiver_;
    bool started_ = false;
    bool repaired_ = false;  // the file's end was checked since the last failure
    bool failing_ = false;   // logged once until a write succeeds
    int written_ = 0, failed_ = 0;
};

}  // namespace engine
