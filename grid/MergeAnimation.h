// MergeAnimation plays the reveal of a new highest machine and keeps the feature unlocks of
// machine numbers 3 to 8. The merge's experience waits here until the reveal is closed.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "grid/UnlockMergeData.h"

namespace engine {
class Transform;
class SpriteRenderer;
class GameObject;
}  // namespace engine
namespace content {
class Node;
}  // namespace content
class Particles_Manager;

class MergeAnimation : public engine::Component {
public:
    Particles_Manager* particleManager = nullptr;
    engine::Transform* drill1 = nullptr;
    engine::Transform* drill2 = nullptr;
    engine::Transform* drill3 = nullptr;
    engine::GameObject* lightningAnimation = nullptr;
    // Records for machine numbers 3, 4, 5, 6, 7 and 8, in that order.
    std::array<UnlockMergeData, 6> unlockData;
    engine::Vec3 drill1Pos, drill1Scale, drill2Pos, drill2Scale, drill3Pos, drill3Scale;
    engine::SpriteRenderer* sr1 = nullptr;
    engine::SpriteRenderer* sr2 = nullptr;
    engine::SpriteRenderer* sr3 = nullptr;
    engine::Vec3 particlePos;
    int exp = 0;
    bool unlockedEverything = false;
    bool revealRunning = false;

    // The unlocks of this manager's part of tuning.json, their objects found by widget name, each
    // with its glow made in the scene; throws ContentError naming the file and the field, and
    // changes nothing then.
    void LoadUnlocks(const content::Node& tuning,
                     const std::function<engine::GameObject*(const std::string&)>& findWidget);
    // Builds the three stage objects and the lightning round centre (world) and takes their rest
    // state. Made under stageParent when given (the new-machine dialog, so that they show above
    // its dim), else under this manager.
    void Build(engine::GameObject* stageParent = nullptr, engine::Vec3 centre = {0, 0.5f, 0});
    void Animation1(const std::string& oldSprite, const std::string& newSprite, engine::Vec3 position, int exp,
                    int newLevel);
    void CloseAnimation();
    bool UnlockData(int machineNumber, bool withGlow);
    // The record a new machine number unlocks (the last one from 8 on); null below 3.
    const UnlockMergeData* RecordOf(int machineNumber) const;
    void LockEverything(int highestMachine);
    void OpenNewDrill();

    std::unique_ptr<engine::Component> Clone() const override;
};
