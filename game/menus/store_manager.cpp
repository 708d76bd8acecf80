#include "game/menus/store_manager.h"

#include "game/menus/menu_support.h"
#include "platform/engine/reflect.h"

VT_COMPONENT(StoreManager) {
    VT_FIELD(CashPannel);
    VT_FIELD(GunPannel);
    VT_FIELD(Gunbutton);
    VT_FIELD(cashbutton);
    VT_OP(cashopen);
    VT_OP(gunopen);
}

void StoreManager::on_enable() { cashopen(); }

void StoreManager::cashopen() { Show(true); }

void StoreManager::gunopen() { Show(false); }

void StoreManager::Show(bool cash) {
    menus::SetActive(*this, CashPannel, "CashPannel", cash);
    menus::SetActive(*this, GunPannel, "GunPannel", !cash);
    if (vt::Button* b = menus::Required(*this, Gunbutton, "Gunbutton")) b->set_interactable(cash);
    if (vt::Button* b = menus::Required(*this, cashbutton, "cashbutton")) b->set_interactable(!cash);
}
