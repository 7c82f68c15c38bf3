// TutorialManager from its part of tuning.json (the widget sets each unlock reveals) and from the
// layout (tutorial.json: the overlay, its hole, the four targets and the arrows).
#include "content/ContentError.h"
#include "content/ContentJson.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "features/TutorialManager.h"

// Everything is read into locals first and the members are assigned only at the end. A bad field
// that throws halfway therefore leaves the names and arrow settings of an earlier Load as they
// were.
void TutorialManager::Load(const content::Node& tuning) {
    const content::Node t = tuning.Object("TutorialManager");
    std::vector<std::string> mid, complete;
    for (const content::Node& n : t.Array("unlockTutorialMid")) mid.push_back(n.AsText(80));
    for (const content::Node& n : t.Array("unlockTutorialComplete")) complete.push_back(n.AsText(80));
    const float bob = t.Float("arrowBob", 0, 200);
    const float bobSeconds = t.Float("arrowBobSeconds", 0.05, 10);
    midNames_ = std::move(mid);
    completeNames_ = std::move(complete);
    arrowBob = bob;
    arrowBobSeconds = bobSeconds;
}

// Needs Load first: it resolves the names kept in midNames_ and completeNames_, and with none
// loaded both unlock sets come out empty. The pointers stored are borrowed from the layout, so
// Bind has to run again if those widgets are replaced.
void TutorialManager::Bind(const std::function<engine::GameObject*(const std::string&)>& find) {
    // Turns a missing widget into an error here, so that after a Bind that returns no widget field
    // is null.
    const auto object = [&](const std::string& name) {
        engine::GameObject* go = find(name);
        if (!go) throw ContentError("tutorial: no widget \"" + name + "\" in the layout");
        return go;
    };
    // Looks the widget up through object, so a wrong name and a widget without a RectTransform
    // give different messages.
    const auto rect = [&](const std::string& name) {
        auto* rt = object(name)->GetComponent<engine::RectTransform>();
        if (!rt) throw ContentError("tutorial: widget \"" + name + "\" has no rect");
        return rt;
    };
    // Emptied before filling, otherwise a second Bind would list each widget twice.
    unlockTutorialMid.unlockGOs.clear();
    unlockTutorialComplete.unlockGOs.clear();
    for (const auto& n : midNames_) unlockTutorialMid.unlockGOs.push_back(object(n));
    for (const auto& n : completeNames_) unlockTutorialComplete.unlockGOs.push_back(object(n));
    holeTransform = rect("TutorialManager.holeTransform");
    quickBuyRectTrans = rect("TutorialManager.quickBuyRectTrans");
    presentRectTrans = rect("TutorialManager.presentRectTrans");
    mergeRectTrans = rect("TutorialManager.mergeRectTrans");
    shopRectTrans = rect("TutorialManager.shopRectTrans");
    unlockPresentArrow = object("TutorialManager.unlockPresentArrow");
    mergeArrow = object("TutorialManager.mergeArrow");
    tutorial_Gui.quickBuyArrow = object("Tutorial_Gui.quickBuyArrow");
    tutorial_Gui.openShopArrow = object("Tutorial_Gui.openShopArrow");
}
