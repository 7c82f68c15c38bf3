// The quests dialog as a screen of the table, and its marker on the game screen's quests button.
#include "engine/GameObject.h"
#include "ui/Ui_Manager.h"

void Ui_Manager::OpenQuests() {
    // The glow goes with the common opening.
    quests_Gui.RefreshQuestsValuesComponents();
    FadeInScreen(WhichGuiIsOpen::Quests_Gui);
}

void Ui_Manager::CloseQuests() { CloseScreenAtOnce(WhichGuiIsOpen::Quests_Gui); }

void Ui_Manager::OnQuestProgressed(const QuestProgressed&) {
    quests_Gui.CanClaimQuests();
    // An open dialog follows the counts as they come.
    if (quests_Gui.thisPanel && quests_Gui.thisPanel->activeSelf()) quests_Gui.RefreshQuestsValuesComponents();
}
