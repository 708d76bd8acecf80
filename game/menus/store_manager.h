#pragma once
// The store panel's two tabs: cash and guns. The panel opens on the cash tab every
// time; the button of the tab shown refuses presses, the other one takes them. The tab
// shown is drawn in activeColor, the other in inactiveColor, so the player sees where
// they are.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

class StoreManager : public vt::Component {
public:
    vt::Handle<vt::Object> CashPannel;  // the cash tab's content
    vt::Handle<vt::Object> GunPannel;   // the gun tab's content
    vt::Handle<vt::Button> Gunbutton;   // selects the gun tab
    vt::Handle<vt::Button> cashbutton;  // selects the cash tab
    vt::Color activeColor{0.93f, 0.55f, 0.13f, 1};
    vt::Color inactiveColor{0.2f, 0.3f, 0.45f, 1};

    void cashopen();
    void gunopen();

    void on_enable() override;

private:
    void Show(bool cash);
};
