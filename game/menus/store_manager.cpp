/*
 * Switches the store between its tabs: on_enable, cashopen and gunopen all end in Show, which
 * derives both contents and both buttons from one flag, so the two tabs cannot disagree.
 */
#include "game/menus/store_manager.h"

#include "game/menus/menu_support.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/reflect.h"
#include "platform/ui/image.h"

VT_COMPONENT(StoreManager) {
    VT_FIELD(CashPannel);
    VT_FIELD(GunPannel);
    VT_FIELD(Gunbutton);
    VT_FIELD(cashbutton);
    VT_FIELD(activeColor);
    VT_FIELD(inactiveColor);
    VT_OP(cashopen);
    VT_OP(gunopen);
}

void StoreManager::on_enable() { cashopen(); }

void StoreManager::cashopen() { Show(true); }

void StoreManager::gunopen() { Show(false); }

void StoreManager::Show(bool cash) {
    menus::SetActive(*this, CashPannel, "CashPannel", cash);
    menus::SetActive(*this, GunPannel, "GunPannel", !cash);
    auto tab = [&](vt::Button* b, bool shown) {
        // An empty button field arrives here as null; returning from the lambda still lets the
        // other button be updated.
        if (!b) return;
        b->set_interactable(!shown);
        if (vt::Image* image = b->object().get_component<vt::Image>()) image->set_color(shown ? activeColor : inactiveColor);
    };
    // With cash false, Gunbutton gets shown = true: it stops taking presses and turns activeColor.
    tab(vt::required_field(*this, Gunbutton, "Gunbutton"), !cash);
    tab(vt::required_field(*this, cashbutton, "cashbutton"), cash);
}
