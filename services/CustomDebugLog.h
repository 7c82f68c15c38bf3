// An optional on-screen log for diagnostics: numbered lines appended to a text widget. The widget
// is the scene object tagged "DebugLog"; it shows only when the tuning switch
// CustomDebugLog.shown is on, and without it appending changes nothing.
//
//   CustomDebugLog::AppendBuilder("Ads", "video ready");   // " 1) Ads  video ready"
#pragma once
#include <string>

namespace content {
class Node;
}  // namespace content
namespace engine {
class Scene;
class Text;
}  // namespace engine

class CustomDebugLog {
public:
    // At scene creation: reads the switch from tuning.json (throws ContentError naming the file
    // and field, changing nothing), shows and takes the tagged widget when it is on, and starts
    // an empty log.
    static void SetUp(engine::Scene& scene, const content::Node& tuning);
    // When the scene goes: its widget with it.
    static void Release();
    // Appends " N) Advertiser  value" and a line break, and shows the whole log; nothing without
    // a widget.
    static void AppendBuilder(const std::string& Advertiser, const std::string& value);

    static const std::string& text() { return log_; }
    static int count() { return count_; }

private:
    static engine::Text* widget_;
    static std::string log_;
    static int count_;
};
