/*
 * Binds the shop screen to its layout, and checks the shape of the template rows before anything
 * is built from them. Bind looks up the widgets by name, verifies that scroll view, content and
 * rows belong together, and collects the template objects that CloseDefault_Items hides later.
 * LoadLinks separately reads the social addresses and the gem reward from a content file, changing
 * the shop only once every value has passed. Bad layout or content ends in an error that stops the
 * load.
 */
#include "ui/Shop_Gui.h"

#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/Widgets.h"
#include "content/ContentJson.h"
#include "ui/LayoutBuilder.h"

using engine::Button;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;

namespace {

// The row builder takes the template's parts by child position; a layout that breaks the order
// stops the start here, with the file named, instead of leaving a row half bound.
void CheckTemplateRow(const WidgetRegistry& r, const GameObject& row) {
    // Does not return: it throws. The checks below rely on that, since they go on to dereference
    // what has just been tested.
    auto fail = [&](const std::string& what) {
        throw ContentError(r.source + ": the template row \"" + row.name + "\" " + what);
    };
    // Tests the index before fetching, so a short row is reported by part and position: a buy
    // button with one child gives "lacks its discount badge (child 1)".
    auto child = [&](const GameObject& parent, int i, const char* what) -> const GameObject& {
        if (i >= parent.childCount()) fail("lacks its " + std::string(what) + " (child " + std::to_string(i) + ")");
        return *parent.GetChild(i);
    };
    if (!row.GetComponent<CanvasGroup>() || !row.GetComponent<Image>()) fail("needs a group and an image");
    const GameObject& buy = child(row, 0, "buy button");
    if (!buy.GetComponent<CanvasGroup>() || !buy.GetComponent<Button>() || !buy.GetComponent<Image>())
        fail("needs a group, a button and an image on its buy button (child 0)");
    // Each entry names the parent, the child index, the wording for the error, and whether a Text
    // (true) or an Image (false) is required. The indexes must agree with the row builder's; extra
    // children beyond them are accepted.
    const struct {
        const GameObject* parent;
        int index;
        const char* what;
        bool text;
    } parts[] = {{&buy, 0, "price text", true},   {&buy, 1, "discount badge", false},
                 {&row, 1, "machine picture", false}, {&row, 2, "truck picture", false},
                 {&row, 3, "name text", true},     {&row, 4, "production text", true},
                 {&row, 5, "level number text", true}};
    for (const auto& p : parts) {
        const GameObject& o = child(*p.parent, p.index, p.what);
        if (p.text ? !o.GetComponent<Text>() : !o.GetComponent<Image>())
            fail("needs " + std::string(p.text ? "a text" : "an image") + " on its " + p.what);
    }
}

// An upgrade row's parts by child position (see BoostValuesComponents).
void CheckBoostRow(const WidgetRegistry& r, const GameObject& row) {
    auto fail = [&](const std::string& what) {
        throw ContentError(r.source + ": the template row \"" + row.name + "\" " + what);
    };
    // One count check covers every GetChild below. The icon (child 1) and the bought marker (child
    // 4) need only exist; their components are not examined.
    if (row.childCount() < 5) fail("needs its buy button, icon, bonus, info and bought marker (children 0 to 4)");
    const GameObject& buy = *row.GetChild(0);
    // The order matters: the child count is tested before GetChild(0), and || stops at the first
    // failure.
    if (!buy.GetComponent<CanvasGroup>() || !buy.GetComponent<Button>() || !buy.GetComponent<Image>() ||
        buy.childCount() < 1 || !buy.GetChild(0)->GetComponent<Text>())
        fail("needs a group, a button, an image and a price text on its buy button (child 0)");
    if (!row.GetChild(2)->GetComponent<Text>() || !row.GetChild(3)->GetComponent<Text>())
        fail("needs texts on its bonus (child 2) and info (child 3)");
}

}  // namespace

// Hides the templates without destroying them, so their size and position can still be read.
// Before Bind the list is empty and nothing happens.
void Shop_Gui::CloseDefault_Items() {
    for (GameObject* item : defaultItems)
        if (item) item->SetActive(false);
}

// Does not call the base Bind, because the shop's root is a canvas with other keys. thisPanel
// stays null, and it is the bound thisCanvas that makes Show take its canvas branch.
void Shop_Gui::Bind(const WidgetRegistry& r) {
    thisCanvas = r.Get<engine::Canvas>("Shop_Gui.thisCanvas");
    thisCanvasGroup = r.Get<CanvasGroup>("Shop_Gui.thisCanvas");
    innerPanel = &r.Object("Shop_Gui.shopPanel")->transform();
    machinesPanel = r.Object("Shop_Gui.machinesPanel");
    otherPanel = r.Object("Shop_Gui.otherPanel");
    machines_Btn = r.Get<Button>("Shop_Gui.machines_Btn");
    other_Btn = r.Get<Button>("Shop_Gui.other_Btn");
    // The tab buttons show which tab is open by their picture.
    (void)r.Get<Image>("Shop_Gui.machines_Btn");
    (void)r.Get<Image>("Shop_Gui.other_Btn");
    background_Btn = r.Get<Button>("Shop_Gui.background_Btn");
    back_Btn = r.Get<Button>("Shop_Gui.back_Btn");
    machines_Scroll = r.Get<engine::ScrollRect>("Shop_Gui.machines_Scroll");
    machinesContent = r.Get<RectTransform>("Shop_Gui.machinesContent");
    // Rows placed in machinesContent move with the list only if the scroll view scrolls that very
    // object.
    if (machines_Scroll->content != machinesContent->gameObject())
        throw ContentError(r.source + ": the scroll view \"Shop_Gui.machines_Scroll\" must scroll \"Shop_Gui.machinesContent\"");
    // Spacing is read from the two rows' positions, which can be compared only under one parent,
    // hence the parent check below.
    machinePanel_Row1 = r.Get<RectTransform>("Shop_Gui.machinePanel_Row1");
    machinePanel_Row2 = r.Get<RectTransform>("Shop_Gui.machinePanel_Row2");
    for (const RectTransform* row : {machinePanel_Row1, machinePanel_Row2})
        if (row->gameObject()->parent() != machinesContent->gameObject())
            throw ContentError(r.source + ": \"" + row->gameObject()->name + "\" must lie directly in \"Shop_Gui.machinesContent\"");
    // Only the first row is copied from, so the second, which just marks the spacing, is not
    // checked for parts.
    CheckTemplateRow(r, *machinePanel_Row1->gameObject());
    // Assigning starts the list afresh, so binding again does not pile up old entries; the boost
    // template is appended once it has been checked.
    defaultItems = {machinePanel_Row1->gameObject(), machinePanel_Row2->gameObject()};
    boostRows = r.Get<RectTransform>("Shop_Gui.boostRows");
    boostRow = r.Get<RectTransform>("Shop_Gui.boostRow");
    CheckBoostRow(r, *boostRow->gameObject());
    defaultItems.push_back(boostRow->gameObject());
    facebookReward_Btn = r.Get<Button>("Shop_Gui.facebookReward_Btn");
    twitterReward_Btn = r.Get<Button>("Shop_Gui.twitterReward_Btn");
    facebookReward_Badge = r.Object("Shop_Gui.facebookReward_Badge");
    twitterReward_Badge = r.Object("Shop_Gui.twitterReward_Badge");
}

void Shop_Gui::LoadLinks(const std::string& path) {
    const content::Node root = content::Node::File(path);
    // Only web addresses: they go to the system as they stand.
    auto address = [&](const char* key) {
        // The context carries the key, so a failure points at the field as well as the file.
        const content::Ctx kc = root.ctx() / key;
        std::string a = content::String(root.Field(key).view(), kc);
        if (a.rfind("https://", 0) != 0 || a.size() <= 8) kc.Fail("expected an address starting with \"https://\"");
        if (a.size() > 200) kc.Fail("expected an address of at most 200 characters");
        // Read as unsigned: where char is signed, the bytes of non-ASCII letters would be negative
        // and be refused as control characters. 0x7F is the delete character.
        for (unsigned char ch : a)
            if (ch <= ' ' || ch == 0x7F) kc.Fail("an address has no spaces or control characters");
        return a;
    };
    // Read everything first, so that bad content leaves the shop as it was.
    std::string facebook = address("facebook");
    std::string twitter = address("twitter");
    // Gems, shown as "+N" on the button.
    const int reward = root.Int("rewardSocialMedia", 0, 10000);

    // Nothing from here on can throw, so the two addresses and the reward change together or not
    // at all.
    facebookAddress = std::move(facebook);
    twitterAddress = std::move(twitter);
    rewardSocialMedia = reward;
}

namespace ScrollRectExtensions {

// Works out the position without scrolling; the caller has to apply the result to the content.
engine::Vec2 GetSnapToPositionToBringChildIntoView(const engine::ScrollRect& scroll, const RectTransform& child) {
    return scroll.SnapPositionFor(*child.gameObject());
}

}  // namespace ScrollRectExtensions
