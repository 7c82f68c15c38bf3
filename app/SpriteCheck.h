// Every sprite the game can ask the art for, gathered once the scene is built, and the check that
// each of them is painted: a picture that does not exist stops the start like a bad content file,
// instead of showing up in play as a plain box.
//
//   CheckSprites(game, [](const std::string& name) { return art knows name; });  // throws ContentError
#pragma once
#include <functional>
#include <string>
#include <vector>

class GameScene;

struct SpriteUse {
    std::string sprite;
    std::string askedBy;  // the scene object ("Main_Gui.thisPanel/Main_Gui.buyMachine_Img") or the field
};

// The sprite renderers, images, particle systems and skeletons of every object of the scene,
// active or not (the templates too), then the names the owners keep to show later: the
// catalogue's machine and truck pictures, the buttons, panels and badges they swap in, the
// reward and prize pictures and the unlocks' feature pictures.
std::vector<SpriteUse> SpritesAskedFor(GameScene& game);

// Throws ContentError naming the first sprite that exists returns false for, and who asks for it.
void CheckSprites(GameScene& game, const std::function<bool(const std::string&)>& exists);
