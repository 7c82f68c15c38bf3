/*
 * Feeds the grid from a single pointer: a press outside the interface claims pointerID when it is
 * free, drags and releases with another id are dropped, and the matching release frees it again.
 * Events are handled in list order, so a press and its release in one frame both reach the grid.
 */
#include "grid/InputHandler.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "grid/GridController.h"
#include "grid/GridEvents.h"

void InputHandler::Update() {
    if (!gridController) return;
    for (const engine::PointerEvent& e : gameObject()->scene()->input().pointerEvents()) {
        switch (e.type) {
            case engine::PointerEvent::Down:
                if (e.overInterface) break;
                // Any press on the grid, even a second finger's (it dismisses the alert).
                gameObject()->scene()->events().Publish(GridPressed{});
                // A second finger gets no further than GridPressed while one is being followed.
                if (pointerID != -2) break;
                pointerID = e.pointerId;
                gridController->OnPointerDown(e.screen);
                break;
            case engine::PointerEvent::Drag:
                if (e.pointerId == pointerID) gridController->OnDrag(e.screen);
                break;
            case engine::PointerEvent::Up:
                if (e.pointerId != pointerID) break;
                gridController->OnPointerUp(e.screen);
                pointerID = -2;
                break;
        }
    }
}
