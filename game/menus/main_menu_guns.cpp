// The gun carousel and purchase of the gun selection panel. Gun i is child i of
// GunModels, has specification panel i of GunSpec, price i of GunModelPrice and the
// ownership key "Lock" + i; it is owned exactly when that key holds "Unlock".
#include "game/menus/main_menu_controller.h"
#include "game/menus/menu_support.h"
#include "game/progress/keys.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"

vt::Object* MainMenuController::GunModel(int i) {
    vt::Object* models = vt::required_field(*this, GunModels, "GunModels");
    return models ? menus::Child(*this, *models, i, "gun model") : nullptr;
}

void MainMenuController::ShowGunModel(int i, bool on) {
    if (vt::Object* model = GunModel(i)) model->set_active(on);
}

// The stats beside the model must be the shown gun's: only its panel is up. A missing
// panel is skipped.
void MainMenuController::ShowGunSpec(int shown) {
    vt::Object* panels = GunSpec.get();
    if (!panels) return;
    for (std::size_t i = 0; i < panels->child_count(); ++i)
        if (vt::Object* panel = panels->child(i)) panel->set_active(static_cast<int>(i) == shown);
}

void MainMenuController::UpdateUI() {
    const bool owned = keys::Lock(GunID).get("") == keys::kUnlocked;
    menus::SetActive(*this, BuyGunSelectionButton, "BuyGunSelectionButton", !owned);
    menus::SetActive(*this, PlayGunSelectionButton, "PlayGunSelectionButton", owned);
    vt::Text* price = vt::required_field(*this, GunPriceText, "GunPriceText");
    if (!price) return;
    vt::Object* frame = price->object().parent();
    if (owned) {
        price->set_text(" ");
        if (frame) frame->set_active(false);
        return;
    }
    const int* gun_price = vt::scene_entry(*this, GunModelPrice, GunID, "GunModelPrice");
    if (!gun_price) return;
    price->set_text(std::to_string(*gun_price));
    if (frame) frame->set_active(true);
}

void MainMenuController::Next() {
    if (GunID < GunCount) {
        ShowGunModel(GunID, false);
        ++GunID;
        ShowGunModel(GunID, true);
    } else {
        ShowGunModel(GunID, false);
        ShowGunModel(0, true);
        GunID = 0;
    }
    ShowGunSpec(GunID);
    UpdateUI();
}

void MainMenuController::Previous() {
    if (GunID != 0) {
        ShowGunModel(GunID, false);
        --GunID;
        ShowGunModel(GunID, true);
    } else {
        GunID = GunCount;
        ShowGunModel(0, false);
        ShowGunModel(GunCount, true);
    }
    ShowGunSpec(GunID);
    UpdateUI();
}

void MainMenuController::GunSelect(int Id) {
    menus::PlayButtonSound();
    vt::Object* models = vt::required_field(*this, GunModels, "GunModels");
    if (!models) return;
    const int count = static_cast<int>(models->child_count());
    if (Id < 0 || Id >= count) {
        vt::component_error(*this, "GunSelect: there is no gun ", Id, " (GunModels has ", count, ")");
        return;
    }
    for (int i = 0; i < count; ++i) ShowGunModel(i, false);
    ShowGunModel(Id, true);
    ShowGunSpec(Id);
    GunID = Id;
    UpdateUI();
}

void MainMenuController::OnBuy() {
    menus::PlayButtonSound();
    const int* gun_price = vt::scene_entry(*this, GunModelPrice, GunID, "GunModelPrice");
    if (!gun_price) return;  // nothing is bought
    const int price = *gun_price;
    if (price < 0) {
        vt::component_error(*this, "OnBuy: field GunModelPrice entry ", GunID, " is negative (", price,
                            "); nothing is bought");
        return;
    }
    const int coins = keys::TotalCoins.get(0);
    if (coins < price) {
        vt::log_info("NotEnough");
        return;
    }
    {
        // Ownership and balance in one commit: a crash between the two writes must not
        // leave a gun that was never paid for (nor coins taken for no gun).
        vt::StoreScope purchase(vt::game_store());
        keys::Lock(GunID).set(keys::kUnlocked);
        ShowTotalCoins(keys::TotalCoins.add(-static_cast<long long>(price)));
    }
    UpdateUI();
}
