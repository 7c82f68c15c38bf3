// The quests dialog: seven quests, each a ladder of stages with a target count and a gem reward
// (assets/quests.json). A row shows the current stage's count against its target, its reward and,
// once the target is reached, its claim button; claiming pays the gems and moves the quest to its
// next stage with the count at 0. The marker on the game screen's quests button tells that some
// row can be claimed. The dialog only reads the progress, which PlayerPrefs_Quests keeps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Screens.h"

namespace content {
class Node;
}  // namespace content
class Ui_Manager;
class Game_Manager;
class Audio_Manager;

// Its inner panel is "Quests_Gui.questsPanel"; the rows are "QuestRow_N" (N the quest's id) with
// their parts as "QuestRow_N.info_Txt"; the marker "Quests_Gui.alertImg" sits on the quests button.
struct Quests_Gui : Screen_Gui {
    enum class QuestID : std::int32_t {
        Merge_Machines = 0,
        Watch_Ads = 1,
        Get_LvL_4_Machines = 2,
        Get_LvL_8_Machines = 3,
        Get_LvL_12_Machines = 4,
        Get_LvL_17_Machines = 5,
        Get_LvL_24_Machines = 6,
    };
    static constexpr int questCount = 7;

    struct QuestValues {
        struct RewardValues {
            int maxValue = 1;  // the stage's target count
            int reward = 1;    // gems
        };
        std::vector<RewardValues> RewardsValues;
    };

    // One row of the dialog.
    struct QuestValuesComponents {
        Ui_Manager* ui_Manager = nullptr;
        Game_Manager* game_Manager = nullptr;
        Audio_Manager* audio_Manager = nullptr;
        Quests_Gui* quests_Gui = nullptr;
        engine::GameObject* tempGO = nullptr;
        engine::Image* background_Img = nullptr;
        engine::Image* infoFilled_Img = nullptr;
        engine::Text* info_Txt = nullptr;
        engine::GameObject* glow_Img = nullptr;
        engine::GameObject* gemGO = nullptr;
        engine::Text* quest_Txt = nullptr;
        engine::Text* reward_Txt = nullptr;
        engine::Button* claim_Btn = nullptr;
        std::string questName;
        QuestID questID = QuestID::Merge_Machines;
        QuestValues questValues;
        bool questDone = false;
        int questLevel = 0, questValue = 0, maxValue = 0, reward = 0;

        // The row's widgets by name.
        void InitComponents(const WidgetRegistry& r);
        // The managers, the progress, and the claim button's handler.
        void InitValues(Ui_Manager& ui);
        void RefreshValues();
        // The target reached in a stage not yet claimed.
        bool CanClaim();
        void SetComponents(bool done);
        // The claim button: the gems and their dialog, the next stage, the marker, the sound.
        void Claim();

    private:
        void LoadQuest();
    };

    engine::GameObject* questsPanel = nullptr;
    engine::GameObject* alertImg = nullptr;
    std::vector<QuestValuesComponents> QuestsValuesComponents;
    // Row backgrounds of a running and of a finished quest.
    std::string questBG = "quest_row", questDoneBG = "quest_row_done";

    // quests.json: a name and a ladder of stages per quest, in the order of QuestID. Throws
    // ContentError naming the file and the field.
    struct Tuning {
        struct Quest {
            std::string questName;
            QuestValues questValues;
        };
        std::vector<Quest> quests;
    };
    static Tuning Read(const content::Node& quests);
    void Apply(const Tuning& t);

    // The core, the marker and every row's widgets.
    void Bind(const WidgetRegistry& r) override;
    // Every row's name, ladder and progress; once, when the interface starts.
    void InitQuestsValuesComponents(Ui_Manager& ui);
    void RefreshQuestsValuesComponents();
    // The marker shows while some row can be claimed.
    void CanClaimQuests();

private:
    Tuning tuning_;
};
