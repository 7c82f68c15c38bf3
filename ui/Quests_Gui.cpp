/*
 * Loads the quest ladders, shows each quest's progress and pays out finished stages. Read checks
 * the file into a Tuning and Apply keeps it; Bind then creates the rows and finds their widgets,
 * and InitQuestsValuesComponents hands each row its ladder and claim handler, so it must follow
 * both. From then on the rows copy level and count from PlayerPrefs_Quests whenever they refresh
 * or are asked whether they can be claimed. Claim is the one place here that changes the stored
 * progress, after which it refreshes its row and the marker.
 */
#include "ui/Quests_Gui.h"

#include <algorithm>
#include <string>

#include "content/ContentJson.h"
#include "economy/Game_Manager.h"
#include "engine/GameObject.h"
#include "engine/Widgets.h"
#include "persistence/PlayerPrefs_Quests.h"
#include "persistence/Stores.h"
#include "services/Audio_Manager.h"
#include "ui/LayoutBuilder.h"
#include "ui/Ui_Manager.h"

using engine::Button;
using engine::Image;
using engine::Text;

namespace {
// What a row can show without its texts outgrowing their boxes: "Get 9999 Level 24 Machines",
// "9999/9999", "x9999".
constexpr int kMaxTarget = 9999;
constexpr int kMaxReward = 9999;
constexpr int kMaxStages = 50;
// "Level 24 Machines", the name part of the longest sample above, takes 17.
constexpr size_t kMaxName = 18;

// Text that is empty, not a number or too large for an int counts as 0, so unreadable progress
// does not stop the dialog. Digits followed by other characters still give their leading number.
int Whole(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (...) {
        return 0;
    }
}
}  // namespace

Quests_Gui::Tuning Quests_Gui::Read(const content::Node& quests) {
    // In the order of QuestID, because row i of the file later goes to the row whose id is i.
    static const char* const kIds[questCount] = {"Merge_Machines",      "Watch_Ads",
                                                 "Get_LvL_4_Machines",  "Get_LvL_8_Machines",
                                                 "Get_LvL_12_Machines", "Get_LvL_17_Machines",
                                                 "Get_LvL_24_Machines"};
    Tuning t;
    const std::vector<content::Node> rows = quests.Array("quests");
    // Must come before the loop, which uses the row's index to read kIds.
    if (rows.size() != questCount)
        (quests.ctx() / "quests").Fail("expected the seven quests, found " + std::to_string(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const content::Node& q = rows[i];
        // The rows follow the quests' ids, each naming its own.
        q.OneOf("questID", {kIds[i]});
        Tuning::Quest quest;
        quest.questName = q.Text("questName", kMaxName);
        const std::vector<content::Node> stages = q.Array("RewardsValues");
        if (stages.empty() || stages.size() > kMaxStages)
            (q.ctx() / "RewardsValues").Fail("expected 1 to " + std::to_string(kMaxStages) + " stages");
        // Starts over for every quest. The first stage may ask for 1 or more; after a stage of 10
        // the next must lie between 10 and 9999, so equal targets are allowed.
        int lastTarget = 0;
        for (const content::Node& s : stages) {
            QuestValues::RewardValues stage;
            // Each stage asks at least as much as the one before it.
            stage.maxValue = s.Int("maxValue", std::max(1, lastTarget), kMaxTarget);
            stage.reward = s.Int("reward", 1, kMaxReward);
            lastTarget = stage.maxValue;
            quest.questValues.RewardsValues.push_back(stage);
        }
        t.quests.push_back(std::move(quest));
    }
    return t;
}

// Only stores the ladders. Rows already set up keep their own copies until
// InitQuestsValuesComponents runs again.
void Quests_Gui::Apply(const Tuning& t) { tuning_ = t; }

void Quests_Gui::Bind(const WidgetRegistry& r) {
    Screen_Gui::Bind(r);
    questsPanel = r.Object("Quests_Gui.questsPanel");
    innerPanel = &questsPanel->transform();
    alertImg = r.Object("Quests_Gui.alertImg");
    // Replaces every row with a blank one, so names, ladders and managers have to be set again
    // after a new Bind.
    QuestsValuesComponents.assign(questCount, {});
    for (int i = 0; i < questCount; ++i) {
        // The id has to be set first, since InitComponents builds the widget names from it.
        QuestsValuesComponents[i].questID = static_cast<QuestID>(i);
        QuestsValuesComponents[i].InitComponents(r);
    }
}

void Quests_Gui::InitQuestsValuesComponents(Ui_Manager& ui) {
    for (size_t i = 0; i < QuestsValuesComponents.size(); ++i) {
        QuestValuesComponents& row = QuestsValuesComponents[i];
        // Set before the refresh at the end, where SetComponents takes the row's background from
        // the dialog.
        row.quests_Gui = this;
        // A row without tuning keeps its empty ladder, which LoadQuest treats as finished.
        if (i < tuning_.quests.size()) {
            row.questName = tuning_.quests[i].questName;
            row.questValues = tuning_.quests[i].questValues;
        }
        row.InitValues(ui);
    }
    RefreshQuestsValuesComponents();
}

void Quests_Gui::RefreshQuestsValuesComponents() {
    for (QuestValuesComponents& row : QuestsValuesComponents) row.RefreshValues();
}

void Quests_Gui::CanClaimQuests() {
    // Null until Bind has run; the call then does nothing.
    if (!alertImg) return;
    alertImg->SetActive(false);
    // One claimable row is enough, so the search stops there. CanClaim also reloads level and
    // count, but just for the rows visited before the stop.
    for (QuestValuesComponents& row : QuestsValuesComponents)
        if (row.CanClaim()) {
            alertImg->SetActive(true);
            break;
        }
}

void Quests_Gui::QuestValuesComponents::InitComponents(const WidgetRegistry& r) {
    // Quest 3 looks for "QuestRow_3" and for parts such as "QuestRow_3.claim_Btn". A missing one
    // throws from the registry.
    const std::string row = "QuestRow_" + std::to_string(static_cast<int>(questID));
    tempGO = r.Object(row);
    background_Img = r.Get<Image>(row);
    infoFilled_Img = r.Get<Image>(row + ".infoFilled_Img");
    info_Txt = r.Get<Text>(row + ".info_Txt");
    glow_Img = r.Object(row + ".glow_Img");
    gemGO = r.Object(row + ".gemGO");
    quest_Txt = r.Get<Text>(row + ".quest_Txt");
    reward_Txt = r.Get<Text>(row + ".reward_Txt");
    claim_Btn = r.Get<Button>(row + ".claim_Btn");
}

void Quests_Gui::QuestValuesComponents::InitValues(Ui_Manager& ui) {
    ui_Manager = &ui;
    game_Manager = ui.game_Manager;
    audio_Manager = ui.audio_Manager;
    LoadQuest();
    // Clears earlier handlers, so that setting the row up twice does not make one press call Claim
    // twice.
    claim_Btn->RemoveAllListeners();
    // The handler keeps this row's address, so the vector of rows must not grow or be reordered
    // while the button can be pressed.
    claim_Btn->AddListener([this] { Claim(); });
}

// Entry 0 of the progress is the level, a zero-based index into the ladder, and entry 1 the count.
// With three stages, levels 0 to 2 are running and level 3 means done. A finished quest leaves
// maxValue and reward at their previous values, so check questDone before using them.
void Quests_Gui::QuestValuesComponents::LoadQuest() {
    const PlayerPrefs_Quests::Progress p = PlayerPrefs_Quests::ById(static_cast<int>(questID)).load();
    questLevel = Whole(p[0]);
    questValue = Whole(p[1]);
    questDone = false;
    const auto& stages = questValues.RewardsValues;
    if (questLevel >= 0 && questLevel < static_cast<int>(stages.size())) {
        maxValue = stages[questLevel].maxValue;
        reward = stages[questLevel].reward;
    } else {
        questDone = true;
    }
}

void Quests_Gui::QuestValuesComponents::RefreshValues() {
    LoadQuest();
    SetComponents(questDone);
}

// Reads level and count afresh but compares with the maxValue of the last LoadQuest. After the
// level has changed, RefreshValues must run first, or the count is measured against the old
// stage's target. A level past the ladder's end gives false whatever the count.
bool Quests_Gui::QuestValuesComponents::CanClaim() {
    const PlayerPrefs_Quests::Progress p = PlayerPrefs_Quests::ById(static_cast<int>(questID)).load();
    questLevel = Whole(p[0]);
    questValue = Whole(p[1]);
    return questValue >= maxValue && questLevel < static_cast<int>(questValues.RewardsValues.size());
}

void Quests_Gui::QuestValuesComponents::SetComponents(bool done) {
    const std::string bg = quests_Gui ? (done ? quests_Gui->questDoneBG : quests_Gui->questBG) : std::string();
    if (done) {
        gemGO->SetActive(false);
        glow_Img->SetActive(false);
        claim_Btn->gameObject()->SetActive(false);
        background_Img->sprite = bg;
        infoFilled_Img->fillAmount = 1;
        info_Txt->text = "Done";
        reward_Txt->text = "";
        // The first two quests have fixed wording and ignore questName; the others build their
        // text from it.
        switch (questID) {
            case QuestID::Merge_Machines: quest_Txt->text = "Completed - Merge Machines"; break;
            case QuestID::Watch_Ads: quest_Txt->text = "Completed - Watch Ads"; break;
            default: quest_Txt->text = "Completed - " + questName; break;
        }
        return;
    }
    // Capped for display only: a count of 130 against a target of 100 shows "100/100", while
    // questValue stays 130.
    int shown = questValue;
    const bool reached = questValue >= maxValue;
    if (reached) shown = maxValue;
    glow_Img->SetActive(reached);
    claim_Btn->gameObject()->SetActive(reached);
    gemGO->SetActive(true);
    background_Img->sprite = bg;
    // The cast to float avoids integer division, which would leave the bar empty until the target:
    // 25 of 100 fills 0.25. The test for a target of 0 prevents a division by zero, and the clamp
    // holds a negative count at 0.
    infoFilled_Img->fillAmount = maxValue > 0 ? std::clamp(static_cast<float>(shown) / maxValue, 0.0f, 1.0f) : 0;
    info_Txt->text = std::to_string(shown) + "/" + std::to_string(maxValue);
    reward_Txt->text = "x" + std::to_string(reward);
    const std::string target = std::to_string(maxValue);
    switch (questID) {
        case QuestID::Merge_Machines: quest_Txt->text = "Merge " + target + " Machines"; break;
        case QuestID::Watch_Ads: quest_Txt->text = "Watch " + target + " Ads"; break;
        default: quest_Txt->text = "Get " + target + " " + questName; break;
    }
}

void Quests_Gui::QuestValuesComponents::Claim() {
    // The button shows only at the target; a press that comes late changes nothing.
    if (questDone || !CanClaim()) return;
    // The gems, the next stage (and a daily ladder started over) land in one commit.
    Stores::Action action;
    // Pays the reward of the stage being claimed, so this and the reward dialog must come before
    // RefreshValues, which loads the next stage's reward.
    if (game_Manager) game_Manager->AddGems(reward);
    if (ui_Manager) ui_Manager->OpenRewardGui(RewardGuiType::Gems, "+" + std::to_string(reward));
    PlayerPrefs_Quests::ById(static_cast<int>(questID)).claim();
    Stores::Flush();
    // Loads the next stage's target before the marker is worked out, because CanClaim relies on
    // it.
    RefreshValues();
    if (quests_Gui) quests_Gui->CanClaimQuests();
    if (audio_Manager) audio_Manager->MenuClick();
}
