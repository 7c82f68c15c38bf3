/*
 * Keeps the log string, line counter and widget pointer as statics, so there is one log per
 * process and widget_ being null is its off state.
 */
#include "services/CustomDebugLog.h"

#include "content/ContentJson.h"
#include "content/Tags.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"

engine::Text* CustomDebugLog::widget_ = nullptr;
std::string CustomDebugLog::log_;
int CustomDebugLog::count_ = 0;

void CustomDebugLog::SetUp(engine::Scene& scene, const content::Node& tuning) {
    const bool shown = tuning.Object("CustomDebugLog").Bool("shown");
    engine::GameObject* obj = scene.FindWithTag(tag::DebugLog, true);
    engine::Text* text = obj ? obj->GetComponent<engine::Text>() : nullptr;
    widget_ = shown ? text : nullptr;
    // A tagged object without a Text is hidden too, even with the switch on.
    if (obj) obj->SetActive(widget_ != nullptr);
    log_.clear();
    count_ = 0;
    if (widget_) widget_->text.clear();
}

// The text and count stay readable until the next SetUp.
void CustomDebugLog::Release() { widget_ = nullptr; }

void CustomDebugLog::AppendBuilder(const std::string& Advertiser, const std::string& value) {
    if (!widget_) return;
    ++count_;
    log_ += " " + std::to_string(count_) + ") " + Advertiser + "  " + value + "\n";
    widget_->text = log_;
}
