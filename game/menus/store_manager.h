#pragma once
// The store panel's two tabs: cash and guns. The panel opens on the cash tab every
// time; the button of the tab shown refuses presses, the other one takes them.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

class StoreManager : public vt::Component {
public:
    vt::Handle<vt::Object> CashPannel;  // the cash tab's content
    vt::Handle<vt::Object> GunPannel;   // the gun tab's content
    vt::Handle<vt::Button> Gunbutton;   // selects the gun tab
    vt::Handle<vt::Button> cashbutton;  // selects the cash tab

    void cashopen();
    void gunopen();

    void on_enable() override;

private:
    void Show(bool cash);
};
