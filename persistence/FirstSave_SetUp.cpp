/*
 * Calls the five creation steps one after another and passes both counts on unchecked, so the
 * caller must know the catalogue size by then.
 */
#include "persistence/FirstSave_SetUp.h"

#include "persistence/PlayerPrefs_Quests.h"
#include "persistence/PlayerPrefs_Saves.h"
#include "persistence/PlayerPrefs_Settings.h"

void FirstSave_SetUp::RunFirstSaveStep(int parkingSlots, int catalogueSize) {
    PlayerPrefs_Settings::Settings_Creation();
    PlayerPrefs_Quests::Saves_Creation();
    PlayerPrefs_Saves::Saves_Creation();
    PlayerPrefs_Saves::SetParkingSlots(parkingSlots);
    PlayerPrefs_Saves::SetMachineCosts(catalogueSize);
}
