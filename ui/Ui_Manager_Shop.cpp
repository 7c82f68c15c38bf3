// The shop screen. (Being written: the rows, tabs, scrolling and links come next.)
#include "ui/Ui_Manager.h"

void Shop_Gui::SetCanvas(bool) {}
void Shop_Gui::CloseDefault_Items() {}
void Shop_Gui::Bind(const WidgetRegistry&) {}
void Ui_Manager::SetUpMachinesShop() {}
void Ui_Manager::InitShopPanels() {}
void Ui_Manager::OpenMachinesPanel() {}
void Ui_Manager::OpenOtherPanel() {}
void Ui_Manager::OpenShop() {}
void Ui_Manager::CloseShop() {}
void Ui_Manager::SnapMachinesScroll(engine::RectTransform*) {}
void Ui_Manager::LinkFacebookSimple() {}
void Ui_Manager::LinkTwitterSimple() {}
void Ui_Manager::LinkFacebookReward() {}
void Ui_Manager::LinkTwitterReward() {}
