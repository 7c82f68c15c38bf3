// The first-run step: gives every saved key that is still missing its first-run value.
#pragma once

class FirstSave_SetUp {
public:
    // Settings, quests, saves, then the parking slots and the machine costs of the catalogue.
    void RunFirstSaveStep(int parkingSlots, int catalogueSize);
};
