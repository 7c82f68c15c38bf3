// Data holders of the screens: plain references to widgets placed by the layout, bound by name
// ("Main_Gui.buyMachine_Btn") when the interface starts.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
class CanvasGroup;
class Image;
class Text;
class Button;
struct Toggle;
struct InputField;
struct Canvas;
struct RectTransform;
}  // namespace engine
class WidgetRegistry;

enum class WhichGuiIsOpen : int {
    Between, Main_Gui, Game_Gui, Shop_Gui, TimeWarp_Gui, Boost_Gui, Quests_Gui, OfflineEarnings_Gui,
    Spin_Gui, ExtraGift, Career_Gui, Leaderboard_Gui, ChangeName_Gui, MachineUpgrade_Gui, LevelUp_Gui,
    Reward_Gui,
};
// The last state; the screen table has one row for each state up to it, in this order.
inline constexpr WhichGuiIsOpen kLastScreenState = WhichGuiIsOpen::Reward_Gui;
// The state's name, as the dump writes it ("Shop_Gui").
const char* ToString(WhichGuiIsOpen value);

// The common core of a full screen: its root (or its own canvas), the group that fades it, the
// inner panel that pops in, and the two controls that close it. Screens of features not in the
// game yet have only this; the shop and the career screen add their own widgets.
struct Screen_Gui {
    std::string holder;  // "Quests_Gui": the first part of its widgets' names
    engine::GameObject* thisPanel = nullptr;
    // Set for a screen shown by switching its canvas and the canvas's input on and off, its
    // objects staying active (the shop), instead of by activating thisPanel.
    engine::Canvas* thisCanvas = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::Transform* innerPanel = nullptr;
    engine::Button* background_Btn = nullptr;
    engine::Button* back_Btn = nullptr;

    virtual ~Screen_Gui() = default;
    void Show(bool on);
    // The core by the holder's name, the inner panel being thisPanel's second child (after the
    // background); a screen with more widgets binds those as well.
    virtual void Bind(const WidgetRegistry& r);
};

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
    engine::Button* career_Btn = nullptr;
    engine::Button* boost_Btn = nullptr;
    engine::Button* shop_Btn = nullptr;
    engine::Button* timeWarp_Btn = nullptr;
    engine::Button* quests_Btn = nullptr;
    engine::Button* spin_Btn = nullptr;
    engine::Button* leaderBoard_Btn = nullptr;
    engine::Text* leaderBoard_Txt = nullptr;  // the player's rank, on the leaderboard button
    // Attention glows over the feature buttons.
    engine::GameObject* boost_Glow = nullptr;
    engine::GameObject* quests_Glow = nullptr;
    engine::GameObject* timeWrap_Glow = nullptr;
    engine::GameObject* spin_Glow = nullptr;
    engine::GameObject* leaderboard_Glow = nullptr;
    // Shown while progress can't be saved, with the reason.
    engine::GameObject* saveProblemPanel = nullptr;
    engine::Text* saveProblem_Txt = nullptr;
    void DisableGlows();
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

// The player's profile and the game's settings, two tabs of one screen, with the name panel over
// it. Its inner panel is "Career_Gui.careerPanel".
struct Career_Gui : Screen_Gui {
    engine::GameObject* profilePanel = nullptr;
    engine::GameObject* settingsPanel = nullptr;
    engine::Button* profile_Btn = nullptr;
    engine::Button* settings_Btn = nullptr;
    std::string profileOn = "tab_on", profileOff = "tab_off", settingsOn = "tab_on", settingsOff = "tab_off";
    engine::Text* level_Txt = nullptr;
    engine::Text* name_Txt = nullptr;
    engine::Text* production_Txt = nullptr;
    engine::Text* totalGold_Txt = nullptr;
    engine::GameObject* changeNamePanel = nullptr;
    engine::Button* editName_Btn = nullptr;
    engine::Button* confirmName_Btn = nullptr;
    engine::InputField* enterName_ITxt = nullptr;
    engine::Button* background_ChangeName_Btn = nullptr;
    engine::Button* back_ChangeName_Btn = nullptr;
    engine::Toggle* sound_Toggle = nullptr;
    engine::Toggle* music_Toggle = nullptr;
    std::string toggleOn = "toggle_on", toggleOff = "toggle_off";
    engine::Button* rate_Btn = nullptr;
    // The player's conveniences on the settings tab: scientific numbers, larger text, asking before
    // a trash, and the save file exported to or imported from the path typed (empty: the data
    // folder), with what the last export or import did.
    engine::Toggle* notation_Toggle = nullptr;
    engine::Toggle* largerText_Toggle = nullptr;
    engine::Toggle* confirmTrash_Toggle = nullptr;
    engine::InputField* saveFile_ITxt = nullptr;
    engine::Button* export_Btn = nullptr;
    engine::Button* import_Btn = nullptr;
    engine::Text* saveFile_Txt = nullptr;
    void Bind(const WidgetRegistry& r) override;
    // The picture of a switch for its state.
    void ShowToggle(engine::Toggle& toggle, bool on) const;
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
    // What the level gives, in words: the gems paid when the dialog closes ("+5 gems", with its
    // gem picture) and the parking slots the grid grows by ("+1 parking slot", under the picture).
    engine::Text* gems_Txt = nullptr;
    engine::GameObject* gems_Icon = nullptr;
    engine::Text* newParking_Txt = nullptr;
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

// The transition blocker: transparent, shown only while a screen opens.
struct Animation_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    void Bind(const WidgetRegistry& r);
};

struct Loading_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    float Loading_Delay = 1.5f;
    void Bind(const WidgetRegistry& r);
};

// Which of a dialog's two offers the player pressed: a rewarded video, or gems.
enum class BoostButtonPressed : int { WatchAds_Btn = 0, Gems_Btn = 1 };

enum class RewardGuiType : int { Speed_Boost = 0, Earnings_Boost = 1, Golden_Box = 2, Gems = 3, Gold = 4, Machine = 5 };

struct MachineUpgrade_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::CanvasGroup* earningsCanvasGroup = nullptr;
    engine::CanvasGroup* unlocksCanvasGroup = nullptr;
    engine::Transform* nextDrillRect = nullptr;
    engine::Transform* closeButtonRect = nullptr;
    // The earnings pill, and an empty rect beside it with the same anchors marking where the
    // pill goes when the dialog has no unlocks to show below it.
    engine::RectTransform* earningsRect = nullptr;
    engine::RectTransform* middleEarningsRect = nullptr;
    engine::Button* background_Btn = nullptr;
    engine::Text* earningText = nullptr;
    engine::Text* machineTitleText = nullptr;
    engine::Image* nextSpriteImage = nullptr;
    // The unlocked feature in the unlocks group: its button's picture and its name.
    engine::Image* unlockIcon_Img = nullptr;
    engine::Text* unlockName_Txt = nullptr;
    // The two anchored positions of earningsRect, kept at start.
    engine::Vec2 topEarningPos, middleEarningPos;
    void Bind(const WidgetRegistry& r);
};

struct Reward_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::CanvasGroup* thisCanvasGroup = nullptr;
    engine::Button* background_Btn = nullptr;
    engine::Image* reward_Image = nullptr;
    engine::Text* reward_Text = nullptr;
    std::string Speed_Boost_Sprite = "icon_speed", Earnings_Boost_Sprite = "icon_earnings",
                Golden_Box_Sprite = "present_golden", Gems_Sprite = "icon_gem", Gold_Sprite = "icon_gold";
    void Bind(const WidgetRegistry& r);
};

// The question a machine near the top of the player's machines asks before it goes in the trash.
struct TrashConfirm_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::Text* title_Txt = nullptr;
    engine::Text* body_Txt = nullptr;
    engine::Button* trash_Btn = nullptr;
    engine::Button* keep_Btn = nullptr;
    engine::Button* background_Btn = nullptr;  // keeps the machine, like keep_Btn
    // The machine asked about: its cell and machine number.
    int cell = -1;
    int machineNumber = 0;
    void Bind(const WidgetRegistry& r);
};

struct Rate_Gui {
    engine::GameObject* thisPanel = nullptr;
    engine::Button* rate_Btn = nullptr;
    engine::Button* close_Btn = nullptr;
    void Bind(const WidgetRegistry& r);
};
