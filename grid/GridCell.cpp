/*
 * Ties one slot's record to the scene object built from the cell template. The constructor finds
 * the ghost, highlight and level text, hides them and puts the cell in place; the small setters
 * later show or change them. A cell only points at its machine or present and never frees it.
 * Template parts may be missing, and the setters then do nothing.
 */
#include "grid/GridCell.h"

#include <cstdlib>

#include "content/Tags.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Widgets.h"
#include "grid/CustomMachine.h"
#include "grid/CustomPresent.h"

namespace {
// The cell template: the ghost image is child 0, the highlight child 1, the level text sits in
// the first child of child 2.
engine::GameObject* Child(engine::GameObject* obj, int i) {
    // Passes a null parent on as null, so that lookups can be nested without a check between them.
    return obj && i < obj->childCount() ? obj->GetChild(i) : nullptr;
}
}  // namespace

GridCell::GridCell(std::string cellId, engine::GameObject* object, engine::Vec2 pos, engine::Vec2 offset,
                   const std::string& backgroundSprite)
    : sceneObject(object), id(std::move(cellId)), machineOffset(offset) {
    sceneObject->name = id;
    sceneObject->tag = tag::ParkingSlot;
    transform = &sceneObject->transform();
    if (engine::GameObject* ghost = Child(sceneObject, 0)) {
        // The ghost gets the same offset as a machine, so it appears exactly where the machine
        // stands.
        ghost->transform().SetLocalPosition(machineOffset);
        disabledSprite = ghost->GetComponent<engine::SpriteRenderer>();
        ghost->SetActive(false);
    }
    selectedSprite = Child(sceneObject, 1);
    if (selectedSprite) selectedSprite->SetActive(false);
    if (engine::GameObject* text = Child(Child(sceneObject, 2), 0)) levelTxt = text->GetComponent<engine::Text>();
    bgParking = sceneObject->GetComponent<engine::SpriteRenderer>();
    if (bgParking) bgParking->sprite = backgroundSprite;
    SetTextLevel(nullptr);
    // Comes last because it needs transform. The cell has no occupant yet, so only the slot itself
    // moves.
    SetPosition(pos);
}

// The occupant is moved through its transform and not through its own SetPosition, which leaves
// the cell lock and sprite mode untouched.
void GridCell::SetPosition(engine::Vec2 pos) {
    position = pos;
    transform->SetPosition(pos);
    engine::Vec3 occupant = pos + machineOffset;
    if (currentMachine && currentMachine->transform) currentMachine->transform->SetPosition(occupant);
    else if (currentPresent && currentPresent->transform) currentPresent->transform->SetPosition(occupant);
}

void GridCell::SetDisabledSprite(const std::string& sprite) {
    if (!disabledSprite) return;
    disabledSprite->sprite = sprite;
    disabledSprite->gameObject()->SetActive(true);
}

void GridCell::DisableSprite() {
    if (disabledSprite) disabledSprite->gameObject()->SetActive(false);
}

void GridCell::EnableSelectedSprite(bool on) {
    if (selectedSprite) selectedSprite->SetActive(on);
}

// sizeof counts the closing zero of the literal, hence the minus one: 9 characters are skipped and
// "GridCell_12" gives 12. The id must begin with that prefix, because nothing checks it here.
int GridCell::GetIntID() const { return std::atoi(id.c_str() + (sizeof "GridCell_" - 1)); }

// Only a null pointer hides the number; a pointer to an empty string leaves the text object
// active.
void GridCell::SetTextLevel(const std::string* text) {
    if (!levelTxt) return;
    levelTxt->gameObject()->SetActive(text != nullptr);
    if (text) levelTxt->text = *text;
}
