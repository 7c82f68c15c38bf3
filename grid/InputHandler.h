// InputHandler covers the play area under the interface: the presses the widgets did not take
// come here, and it hands one pointer at a time to the grid.
#pragma once
#include <memory>

#include "engine/Component.h"

class GridController;

class InputHandler : public engine::Component {
public:
    GridController* gridController = nullptr;
    int pointerID = -2;  // the pointer being followed; -2 for none

    void Update() override;
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<InputHandler>(*this); }
};
