#pragma once
// A main menu built in code: every panel of the controller, gun models with their
// gun detail panels and prices, and five maps of level buttons whose child 1 is the
// lock overlay and whose click is bound to the map's play operation.
#include <vector>

#include "game/menus/main_menu_controller.h"
#include "tests/game/menus/menu_fixture.h"

namespace vt::test {

class MainMenuTest : public MenuTest {
protected:
    static constexpr int kLevels = 12;

    // `details` may be fewer than `prices.size()` guns, to leave some guns without a panel.
    MainMenuController* build(std::vector<int> prices = {0, 100, 250, 400, 700, 1000}, int details = -1) {
        const int guns = static_cast<int>(prices.size());
        if (details < 0) details = guns;
        root = make(nullptr, "Menu", false);
        menu = root->add_component<MainMenuController>();
        auto panel = [&](const char* name, bool on) { return make(root, name, on)->handle(); };
        menu->MainMenuPannel = panel("Main", true);
        menu->ModeSelectionPannel = panel("Modes", false);
        menu->GunSelectionPannel = panel("GunSelection", false);
        menu->Levelelection = panel("LevelChoice", false);
        menu->MapSelectionPannel = Handle<Object>(make(menu->Levelelection.get(), "Maps"));
        menu->LevelsSelectionPannel = Handle<Object>(make(menu->Levelelection.get(), "MapLevels", false));
        menu->LevelsPannel = panel("Levels", false);
        menu->SettingPannel = panel("Settings", false);
        menu->ExitPannel = panel("Exit", false);
        menu->StorePannel = panel("Store", false);
        menu->PrivacyPannel = panel("Privacy", true);

        Object* models = make(root, "Guns", false);
        Object* detail_parent = make(root, "Details");
        for (int i = 0; i < guns; ++i) make(models, "Gun" + std::to_string(i), i == 0);
        for (int i = 0; i < details; ++i) make(detail_parent, "Detail" + std::to_string(i), i == 0);
        menu->GunModels = models->handle();
        menu->GunSpec = detail_parent->handle();
        menu->GunModelPrice = prices;
        menu->BuyGunSelectionButton = panel("Buy", true);
        menu->PlayGunSelectionButton = panel("PlayGun", true);
        price_frame = make(root, "PriceFrame");
        menu->GunPriceText = Handle<Text>(label(price_frame, "Price"));
        menu->TotalCoinsText = Handle<Text>(label(root, "Coins"));

        Object* loading = make(root, "Loading", false);
        menu->LoadingScreen = loading->handle();
        Image* fill = make(loading, "Fill")->add_component<Image>();
        fill->image_type = "filled";
        fill->fill_amount = 0;
        menu->LoadingFill = Handle<Image>(fill);

        static const char* ops[] = {"OnPlayLevel", "OnPlayLevelMap2", "OnPlayLevelMap3", "OnPlayLevelMap4",
                                    "OnPlayLevelMap5"};
        for (int map = 0; map < 5; ++map) {
            Object* group = make(menu->LevelsSelectionPannel.get(), "Map" + std::to_string(map), false);
            for (int i = 0; i < kLevels; ++i) {
                Button* b = button(group, "L" + std::to_string(i + 1));
                label(&b->object(), "Number");
                make(&b->object(), "Lock");
                b->onClick.add_bound(root->handle(), "MainMenuController", ops[map], i + 1);
            }
            menu->MapSLevel.push_back(group->handle());
            menu->LevelsLocks.push_back(group->handle());
        }
        root->set_active(true);
        world().frame();  // start-up
        return menu;
    }

    // The level choice screen showing the level buttons of `map`.
    void open_map(int map) {
        menu->Levelelection->set_active(true);
        menu->MapSelection(map);
    }
    Object* find(const std::string& path) const { return world_->find_path("Menu/" + path); }
    Object* level_button(int map, int level) const {
        return find("LevelChoice/MapLevels/Map" + std::to_string(map) + "/L" + std::to_string(level));
    }
    // How many of a map's level buttons, counted from the first, show no lock.
    int unlocked(int map) const {
        int n = 0;
        while (n < kLevels && !level_button(map, n + 1)->child(1)->active_self()) ++n;
        return n;
    }
    Object* gun(int i) const { return find("Guns/Gun" + std::to_string(i)); }
    Object* detail(int i) const { return find("Details/Detail" + std::to_string(i)); }
    // The index of the one active gun model, or -1 when not exactly one is active.
    int shown_gun() const {
        int shown = -1;
        for (std::size_t i = 0; i < menu->GunModels->child_count(); ++i) {
            if (!menu->GunModels->child(i)->active_self()) continue;
            if (shown >= 0) return -1;
            shown = static_cast<int>(i);
        }
        return shown;
    }
    std::string price_text() const { return menu->GunPriceText->text; }
    std::string coins_text() const { return menu->TotalCoinsText->text; }

    Object* root = nullptr;
    MainMenuController* menu = nullptr;
    Object* price_frame = nullptr;
};

}  // namespace vt::test
