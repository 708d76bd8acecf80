#pragma once
// A humanoid's body parts, made from the shared skeleton (Y up, metres, facing +Z, feet
// at y=0, 1.8 m tall at scale 1) when the component is created. Each part is a child
// object named after the bone it stands for, with a collider, a rigid body and a limb
// hit (the head one registers head shots), so shots land on the drawn body and the
// renderer can pose a skinned mesh from the parts after death:
//   hips, chest (with the spine), head (with the neck), upper_arm.L/.R,
//   forearm.L/.R (with the hand), thigh.L/.R, shin.L/.R (with the foot).
// The bones without a part of their own (spine, neck, hand.*, foot.*) are empty
// objects under the part that carries them, standing at their bone's head. The figure
// stands with its arms down, as the art's rest pose does.
//
// Posing a skinned mesh: a part's object stands at the part's middle (its centre of
// mass), turned as its bone is at rest (not at all), so the bone's world pose is the
// part object's pose moved by bone_head(); a carried bone's object is its pose.
//
// Every part but the hips hangs from its parent part by a CharacterJoint with limits
// a body can take (a knee bends, a neck turns less than a shoulder), in force once the
// parts go limp (the physics step after they stop being kinematic). The parts are
// kinematic while `kinematic` (a living enemy: the game lets them go at death) and
// otherwise fall at once (a corpse template). A limp body settles instead of rocking:
// its parts carry drag, and Bullet puts the resting body to sleep.
//
// While the parts are kinematic they are carried: the figure's object gets a kinematic
// Rigidbody of its own (unless it has one) that makes all their colliders one moving
// body, and the parts' own bodies wait disabled. A crowd of living figures then costs
// the physics one body each instead of eleven; shots still meet each part's collider
// and its limb hit. The step after the parts are made non-kinematic (or one part is:
// the hips decide) their bodies take over where the parts stand and the carrier is
// switched off; made kinematic again, they are carried again.
//
// List the component before the enemy's other components: they gather the parts
// (limbs, rigid bodies) when they are created.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vt {

class Rigidbody;

class Ragdoll : public Component {
public:
    float height = 1.8f;         // world units, feet to crown: the skeleton scales to it
    float girth = 1;             // widths and depths scale by this (a Heavy is broader)
    float mass = 70;             // kg, shared among the parts as a body's weight is
    bool kinematic = true;       // the parts follow the object until let go
    int layer = -1;              // the parts' layer; < 0: the object's own
    std::string tag = "Flesh";   // the parts' tag (shots tell flesh by it); empty: none
    bool limbs = true;           // the parts take hits for the object (a corpse's do not)
    float drag = 0.3f;           // of each part, per second
    float angular_drag = 6;
    float sleep_speed = 1.6f;    // the parts' sleep thresholds (Rigidbody)
    float sleep_spin = 2.5f;
    // The limbs' hits.
    float damage_multiplier = 1;
    float head_damage_multiplier = 3;
    std::string head_shot_sound;  // empty: no head shots
    float head_kill_chance = 0;
    float head_bullet_time = 0.9f;
    // Drawn shapes for the parts (until a skinned model draws the figure); false: none.
    bool draw = true;
    Color cloth{0.42f, 0.45f, 0.3f, 1};
    Color skin{0.85f, 0.7f, 0.55f, 1};

    // The skeleton's bones, parents before children.
    static constexpr int kBones = 17;
    static const char* bone_name(int i);
    // The bones that have a part (a rigid body) of their own.
    static constexpr int kParts = 11;

    // The knees give way when the parts go limp: a standing body balanced on its feet
    // would otherwise take seconds to start falling. World units per second.
    float buckle = 1.6f;

    // Where the head of the bone of part `part` lies in that part's object (this
    // figure's size); false for a name that is no part.
    bool bone_head(const std::string& part, Vec3& local) const;

    void on_create() override;
    void on_physics_step() override;

    // The figure's own body while it carries the parts; null when the parts move alone.
    Rigidbody* carrier() const;

private:
    void build();
    void go_limp();
    void carry(bool on);
    Rigidbody* hips_body() const;
    bool built_ = false;
    bool limp_ = false;
    bool carried_ = false;
    Handle<Rigidbody> carrier_;
    Handle<Rigidbody> hips_;
};

}  // namespace vt
