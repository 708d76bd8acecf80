// An enemy's death: the report, the ragdoll and plain deaths, the dropped gun and the
// pushes given to the body.
#include <string>

#include "game/combat/character_damage.h"
#include "game/level/game_controller.h"
#include "game/level/my_wave_manager.h"
#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/scene/distortion_effect.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/arrow_object.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_retire.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/limb_hit.h"
#include "platform/kit/remove_body.h"
#include "platform/kit/sound_at.h"
#include "platform/kit/walker.h"
#include "platform/kit/weapon_pickup.h"
#include "platform/physics/physics_world.h"

namespace {

// Explosions push from this far below the blast, so bodies fly up and away.
constexpr vt::Vec3 kBlastBelow{0, -2.5f, 0};
constexpr float kDroppedGunAhead = 0.45f;    // world units along the enemy's forward
constexpr float kDeathCastRadius = 0.2f;
constexpr float kDeathCastRange = 750;
// Scales the push on a plain death's body; explosions draw their own strength instead.
constexpr float kDeadBodyPush = 10;

}  // namespace

// ---------------------------------------------------------------- the report

void CharacterDamage::report_death() {
    // Survival deaths go to the wave manager alone: they play no distortion effect and do not
    // reach the level controller.
    if (MainMenuController::ModeNo == kSurvivalMode) {
        if (MyWaveManager* waves = MyWaveManager::Instance.get()) waves->CheckEnemiesStatus();
        else vt::component_error(*this, "survival death with no MyWaveManager; the wave does not count it");
        return;
    }
    EnemyDeathWait();
}

void CharacterDamage::EnemyDeathWait() {
    if (distortion_effect* effect = distortion_effect::live()) {
        // The one live effect is moved to the enemy before it plays, so it shows at the place of
        // death.
        effect->transform().set_position(transform().position());
        effect->playEffect();
    }
    GameController* gc = GameController::Instance();
    // A controller that is present but inactive or disabled is treated like a missing one.
    if (!gc || !gc->is_active_and_enabled()) {
        vt::component_error(*this, "no active level controller; the death is not counted");
        return;
    }
    gc->enemy_died();
}

// ---------------------------------------------------------------- ragdoll death

void CharacterDamage::RagDollDie(vt::Rigidbody* hitBody, float) {
    play_die_sound();
    if (vt::EnemyAI* ai = AIComponent.get()) vt::retire_enemy(*ai, vt::EnemyRetirement::Ragdoll);
    // on_frame watches this flag and makes the actual switch to physics; nothing here touches the
    // limbs.
    ragdollActive = true;
    // hitBody is valid only during the hit, while the routine resumes later, so it travels as a
    // handle that can be checked again.
    start_routine(ApplyForce(vt::Handle<vt::Rigidbody>(hitBody), 0));
    hand_over_body_removal();
}

vt::Routine CharacterDamage::ApplyForce(vt::Handle<vt::Rigidbody> body, float) {
    // One physics step later, once the frame step has let the limbs go.
    co_await vt::wait_seconds(0.02);
    // Aiming from below the blast adds lift: with the blast 2.5 to the side at the enemy's own
    // height, the direction is about 0.71 sideways and 0.71 up. Every part gets its own random
    // strength, so the limbs spread.
    if (explosionCheck) {
        const vt::Vec3 dir = (transform().position() - (attackerPos2 + kBlastBelow)).normalized();
        for (auto& h : bodies)
            if (vt::Rigidbody* b = h.get()) b->add_impulse(dir * vt::Random::get().range(2.5f, 4.5f));
    } else if (vt::Rigidbody* b = body.get()) {
        b->add_impulse(attackDir2 * attackForce);
    }
}

// Hands the limbs from the animation to physics. The animator stops first so that it no longer
// drives them, and collisions with the player are switched off before the bodies become dynamic,
// so that the falling body does not shove the player.
void CharacterDamage::switch_to_ragdoll() {
    vt::EnemyAI* ai = AIComponent.get();
    if (ai)
        if (vt::Animator* a = ai->animator.get()) a->set_enabled(false);
    vt::Collider* capsule = player_capsule();
    if (capsule && capsule->object().active_in_hierarchy())
        for (vt::Collider* limb : limb_colliders()) vt::ignore_collision(*limb, *capsule);
    for (auto& h : bodies)
        if (vt::Rigidbody* b = h.get()) b->set_kinematic(false);
    drop_gun();
}

// Swaps the held gun model for a pickup drawn from gunItem. With no held gun or an empty list
// nothing changes, so the model stays visible in the hand.
void CharacterDamage::drop_gun() {
    vt::Object* held = gunObj.get();
    if (!held || gunItem.empty()) return;
    held->set_active(false);
    const int pick = vt::Random::get().range(0, static_cast<int>(gunItem.size()));
    // Keeps the index inside the list before it is used.
    if (pick < 0 || static_cast<std::size_t>(pick) >= gunItem.size()) return;
    const vt::TemplateRef& item = gunItem.at(static_cast<std::size_t>(pick));
    if (item.empty()) {
        vt::component_error(*this, "gunItem entry ", pick, " names no template; no gun is dropped");
        return;
    }
    vt::Object* gun = world().instantiate(item.name, held->transform().position(), vt::Quat::identity());
    if (!gun) return;
    // Covers each pair of limb and gun collider, since the pickup appears in the middle of the
    // limbs and would otherwise be thrown off by them.
    for (vt::Collider* limb : limb_colliders())
        for (vt::Collider* c : gun->get_components_in_children<vt::Collider>(true)) vt::ignore_collision(*limb, *c);
    gun->transform().rotate(gunItemRotation);
    gun->transform().translate(transform().forward() * kDroppedGunAhead);
    // Remembered so that on_frame can remove the pickup if the enemy is set up as living again.
    gunInst = gun->handle();
    if (gunStayTime > 0)
        if (vt::WeaponPickup* pickup = gun->get_component<vt::WeaponPickup>()) pickup->start_removal(gunStayTime);
}

// ---------------------------------------------------------------- plain death

void CharacterDamage::Die() {
    play_die_sound();
    if (vt::EnemyAI* ai = AIComponent.get()) vt::retire_enemy(*ai, vt::EnemyRetirement::Standing);
    // Without a template the death ends here: the object remains, and arrows stuck in it stay
    // attached.
    if (deadReplacement.empty()) return;

    // Arrows are children of this object and would be destroyed with it, so they are cut loose
    // first and made to fall as solid, usable items. This has already happened if making the body
    // then fails.
    for (vt::ArrowObject* arrow : object().get_components_in_children<vt::ArrowObject>(true)) {
        arrow->object().set_parent(nullptr, true);
        if (vt::Rigidbody* b = arrow->body()) b->set_kinematic(false);
        if (vt::BoxCollider* box = arrow->collider()) box->is_trigger = false;
        arrow->object().set_tag("Usable");
        arrow->falling = true;
    }

    vt::Object* body =
        world().instantiate(deadReplacement.name, transform().position(), transform().rotation());
    if (!body) {
        vt::component_error(*this, "deadReplacement \"", deadReplacement.name,
                      "\" could not be made; the enemy stays where it fell");
        return;
    }
    dead = body->handle();
    // From here on the removal component is the new body's, so that hand_over_body_removal acts on
    // what stays in the scene and not on the enemy about to go.
    RemoveBodyComponent = vt::Handle<vt::RemoveBody>(body->get_component<vt::RemoveBody>());
    // The pose is copied before the push, so the body starts from the stance the enemy died in.
    CopyTransformsRecurse(object(), *body);
    if (vt::Collider* capsule = player_capsule())
        for (vt::Collider* c : body->get_components_in_children<vt::Collider>(true)) vt::ignore_collision(*c, *capsule);
    push_dead_body(*body);
    hand_over_body_removal();

    vt::Object* gone = &object();
    if (notParent) {
        if (vt::Object* parent = object().parent()) gone = parent;
        else vt::component_error(*this, "notParent is set but ", object().path(), " has no parent; it goes itself");
    }
    // Comes last, because the steps above still read this object's transform and fields.
    world().destroy(gone);
}

// Repeats the last hit as a sphere cast and pushes the rigid body it strikes. When that gives no
// push, an explosion pushes every part away from the blast, and other hits push only the part
// named "Chest".
void CharacterDamage::push_dead_body(vt::Object& body) {
    // The new body's colliders count for queries at once.
    vt::RaycastHit hit;
    if (vt::PhysicsWorld::of(world()).sphere_cast(attackerPos2, kDeathCastRadius, attackDir2, kDeathCastRange, raymask, hit)) {
        vt::Rigidbody* struck = hit.rigidbody.get();
        if (struck && attackDir2.x != 0) {
            struck->add_impulse(attackDir2 * kDeadBodyPush);
            return;
        }
    }
    const vt::Vec3 here = transform().position();
    for (vt::Rigidbody* b : body.get_components_in_children<vt::Rigidbody>(true)) {
        if (explosionCheck) {
            const vt::Vec3 dir = (here - (attackerPos2 + kBlastBelow)).normalized();
            b->add_impulse(dir * vt::Random::get().range(4.5f, 7.5f));
        } else if (b->object().name() == "Chest") {
            // The direction runs from the attacker to the enemy, not along attackDir2: an attacker
            // 4 units away along x gives an impulse of 10 along x.
            b->add_impulse((here - attackerPos2).normalized() * kDeadBodyPush);
        }
    }
}

// The parent is posed before its children, because moving it carries them along; each matched
// child then gets its own world pose.
void CharacterDamage::CopyTransformsRecurse(vt::Object& src, vt::Object& dst) {
    dst.transform().set_position(src.transform().position());
    dst.transform().set_rotation(src.transform().rotation());
    for (std::size_t i = 0; i < dst.child_count(); ++i) {
        vt::Object* child = dst.child(i);
        if (!child) continue;
        vt::Object* namesake = nullptr;
        // The search stops at the first match, so among source children sharing a name the
        // earliest one is used.
        for (std::size_t j = 0; j < src.child_count() && !namesake; ++j) {
            vt::Object* s = src.child(j);
            if (s && s->name() == child->name()) namesake = s;
        }
        // A child without a namesake is not entered, so its whole subtree simply moves with its
        // parent.
        if (namesake) CopyTransformsRecurse(*namesake, *child);
    }
}

// ---------------------------------------------------------------- shared steps

void CharacterDamage::play_die_sound() {
    // An empty dieSound means a silent death.
    if (!dieSound.empty()) vt::play_sound_at(world(), dieSound, transform().position(), 1, 1, 1, 3, 500);
}

// Used by both deaths: a ragdoll passes the enemy's own removal component, a plain death the one
// on the new body. Without such a component the body stays.
void CharacterDamage::hand_over_body_removal() {
    vt::RemoveBody* removal = RemoveBodyComponent.get();
    if (!removal) return;
    if (removeBody) {
        removal->set_enabled(true);
        removal->stay_time = bodyStayTime;
    } else {
        removal->set_enabled(false);
    }
}

// Built anew on each call, leaving out colliders that are gone. Without an AI the list is empty,
// and the loops that switch off collisions do nothing.
std::vector<vt::Collider*> CharacterDamage::limb_colliders() const {
    std::vector<vt::Collider*> out;
    if (vt::EnemyAI* ai = AIComponent.get())
        for (auto& h : ai->limb_colliders)
            if (vt::Collider* c = h.get()) out.push_back(c);
    return out;
}

// Asks the enemy's AI for the player's walker first and the kit player second. The result may be
// null, which callers have to check.
vt::Collider* CharacterDamage::player_capsule() const {
    vt::Walker* walker = nullptr;
    if (vt::EnemyAI* ai = AIComponent.get()) walker = ai->player_walker();
    if (!walker)
        if (vt::KitPlayer* p = vt::KitPlayer::instance()) walker = p->player_walker();
    return walker ? walker->capsule_collider() : nullptr;
}
