/*
 * Places a present on its cell, either at once or by a fall followed by a bounce. The cell's
 * isLocked and the present's isAnimating are set together when the drop starts and cleared
 * together when it ends. An instant call also cuts short a drop under way, which
 * GridController::CreateGrid uses when it moves the cells.
 */
#include "grid/CustomPresent.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "grid/GridCell.h"
#include "grid/GridController.h"

CustomPresent::CustomPresent(engine::GameObject* object, int level, PresentType kind)
    : present_level(level), sceneObject(object), transform(&object->transform()), type(kind) {}

void CustomPresent::SetPosition(engine::Vec3 pos, const std::string& cellId, bool instant) {
    auto& tweens = sceneObject->scene()->tweens();
    // Looks the cell up by id each time instead of keeping a pointer, because the cell may have
    // left the grid before the drop ends.
    auto cellOf = [cellId]() -> GridCell* {
        auto it = GridController::grid.find(cellId);
        return it == GridController::grid.end() ? nullptr : it->second;
    };
    if (instant) {
        if (GridCell* c = cellOf()) c->isLocked = false;
        // The running drop has to stop before the position is set, or it would carry the present
        // off again.
        tweens.KillTarget(transform);
        transform->SetPosition(pos);
        isAnimating = false;
        return;
    }
    isAnimating = true;
    if (GridCell* c = cellOf()) c->isLocked = true;
    transform->SetPosition({pos.x, spawnY, pos.z});
    // The time grows with the height: from 6 down to -1 is 7 units and takes 1 s.
    const float fall = (spawnY - pos.y) / 7.0f;
    using engine::Ease;
    tweens.MoveY(*transform, pos.y, fall).SetEase(Ease::InQuad).OnComplete([this, pos, cellOf] {
        // Two yoyo loops make one rise of 0.2 and one return, 0.16 s together. The cell is
        // unlocked only after that.
        sceneObject->scene()
            ->tweens()
            .MoveY(*transform, pos.y + 0.2f, 0.08f)
            .SetEase(Ease::InOutSine)
            .SetLoops(2, engine::LoopType::Yoyo)
            .OnComplete([this, cellOf] {
                if (GridCell* c = cellOf()) c->isLocked = false;
                isAnimating = false;
            });
    });
}
