// Data holders of the screens: plain references to widgets placed by the layout, bound by name
// ("Main_Gui.buyMachine_Btn") when the interface starts.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
class CanvasGroup;
class Image;
class Text;
class Button;
}  // namespace engine
class WidgetRegistry;

enum class WhichGuiIsOpen : int {
    Between, Main_Gui, Game_Gui, Shop_Gui, TimeWarp_Gui, Boost_Gui, Quests_Gui, OfflineEarnings_Gui,
    Spin_Gui, ExtraGift, Career_Gui, Leaderboard_Gui, ChangeName_Gui, MachineUpgrade_Gui, LevelUp_Gui,
    Reward_Gui,
};
const char* ToString(WhichGuiIsOpen value);

struct Main_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::Text* name_Txt = nullptr;
    engine::Text* level_Txt = nullptr;
    engine::Image* backgroundInfoFilled_Img = nullptr;
    engine::Button* buyMachine_Btn = nullptr;
    engine::CanvasGroup* buyMachineGroup = nullptr;
    engine::Image* buyMachine_Img = nullptr;
    engine::Text* buyMachine_Txt = nullptr;
    void Bind(const WidgetRegistry& r);
};

struct Game_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::Text* gold_Txt = nullptr;
    engine::Text* production_Txt = nullptr;
    engine::GameObject* boostPanel = nullptr;
    engine::Text* boost_Txt = nullptr;
    engine::GameObject* discountPanel = nullptr;
    engine::Text* discount_Txt = nullptr;
    engine::GameObject* earningsPanel = nullptr;
    engine::Text* earnings_Txt = nullptr;
    engine::GameObject* goldenPresentsPanel = nullptr;
    engine::Text* goldenPresents_Txt = nullptr;
    engine::Image* currentDrill_Img = nullptr;
    engine::Image* nextDrill_Img = nullptr;
    engine::Image* nextDrillBar_Img = nullptr;
    engine::Text* nextDrillBar_Txt = nullptr;
    int rateHighestMachine = 6;
    void Bind(const WidgetRegistry& r);
};

struct Consumables_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::CanvasGroup* goldGroup = nullptr;
    engine::Text* gold_Txt = nullptr;
    engine::Text* gems_Txt = nullptr;
    engine::Button* gems_Btn = nullptr;
    void Bind(const WidgetRegistry& r);
};

struct Career_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::Text* name_Txt = nullptr;
    engine::Text* level_Txt = nullptr;
    void Bind(const WidgetRegistry& r);
};

enum class RewardType : int { Gems = 0, Gold = 1 };

struct RewardValues {
    int levelIndex = 0;
    RewardType rewardType = RewardType::Gems;
    int rewardValue = 0;
};

struct LevelUp_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::Image* newParkingImg = nullptr;
    engine::Transform* levelRect = nullptr;
    engine::Button* background_Btn = nullptr;
    engine::Text* levelText = nullptr;
    engine::Image* barImage = nullptr;
    std::vector<RewardValues> RewardsValues;

    // The first reward row of a level, if any.
    std::optional<RewardValues> ClaimReward(int level) const;
    void Bind(const WidgetRegistry& r);
};

struct Alert_Gui {
    engine::Transform* thisPanel = nullptr;            // grows and shrinks
    engine::CanvasGroup* thisCanvasGroup = nullptr;    // its object is the alert's root
    void Bind(const WidgetRegistry& r);
};

struct Rate_Gui {
    engine::GameObject* thisPanel = nullptr;
    void Bind(const WidgetRegistry& r);
};
