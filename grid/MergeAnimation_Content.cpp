// MergeAnimation from its part of tuning.json: what reaching machines 3 to 8 first shows (the
// feature's objects, its announcement) and a glow over the first object that plays once.
#include <array>
#include <vector>

#include "content/ContentJson.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Widgets.h"
#include "grid/GlowAnimation.h"
#include "grid/MergeAnimation.h"

// Works in two passes: the first fills local records and only looks widgets up, the second creates
// the glows and moves each record into unlockData. LockEverything, UnlockData and RecordOf read
// that array, so this has to run before they are of use.
void MergeAnimation::LoadUnlocks(const content::Node& tuning,
                                 const std::function<engine::GameObject*(const std::string&)>& findWidget) {
    // Read everything first, so that bad content leaves the scene as it was.
    const content::Node ma = tuning.Object("MergeAnimation");
    const std::vector<content::Node> list = ma.Array("unlocks");
    // Also keeps records[i] within its bounds in the loop below.
    if (list.size() != unlockData.size())
        (ma.ctx() / "unlocks").Fail("expected 6 records, for machines 3 to 8");
    std::array<UnlockMergeData, 6> records;
    for (size_t i = 0; i < list.size(); ++i) {
        const content::Node& r = list[i];
        const int machine = content::Int(r.Field("machine").view(), r.ctx() / "machine");
        // The position decides the machine, since the unlock methods index by number minus 3:
        // entry 0 must say 3 and entry 2 must say 5.
        if (machine != static_cast<int>(i) + 3)
            (r.ctx() / "machine").Fail("expected " + std::to_string(i + 3));
        // Turns the widget names under key into pointers, in their listed order; one unknown name
        // fails the whole load.
        auto objects = [&](const char* key, std::vector<engine::GameObject*>& out) {
            for (const content::Node& n : r.Array(key)) {
                const std::string name = content::String(n.view(), n.ctx());
                engine::GameObject* obj = findWidget(name);
                if (!obj) n.ctx().Fail("no widget named \"" + name + "\"");
                out.push_back(obj);
            }
        };
        records[i].featureName = r.Text("name", 24, content::TextKind::Label);
        records[i].featurePicture = r.Text("picture", 64);
        objects("objects", records[i].unlockGOs);
        objects("announce", records[i].unlockUIGOs);
        // The second pass hangs the glow on unlockGOs[0], so this list may not be empty. The
        // announce list may.
        if (records[i].unlockGOs.empty()) (r.ctx() / "objects").Fail("expected at least one object");
    }

    engine::Scene& scene = *gameObject()->scene();
    for (size_t i = 0; i < records.size(); ++i) {
        UnlockMergeData& record = records[i];
        engine::GameObject* glow =
            scene.CreateObject("UnlockGlow_" + std::to_string(i + 3), record.unlockGOs[0]);
        auto& rt = glow->AddComponent<engine::RectTransform>();
        rt.anchorMin = {0.5f, 0.5f};
        rt.anchorMax = {0.5f, 0.5f};
        rt.sizeDelta = {240, 240};
        auto& img = glow->AddComponent<engine::Image>();
        img.sprite = "glow";
        img.color = {1.0f, 0.9f, 0.45f, 0.9f};
        // The glow lies over the feature's object and would otherwise take the presses meant for
        // it.
        img.raycastTarget = false;
        auto& anim = glow->AddComponent<engine::SkeletonAnimation>();
        anim.animations["animation"] = 1.2f;
        anim.sprite = "glow";
        glow->AddComponent<GlowAnimation>().playerAnim = &anim;
        // Stays hidden until Unlock is called with withGlow.
        glow->SetActive(false);
        record.glowGO = glow;
        unlockData[i] = std::move(record);
    }
}
