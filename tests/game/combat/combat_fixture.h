/*
 * Builds a small game scene in code for the combat tests and gives them helpers to hurt enemies
 * and look at the outcome. A test first calls make_player, then make_controller if it needs a
 * level, because the controller is linked to whatever player and weapons exist at that moment.
 * Enemies come from the controller's level start or from spawn, and hits go through player_hit
 * into ApplyDamage. The makers leave their objects in the protected fields, which the helpers and
 * the tests then read.
 */
#pragma once
// Enemies from the combat fixtures (tests/fixtures/combat: a ragdoll enemy, a plain
// enemy with a dead-body template, the dead body, a dropped gun), a kit player built by
// code, an enemy registry, and on demand a level controller.
#include <memory>
#include <string>
#include <vector>

#include "game/combat/character_damage.h"
#include "game/combat/health_billboard_manager.h"
#include "game/level/game_controller.h"
#include "game/level/my_wave_manager.h"
#include "game/menus/main_menu_controller.h"
#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_weapons.h"
#include "platform/kit/walker.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "tests/support/game_fixture.h"

namespace vt::test {

class CombatTest : public GameTest {
protected:
    CombatTest() : GameTest(fixtures("combat")) {}

    // The base set-up comes first because the registry is created in the world that it prepares. A
    // derived fixture that overrides this calls it before spawning anything.
    void SetUp() override {
        GameTest::SetUp();
        world().create_object("EnemyRegistry")->add_component<EnemyRegistry>();
    }

    // The kit player: capsule, camera with mouse look, one weapon (a knife for backstabs).
    KitPlayer* make_player(Vec3 at = {0, 1, -30}) {
        player = world().create_object("Player");
        player->transform().set_position(at);
        player->add_component<Walker>();
        kit_player = player->add_component<KitPlayer>();
        camera = world().create_object("Camera", player);
        camera->set_tag("MainCamera");
        camera->transform().set_local_position({0, 0.7f, 0});
        camera->add_component<Camera>();
        look = camera->add_component<MouseLook>();
        Object* rack = world().create_object("Weapons", camera);
        weapons = rack->add_component<PlayerWeapons>();
        weapon = world().create_object("Knife", rack)->add_component<WeaponBehavior>();
        weapon->manual_fire = false;
        weapons->weapon_count();  // the manager gathers weapons added after it
        // The player looked for these when it was created, before they existed.
        kit_player->weapons = weapons->handle<PlayerWeapons>();
        kit_player->mouse_look = look->handle<MouseLook>();
        return kit_player;
    }

    // A level controller with its kill counter, completion panels and loading screen,
    // spawning `prefabs` at one spawn point. Its level start runs in the next frame.
    GameController* make_controller(std::vector<int> targets, std::vector<std::string> prefabs,
                                    Vec3 spawn_at = {0, 0, 0}) {
        Object* spawn = world().create_object("EnemySpawn");
        spawn->set_tag("enemyspawner");
        spawn->transform().set_position(spawn_at);
        Object* hud = world().create_object("HUD");
        Object* counter = world().create_object("KillCounter", hud);
        kill_text = world().create_object("Kills", counter)->add_component<Text>();
        total_text = world().create_object("Total", counter)->add_component<Text>();
        headshot = inactive("HeadShot", hud);
        dialog = inactive("Dialogue", hud);
        dialog_text = world().create_object("Message", dialog)->add_component<Text>();
        complete_panel = inactive("CompletePanel", hud);
        loading = inactive("LoadingScreen", hud);
        banner = inactive("MissionComplete", hud);
        notice = world().create_object("Notification", hud)->add_component<Text>();
        // The text component needs an object that already exists, so this one is hidden after it
        // is built instead of coming from inactive().
        notice->object().set_active(false);

        Object* root = world().create_object("GamePlay");
        // The root stays inactive until all references, prefabs and targets are filled in, and is
        // switched on as the last step. Activating it earlier would let the controller start with
        // empty fields.
        root->set_active(false);
        auto* gc = root->add_component<GameController>();
        gc->KillCountEnemyText = kill_text->handle<Text>();
        gc->TotalEnemyText = total_text->handle<Text>();
        gc->HeadShotPng = headshot->handle();
        gc->dialogPanel = dialog->handle();
        gc->CompletePannel = complete_panel->handle();
        gc->LoadingScreen = loading->handle();
        gc->MissionCompletenotifcation = banner->handle();
        gc->NotifcationText = notice->handle<Text>();
        // Both links are optional. Without an earlier make_player the controller keeps its default
        // values here, and a player made later is not linked.
        if (weapons) gc->_PlayerWeapons = weapons->handle<PlayerWeapons>();
        if (player) gc->FullFBXPlayer = player->handle();
        gc->Reward = {100, 150, 200};
        for (const auto& p : prefabs) gc->EnemyPrefab.push_back({p});
        // Brings the list to exactly ten entries by repeating the last one: {3} becomes ten threes
        // and {5, 8} becomes 5 followed by nine eights. An empty list becomes ten ones, and
        // entries past the tenth are dropped.
        targets.resize(10, targets.empty() ? 1 : targets.back());
        gc->NumberofEnemys = targets;
        root->set_active(true);
        controller = gc->handle<GameController>();
        return gc;
    }
    GameController* gc() { return controller.get(); }

    // The angles are in degrees. The result is null when nothing could be instantiated, and the
    // tests use it unchecked, so the name has to be one of the fixture prefabs.
    CharacterDamage* spawn(const std::string& name, Vec3 at = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
        Object* o = world().instantiate(name, at, Quat::euler(euler));
        return o ? o->get_component<CharacterDamage>() : nullptr;
    }
    // An enemy counts while it has health left and is not marked destroyed, so a killed enemy
    // drops out at once even if its object stays in the scene. The list is a snapshot of plain
    // pointers: take a new one after a kill or a frame.
    std::vector<CharacterDamage*> living() {
        std::vector<CharacterDamage*> out;
        for (CharacterDamage* c : world().find_components<CharacterDamage>())
            if (c->hitPoints > 0 && !c->object().destroyed()) out.push_back(c);
        return out;
    }

    // A hit dealt by the player from the player's position (or the origin without one).
    void player_hit(CharacterDamage& cd, float damage, Rigidbody* body = nullptr, bool explosion = false) {
        // The fallback is the default place of make_player, so a hit has the same direction with
        // or without a player standing there.
        Vec3 from = player ? player->transform().position() : Vec3{0, 1, -30};
        Vec3 dir = (cd.transform().position() - from).normalized();
        cd.ApplyDamage(damage, dir, from, player ? player->handle() : Handle<Object>(), true, explosion, body, 2.75f);
    }
    // One point more than the remaining health, so 100 left means a hit of 101, whatever damage
    // came before.
    void kill(CharacterDamage& cd) { player_hit(cd, cd.hitPoints + 1); }

    // An empty list can also mean that there is no null backend, so by itself it does not prove
    // silence.
    std::vector<std::string> played_clips() {
        NullAudioBackend* b = audio().null_backend();
        return b ? b->played_clips() : std::vector<std::string>{};
    }
    // Looks at root objects only and skips those already marked destroyed; a child with the same
    // name is not counted.
    int count_named(const std::string& name) {
        int n = 0;
        for (Object* r : world().roots())
            if (r->name() == name && !r->destroyed()) ++n;
        return n;
    }
    Object* inactive(const std::string& name, Object* parent) {
        Object* o = world().create_object(name, parent);
        o->set_active(false);
        return o;
    }

    // Null until make_player or make_controller fills them in. These are plain pointers that do
    // not notice when their object goes away, so a test that rebuilds its scene must call the
    // makers again before using them. This includes player, which player_hit reads whenever it is
    // not null.
    Object* player = nullptr;
    KitPlayer* kit_player = nullptr;
    Object* camera = nullptr;
    MouseLook* look = nullptr;
    PlayerWeapons* weapons = nullptr;
    WeaponBehavior* weapon = nullptr;
    Handle<GameController> controller;
    Text* kill_text = nullptr;
    Text* total_text = nullptr;
    Text* dialog_text = nullptr;
    Text* notice = nullptr;
    Object* headshot = nullptr;
    Object* dialog = nullptr;
    Object* complete_panel = nullptr;
    Object* loading = nullptr;
    Object* banner = nullptr;
};

}  // namespace vt::test
