// Gun selection: the carousel, the buy or play state, purchases and the store tabs.
#include "game/menus/store_manager.h"
#include "tests/game/menus/main_menu_rig.h"

namespace vt::test {
namespace {

using GunSelection = MainMenuTest;

// Three prices make guns 0 to 2, so Previous from 0 lands on 2 and Next from 2 lands on 0.
// gun_id() and the visible model are checked separately because both have to move together.
TEST_F(GunSelection, NextAndPreviousWrapAroundTheModels) {
    build({0, 10, 20});
    menu->Previous();
    EXPECT_EQ(menu->gun_id(), 2);
    EXPECT_EQ(shown_gun(), 2);
    menu->Next();
    EXPECT_EQ(menu->gun_id(), 0);
    EXPECT_EQ(shown_gun(), 0);
    menu->Next();
    menu->Next();
    EXPECT_EQ(shown_gun(), 2);
    menu->Next();
    EXPECT_EQ(shown_gun(), 0);
}

// The stats beside the model stay the shown gun's when the arrows step on.
TEST_F(GunSelection, GunSelectAndTheArrowsShowTheShownGunsSpec) {
    build();
    const int before = clicks();
    menu->GunSelect(2);
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(shown_gun(), 2);
    // The whole row of panels is checked, so a panel left on from the gun shown before also fails
    // the test.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(detail(i)->active_self(), i == 2) << i;
    menu->Next();
    EXPECT_EQ(shown_gun(), 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(detail(i)->active_self(), i == 3) << i;
    menu->Previous();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(detail(i)->active_self(), i == 2) << i;
    EXPECT_EQ(clicks(), before + 1);  // the carousel arrows make no click
}

TEST_F(GunSelection, GunSelectSkipsMissingSpecPanelsAndRefusesUnknownGuns) {
    build({0, 10, 20, 30}, 2);  // guns 2 and 3 have no detail panel
    menu->GunSelect(3);
    EXPECT_EQ(shown_gun(), 3);
    // Gun 0's panel must go off even though gun 3 has none to put in its place.
    EXPECT_FALSE(detail(0)->active_self());
    // With four prices the highest valid number is 3. A refused number is logged and leaves both
    // the model and gun_id() as they were.
    menu->GunSelect(4);
    EXPECT_EQ(shown_gun(), 3);
    EXPECT_EQ(menu->gun_id(), 3);
    EXPECT_TRUE(logged("there is no gun 4"));
}

TEST_F(GunSelection, OwnedGunsShowPlayAndUnownedOnesTheirPrice) {
    game_store().set_string("Lock2", "unlock");  // not "Unlock": not owned
    build();
    // Gun 0 is shown first and is owned after start-up. An owned gun's price text is one space,
    // not an empty string.
    EXPECT_EQ(price_text(), " ");
    EXPECT_FALSE(price_frame->active_self());
    menu->GunSelect(2);
    EXPECT_TRUE(active(menu->BuyGunSelectionButton));
    EXPECT_FALSE(active(menu->PlayGunSelectionButton));
    EXPECT_EQ(price_text(), "250");
    EXPECT_TRUE(price_frame->active_self());
}

TEST_F(GunSelection, ABalanceOfExactlyThePriceBuysAndLeavesNothing) {
    game_store().set_int("TotalCoins", 250);
    build();
    menu->GunSelect(2);
    menu->OnBuy();
    EXPECT_EQ(game_store().get_string("Lock2"), "Unlock");
    // The fallback of -1 separates a stored balance of 0 (250 - 250) from a key that was not
    // written.
    EXPECT_EQ(game_store().get_int("TotalCoins", -1), 0);
    EXPECT_EQ(coins_text(), "0");
    EXPECT_FALSE(active(menu->BuyGunSelectionButton));
    EXPECT_TRUE(active(menu->PlayGunSelectionButton));
    EXPECT_FALSE(price_frame->active_self());
}

TEST_F(GunSelection, OneCoinShortChangesNothingAndLogsNotEnough) {
    game_store().set_int("TotalCoins", 249);
    build();
    menu->GunSelect(2);
    menu->OnBuy();
    EXPECT_FALSE(game_store().has_key("Lock2"));
    EXPECT_EQ(game_store().get_int("TotalCoins"), 249);
    EXPECT_EQ(coins_text(), "249");
    EXPECT_TRUE(active(menu->BuyGunSelectionButton));
    EXPECT_TRUE(logged("NotEnough"));
}

TEST_F(GunSelection, BadPricesBuyNothing) {
    game_store().set_int("TotalCoins", 500);
    build({0, -100});
    // Gun 1 costs -100. Subtracting that from 500 would raise the balance to 600, so the price has
    // to be refused before ownership or coins are written.
    menu->Next();
    menu->OnBuy();
    EXPECT_FALSE(game_store().has_key("Lock1"));
    EXPECT_EQ(game_store().get_int("TotalCoins"), 500);
    EXPECT_TRUE(logged("is negative"));
}

// Records each write and whether a group was open, to see what one commit holds.
class GroupRecordingStore : public MemoryStore {
public:
    std::vector<std::string> log;

protected:
    // The key is logged before the call is passed on, and each value reaches MemoryStore at once
    // rather than being held until the commit.
    void put(const std::string& key, StoredValue value) override {
        log.push_back((depth_ ? "in group: " : "alone: ") + key);
        MemoryStore::put(key, std::move(value));
    }
    void begin_group() override {
        ++depth_;
        log.push_back("begin");
    }
    void commit_group() override {
        --depth_;
        log.push_back("commit");
    }

private:
    // This is a count rather than a flag, so a put still counts as grouped after an inner group
    // has closed.
    int depth_ = 0;
};

TEST_F(GunSelection, APurchaseWritesOwnershipAndBalanceInOneCommit) {
    auto store = std::make_unique<GroupRecordingStore>();
    // Ownership moves into the game store on the next line. The raw pointer stays usable just as
    // long as that store is the installed one.
    GroupRecordingStore* recorder = store.get();
    set_game_store(std::move(store));
    game_store().set_int("TotalCoins", 1000);
    build();
    menu->GunSelect(3);
    // The writes made by the set-up and start-up are dropped here, so the log that is compared
    // holds the purchase alone.
    recorder->log.clear();
    menu->OnBuy();
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"begin", "in group: Lock3", "in group: TotalCoins", "commit"}));
    // Gun 3 costs 400 in the default price list: 1000 - 400 = 600.
    EXPECT_EQ(game_store().get_int("TotalCoins"), 600);
}

class StoreTabs : public MenuTest {
protected:
    // The panels start the wrong way round, Guns on and Cash off, under an inactive Store object.
    // Opening the store therefore has to switch them for the first check to pass.
    StoreManager* build() {
        Object* panel = make(nullptr, "Store", false);
        store = panel->add_component<StoreManager>();
        store->CashPannel = make(panel, "Cash", false)->handle();
        store->GunPannel = make(panel, "Guns")->handle();
        store->Gunbutton = Handle<Button>(button(panel, "GunTab"));
        store->cashbutton = Handle<Button>(button(panel, "CashTab"));
        return store;
    }
    // The tab button of the open panel is disabled and the other is enabled, so the four states
    // depend on one value.
    void expect_cash_tab(bool cash) {
        EXPECT_EQ(store->CashPannel->active_self(), cash);
        EXPECT_EQ(store->GunPannel->active_self(), !cash);
        EXPECT_EQ(store->Gunbutton->interactable, cash);
        EXPECT_EQ(store->cashbutton->interactable, !cash);
    }
    StoreManager* store = nullptr;
};

TEST_F(StoreTabs, OpeningAlwaysShowsTheCashTabFirst) {
    build();
    store->object().set_active(true);
    expect_cash_tab(true);
    store->gunopen();
    expect_cash_tab(false);
    // The store is closed while the gun tab is showing. Reopening must return to cash within
    // set_active itself, since no frame runs in between.
    store->object().set_active(false);
    store->object().set_active(true);
    expect_cash_tab(true);
}

}  // namespace
}  // namespace vt::test
