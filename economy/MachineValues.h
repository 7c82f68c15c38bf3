// One catalogue entry: a machine level's name, pictures, production, price and buy state.
// The shop rows bind their widgets to it; until they exist the widget pointers stay empty.
#pragma once
#include <string>

namespace engine {
class CanvasGroup;
class Image;
class Text;
class Button;
}  // namespace engine
class Game_Manager;
class GridController;

enum class MachinesLevel : int { None = 0 };  // Machine_1 = 1 ... Machine_51 = 51

enum class BuyState : int { Gold = 0, Gems = 1, Ad = 2 };

class MachineValues {
public:
    Game_Manager* game_Manager = nullptr;
    GridController* gridController = nullptr;
    engine::CanvasGroup* panel_Group = nullptr;
    engine::CanvasGroup* buyButton_Group = nullptr;
    engine::Image* panel_Img = nullptr;
    engine::Image* machine_Img = nullptr;
    engine::Image* truck_Img = nullptr;
    engine::Text* name_Txt = nullptr;
    engine::Text* production_Txt = nullptr;
    engine::Text* id_Txt = nullptr;
    engine::Text* buyCost_Txt = nullptr;
    engine::Image* discount_Img = nullptr;
    engine::Button* buy_Btn = nullptr;
    bool buttonUnlocked = false;
    BuyState buyState = BuyState::Gold;
    double production = 0;
    double costLevel = 0;
    std::string Machine_On_InGame_Sprite, Machine_On_Sprite, Machine_Off_Sprite, Truck_On_Sprite,
        Truck_Off_Sprite;
    std::string name;
    int machineLevel = 0;  // MachinesLevel: 1..51

    // Without a shop row (no widgets) only the values are kept.
    void InitializeValues(Game_Manager* gm, GridController* grid);
    void SetSprites(bool open);
    void SetProduction();
    void SetCostLevel();
};
