// Interface widgets on a portrait canvas of 1080 x 1920 logical pixels, origin top left, y down.
//
// Layout follows the usual anchor rules in canvas coordinates: anchors are fractions of the
// parent rect measured from its top-left, the rect is (anchorMax - anchorMin) * parentSize +
// sizeDelta, and its pivot sits at the anchor point picked by the pivot plus anchoredPosition.
// An object without a RectTransform fills its parent rect; a Canvas with no Canvas above it
// fills the whole canvas. The local scale of an object's transform scales its rect (and
// everything below it) around its pivot.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GameObject;
class Scene;

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    // The overlap of both rects; zero-sized when they do not meet.
    Rect Intersect(const Rect& o) const;
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct RectTransform final : ComponentOf<RectTransform> {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{};

    // Both anchors at one point of the parent (a fixed-size widget).
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Anchors on the parent's corners: the rect follows the parent, inset by sizeDelta.
    void Stretch() { anchorMin = {0, 0}, anchorMax = {1, 1}; }
};

// Where the object's rect lands on the canvas, in canvas pixels.
Rect CanvasRect(const GameObject& obj);

struct Canvas final : ComponentOf<Canvas> {
    // Off: nothing under the canvas is drawn or hit, while its objects stay active.
    bool enabled = true;
    int sortingOrder = 0;  // higher draws (and is hit) on top
    // A canvas under another one draws in its parent's order unless it overrides sorting.
    bool overrideSorting = false;
    bool raycasterEnabled = true;
    // The canvas can cover the whole screen (a video card): while one of its direct children is
    // shown with an opaque image over the whole canvas, nothing under the canvas is drawn.
    bool coversScreen = false;
};

// Everything below this object is drawn and hit only inside the object's own rect (a scroll
// view's viewport). Masks nest: the clip is the overlap of all of them.
struct RectMask2D final : ComponentOf<RectMask2D> {};

struct CanvasGroup final : ComponentOf<CanvasGroup> {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Product of the CanvasGroup alphas from obj up to its root.
float EffectiveAlpha(const GameObject& obj);
// False when any CanvasGroup from obj up to its root says no.
bool GroupsInteractable(const GameObject& obj);
bool GroupsBlockRaycasts(const GameObject& obj);

struct Image final : ComponentOf<Image> {
    std::string sprite;
    Color color{1, 1, 1, 1};
    float fillAmount = 1;
    bool raycastTarget = true;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct Text final : ComponentOf<Text> {
    using Align = TextAlign;
    std::string text;
    int fontSize = 40;
    Color color{1, 1, 1, 1};
    Align alignment = Align::Center;
    bool raycastTarget = false;
    // Every text is drawn at fontSize times this: 1, or kLargerTextScale while the player's larger
    // text is on. The layout's boxes stay as they are.
    inline static float displayScale = 1;
    static constexpr float kLargerTextScale = 1.25f;
};

// Something a pointer can press and click: the event system presses the nearest one at or
// above the widget hit by a pointer going down, and clicks it when that pointer goes up on it.
struct Selectable : Component {
    bool interactable = true;
    bool pressed = false;  // a pointer is down on it (drawn darker)

    // Interactable itself, active in hierarchy and every CanvasGroup above lets it.
    bool IsUsable() const;
    // Does nothing unless usable.
    void Click();

protected:
    virtual void OnClick() = 0;
};

struct Button final : ComponentOf<Button, Selectable> {
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

protected:
    void OnClick() override;

private:
    std::vector<std::function<void()>> listeners_;
};

struct Toggle final : ComponentOf<Toggle, Selectable> {
    bool isOn = false;
    // Listeners get the new value whenever it changes.
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void SetIsOn(bool on, bool notify = true);

protected:
    void OnClick() override { SetIsOn(!isOn); }

private:
    std::vector<std::function<void(bool)>> listeners_;
};

// One object met by the widget walk.
struct WidgetVisit {
    GameObject* object;
    Rect rect;          // canvas pixels
    float alpha;        // product of the CanvasGroup alphas so far
    int depth;          // 0 at the canvas object
    const Canvas* canvas;  // the canvas whose order it draws in
    bool blocksRaycasts;   // every CanvasGroup so far blocks raycasts
    bool interactable;     // every CanvasGroup so far is interactable
    // Set when a RectMask2D lies above the object: it shows, and takes pointers, only inside
    // clip (canvas pixels). The object's own mask does not clip the object itself.
    bool clipped = false;
    Rect clip{};
};

// Walks every object active in hierarchy under an enabled canvas in draw order: canvases by sorting
// order (ties in tree order), each canvas depth-first with later siblings after earlier ones.
void ForEachWidget(const Scene& scene, const std::function<void(const WidgetVisit&)>& fn);

}  // namespace engine
