// TutorialManager leads a new player through five actions in a fixed order: quick buy, open the
// present, merge two machines, open the shop, close the shop. A dark overlay with a hole over the
// widget to use and an arrow pointing at it; until the end parts of the interface are hidden and
// the career and quick-buy buttons switched off; until the merge the grid takes input on its first
// two slots only. Progress is saved (and flushed) after every step; a restart resumes there.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Button;
struct RectTransform;
}  // namespace engine
namespace content {
class Node;
}  // namespace content
class GridController;

// A set of widgets the tutorial reveals at once.
struct UnlockTutorialData {
    std::vector<engine::GameObject*> unlockGOs;
    void Unlock();  // activates each one, in order
    void Lock();    // deactivates each one
};

// The two interface arrows (tutorial.json, "Tutorial_Gui.*").
struct Tutorial_Gui {
    engine::GameObject* quickBuyArrow = nullptr;
    engine::GameObject* openShopArrow = nullptr;
};

class TutorialManager : public engine::ComponentOf<TutorialManager> {
public:
    static constexpr int maxSteps = 6;

    GridController* gridController = nullptr;
    // What the tutorial switches on the interface above it: the two buttons, and the standing
    // bonuses that wait for its end.
    engine::Button* careerButton = nullptr;
    engine::Button* quickBuyButton = nullptr;
    std::function<void()> applyStandingBonuses;

    Tutorial_Gui tutorial_Gui;
    engine::GameObject* unlockPresentArrow = nullptr;
    engine::GameObject* mergeArrow = nullptr;
    UnlockTutorialData unlockTutorialMid;
    UnlockTutorialData unlockTutorialComplete;
    engine::RectTransform* holeTransform = nullptr;  // its parent is the overlay
    engine::RectTransform* quickBuyRectTrans = nullptr;
    engine::RectTransform* presentRectTrans = nullptr;
    engine::RectTransform* mergeRectTrans = nullptr;
    engine::RectTransform* shopRectTrans = nullptr;
    // How far the arrows bob and how long one way takes.
    float arrowBob = 24;
    float arrowBobSeconds = 0.5f;

    bool isTutorial = false;

    // The widget sets by name (tuning.json, "TutorialManager"); throws ContentError naming the
    // file and field of a bad one. Bind then finds every widget the tutorial uses.
    void Load(const content::Node& tuning);
    void Bind(const std::function<engine::GameObject*(const std::string&)>& find);

    // Scene start: step = saved progress (a save from before the tutorial counts as finished),
    // LockEverything, NextStep.
    void StartTutorial();
    void NextStep();
    void NextStepLogic();
    void LockEverything();
    void EnableHole(bool enable);
    void HoleAnimation(engine::RectTransform& target);
    void SaveTutorialProgress(int step);
    void Completed();

    void StartStep_QuickBuy();
    void StopStep_QuickBuy();
    void StartStep_PresentArrow();
    void StopStep_PresentArrow();
    void StartStep_MergeArrow();
    void StopStep_MergeArrow();
    void StartStep_ShopArrow();
    void StopStep_ShopArrow();

    int step() const { return step_; }
    bool holeShown() const;

private:
    void LiftRestrictions();
    void SetButtons(bool career, bool quickBuy);
    void ShowArrow(engine::GameObject* arrow, bool on);

    int step_ = 0;
    std::vector<std::string> midNames_, completeNames_;
};
