// One of the shop's eight permanent upgrade rows: four speed levels and four cost-reduction levels,
// each bought with gold once the level before it is owned. A row is built from the template row
// "Shop_Gui.boostRow", whose children are, in order: the buy button (canvas group, button, image)
// with its price text, the kind's icon, the bonus text, the info text and the bought marker.
#pragma once
#include <string>

namespace engine {
class GameObject;
class Text;
class Button;
struct CanvasGroup;
}  // namespace engine
class Ui_Manager;
class Game_Manager;
class Audio_Manager;

struct BoostValuesComponents {
    enum class BoostID : int {
        Speed_Boost_LvL_1 = 0,
        Speed_Boost_LvL_2 = 1,
        Speed_Boost_LvL_3 = 2,
        Speed_Boost_LvL_4 = 3,
        Cost_Reduction_Lvl_1 = 4,
        Cost_Reduction_Lvl_2 = 5,
        Cost_Reduction_Lvl_3 = 6,
        Cost_Reduction_Lvl_4 = 7,
    };
    static constexpr int kRows = 8;

    Ui_Manager* ui_Manager = nullptr;
    Game_Manager* game_Manager = nullptr;
    Audio_Manager* audio_Manager = nullptr;
    engine::GameObject* tempGO = nullptr;
    engine::Text* bonus_Txt = nullptr;
    engine::Text* info_Txt = nullptr;
    engine::Text* price_Txt = nullptr;
    engine::Button* buy_Btn = nullptr;
    engine::CanvasGroup* buyButton_Group = nullptr;
    engine::GameObject* boostDoneGO = nullptr;
    double price = 0;  // gold
    BoostID boostID = BoostID::Speed_Boost_LvL_1;
    // The level operations of the row's kind.
    void (*SaveLevel)(int level) = nullptr;
    int (*LoadLevel)() = nullptr;
    float (*LevelValue)(int level) = nullptr;
    int currentLevel = 0;  // the saved level of its kind
    int boostLevel = 1;    // the level this row sells
    bool boostUnlocked = false;
    bool boostDone = false;

    bool IsSpeed() const { return static_cast<int>(boostID) < 4; }
    // The widgets from the row object's children.
    void InitComponents(engine::GameObject* row);
    // The texts, the level operations and the state; binds the buy button.
    void InitValues();
    void RefreshValues();
    void SetComponents(bool done, bool unlocked);
    // The buy button: refused with a log line while the level before is not owned.
    void CheckCanBuy();
    bool IsUnlocked() const { return boostUnlocked; }
};
