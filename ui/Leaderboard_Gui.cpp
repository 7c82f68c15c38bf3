/*
 * Resolves the leaderboard's widgets by name and refuses a layout whose list or rows are put
 * together wrongly. Bind comes first: it fetches the widgets, checks how they nest, then runs
 * CheckRow on the template row and on the player's panel. That check is what lets PartsOf take
 * children 0 to 3 without tests of its own. CloseDefault_Items works on the two sample rows that
 * Bind collects at its end.
 */
#include "ui/Leaderboard_Gui.h"

#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "ui/LayoutBuilder.h"

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;

namespace {

// The row builder takes a row's parts by child position; a layout that breaks the order stops the
// start here, with the file named, instead of leaving a row half bound.
void CheckRow(const WidgetRegistry& r, const GameObject& row) {
    // Throws on every call, so each check below can rely on the ones above it having held.
    auto fail = [&](const std::string& what) {
        throw ContentError(r.source + ": the row \"" + row.name + "\" " + what);
    };
    if (!row.GetComponent<Image>() || !row.GetComponent<RectTransform>()) fail("needs an image");
    // Has to stand before the GetChild calls, which reach up to child 3. A row with more than four
    // children passes, and the extra ones are not looked at.
    if (row.childCount() < 4) fail("needs its picture, rank, name and score (children 0 to 3)");
    if (!row.GetChild(0)->GetComponent<Image>()) fail("needs an image on its picture (child 0)");
    const char* texts[] = {"rank", "name", "score"};
    // The labels start at child 1, hence i - 1: a missing text on child 2 is reported as "name
    // (child 2)".
    for (int i = 1; i <= 3; ++i)
        if (!row.GetChild(i)->GetComponent<Text>())
            fail("needs a text on its " + std::string(texts[i - 1]) + " (child " + std::to_string(i) + ")");
}

}  // namespace

void Leaderboard_Gui::CloseDefault_Items() {
    for (GameObject* item : defaultItems)
        if (item) item->SetActive(false);
}

// Rank 4 is index 3 and takes the default, as a negative index would. The reference points into
// this object, so it must not outlive it.
const std::string& Leaderboard_Gui::Background(int index) const {
    switch (index) {
        case 0: return leaderboardGold;
        case 1: return leaderboardSilver;
        case 2: return leaderboardBronze;
        default: return leaderboardOther;
    }
}

// Expects a row of the shape CheckRow accepts; a component that is absent would go into the result
// as null.
LeaderboardPanelValues Leaderboard_Gui::PartsOf(GameObject& row) {
    LeaderboardPanelValues v;
    v.panel_Rect = row.GetComponent<RectTransform>();
    v.panel_Img = row.GetComponent<Image>();
    v.player_Img = row.GetChild(0)->GetComponent<Image>();
    v.number_Txt = row.GetChild(1)->GetComponent<Text>();
    v.name_Txt = row.GetChild(2)->GetComponent<Text>();
    v.gold_Txt = row.GetChild(3)->GetComponent<Text>();
    return v;
}

void Leaderboard_Gui::Bind(const WidgetRegistry& r) {
    thisCanvas = r.Get<engine::Canvas>("Leaderboard_Gui.thisCanvas");
    // Asks for the same name as the canvas above, so both components must sit on one object.
    thisCanvasGroup = r.Get<engine::CanvasGroup>("Leaderboard_Gui.thisCanvas");
    leaderboardPanel = &r.Object("Leaderboard_Gui.leaderboardPanel")->transform();
    innerPanel = leaderboardPanel;
    background_Btn = r.Get<engine::Button>("Leaderboard_Gui.background_Btn");
    back_Btn = r.Get<engine::Button>("Leaderboard_Gui.back_Btn");
    info_Txt = r.Get<Text>("Leaderboard_Gui.info_Txt");
    leaderboard_Scroll = r.Get<engine::ScrollRect>("Leaderboard_Gui.leaderboard_Scroll");
    leaderboardContent = r.Get<RectTransform>("Leaderboard_Gui.leaderboardContent");
    if (leaderboard_Scroll->content != leaderboardContent->gameObject())
        throw ContentError(r.source +
                           ": the scroll view \"Leaderboard_Gui.leaderboard_Scroll\" must scroll \"Leaderboard_Gui.leaderboardContent\"");
    leaderboard_Row1 = r.Get<RectTransform>("Leaderboard_Gui.leaderboard_Row1");
    leaderboard_Row2 = r.Get<RectTransform>("Leaderboard_Gui.leaderboard_Row2");
    leaderboard_Glow = r.Get<RectTransform>("Leaderboard_Gui.leaderboard_Glow");
    // Only the immediate parent counts, so a row nested one level deeper is refused as well.
    for (const RectTransform* rt : {leaderboard_Row1, leaderboard_Row2, leaderboard_Glow})
        if (rt->gameObject()->parent() != leaderboardContent->gameObject())
            throw ContentError(r.source + ": \"" + rt->gameObject()->name +
                               "\" must lie directly in \"Leaderboard_Gui.leaderboardContent\"");
    CheckRow(r, *leaderboard_Row1->gameObject());
    leaderboard_Player = r.Object("Leaderboard_Gui.leaderboard_Player");
    CheckRow(r, *leaderboard_Player);
    // Filled last, after every check that can throw.
    defaultItems = {leaderboard_Row1->gameObject(), leaderboard_Row2->gameObject()};
}
