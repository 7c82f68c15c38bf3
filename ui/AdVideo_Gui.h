// The video card: shown above every screen while a rewarded video plays, with the clip, its
// countdown, a bar of its progress and a close control that works at once.
#pragma once

namespace engine {
class GameObject;
class Image;
class Text;
class Button;
struct RectTransform;
}  // namespace engine
class WidgetRegistry;

struct AdVideo_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::Image* clip_Img = nullptr;
    engine::RectTransform* truck_Rect = nullptr;
    engine::RectTransform* cloud_Rect = nullptr;
    engine::Text* countdown_Txt = nullptr;
    engine::Image* progress_Img = nullptr;
    engine::Button* close_Btn = nullptr;
    // The whole seconds the countdown shows now (-1: not written yet).
    int secondsShown = -1;

    void Bind(const WidgetRegistry& r);
    // The clip at a time of the video: the truck drives across and back, the cloud drifts, the
    // countdown and the bar follow.
    void ShowAt(float elapsed, float length);
};
