#include <gtest/gtest.h>

#include <string>

#include "platform/kit/ragdoll.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_world.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

class RagdollTest : public KitTest {};

// The shared humanoid skeleton: each bone's parent and head in the rest pose (1.8 m,
// facing +z, arms hanging), as the figures' models are made.
struct Bone {
    const char* name;
    const char* parent;
    Vec3 head;
};
const Bone kSkeleton[] = {
    {"hips", nullptr, {0, 0.95f, 0}},          {"spine", "hips", {0, 1.07f, 0}},
    {"chest", "spine", {0, 1.27f, 0}},         {"neck", "chest", {0, 1.5f, 0}},
    {"head", "neck", {0, 1.58f, 0}},           {"upper_arm.L", "chest", {0.19f, 1.45f, 0}},
    {"forearm.L", "upper_arm.L", {0.2f, 1.16f, 0}}, {"hand.L", "forearm.L", {0.21f, 0.9f, 0}},
    {"upper_arm.R", "chest", {-0.19f, 1.45f, 0}}, {"forearm.R", "upper_arm.R", {-0.2f, 1.16f, 0}},
    {"hand.R", "forearm.R", {-0.21f, 0.9f, 0}}, {"thigh.L", "hips", {0.1f, 0.93f, 0}},
    {"shin.L", "thigh.L", {0.1f, 0.5f, 0}},     {"foot.L", "shin.L", {0.1f, 0.08f, 0}},
    {"thigh.R", "hips", {-0.1f, 0.93f, 0}},     {"shin.R", "thigh.R", {-0.1f, 0.5f, 0}},
    {"foot.R", "shin.R", {-0.1f, 0.08f, 0}},
};

// The object standing for `bone`: a part directly under the figure, or a carried bone
// under its part.
Object* bone_object(Object& figure, const std::string& bone) {
    if (Object* o = figure.find_child(bone)) return o;
    for (std::size_t i = 0; i < figure.child_count(); ++i)
        if (Object* o = figure.child(i)->find_child(bone)) return o;
    return nullptr;
}

TEST_F(RagdollTest, PartsStandWhereTheSkeletonsBonesAreAndHangFromTheirParents) {
    Object* figure = world().create_object("Figure");
    figure->transform().set_position({3, 0, -2});
    auto* rag = figure->add_component<Ragdoll>();
    int parts = 0;
    for (const Bone& b : kSkeleton) {
        SCOPED_TRACE(b.name);
        Object* o = bone_object(*figure, b.name);
        ASSERT_TRUE(o) << "no object for the bone";
        Vec3 head = o->transform().position() - Vec3{3, 0, -2};
        auto* body = o->get_component<Rigidbody>();
        if (!body) {
            EXPECT_LT(distance(head, b.head), 1e-4f) << "a carried bone stands at its head";
            continue;
        }
        ++parts;
        EXPECT_TRUE(body->is_kinematic);
        EXPECT_EQ(o->tag(), "Flesh");
        EXPECT_TRUE(o->get_component<LimbHit>());
        Vec3 offset;
        ASSERT_TRUE(rag->bone_head(b.name, offset));
        // The part's bone head, except the chest's and head's: those parts also carry the
        // spine and the neck, and their joints sit at those bones' heads.
        Vec3 want = b.head;
        if (std::string(b.name) == "chest") want = kSkeleton[1].head;
        if (std::string(b.name) == "head") want = kSkeleton[3].head;
        EXPECT_LT(distance(head + offset, want), 1e-4f);
        auto* joint = o->get_component<CharacterJoint>();
        if (!b.parent) {
            EXPECT_FALSE(joint);
            continue;
        }
        ASSERT_TRUE(joint) << "a part hangs from its parent part";
        EXPECT_GT(joint->swing_limit, 0);
        EXPECT_GT(joint->twist_limit, 0);
        // Its parent part: the parent bone's part, or the part that carries it.
        std::string parent = b.parent;
        if (parent == "spine") parent = "hips";
        if (parent == "neck") parent = "chest";
        ASSERT_TRUE(joint->connected_body.get());
        EXPECT_EQ(joint->connected_body->object().name(), parent);
    }
    EXPECT_EQ(parts, Ragdoll::kParts);
    Vec3 unused;
    EXPECT_FALSE(rag->bone_head("hand.L", unused)) << "no part of its own";
}

TEST_F(RagdollTest, ABiggerFigureScalesItsPartsAndItsMass) {
    // The parts are made when the component is created: here with its fields set first,
    // as a template sets them.
    Object* tall = world().create_object("Tall");
    tall->set_active(false);
    auto* r = tall->add_component<Ragdoll>();
    r->height = 2.0f;
    r->girth = 1.3f;
    r->mass = 90;
    tall->set_active(true);
    Vec3 head = tall->find_child("head")->transform().position();
    EXPECT_NEAR(head.y, 1.66f * 2.0f / 1.8f, 1e-4f);
    EXPECT_NEAR(tall->find_child("upper_arm.L")->transform().position().x, 0.195f * 2.0f / 1.8f * 1.3f, 1e-4f);
    float total = 0;
    for (const auto* b : tall->get_components_in_children<Rigidbody>(true))
        if (&b->object() != tall) total += b->mass;
    EXPECT_NEAR(total, 90, 1e-3f);
}

// Living, the figure is one body to the physics (its parts ride on the figure's own);
// shots still meet each part. Let go, every part is a body of its own where it stood;
// made kinematic again, the parts are carried again.
TEST_F(RagdollTest, LivingPartsRideOneBodyAndTakeOverWhereTheyStandWhenLetGo) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Object* figure = world().create_object("Figure");
    figure->transform().set_position({0, 0, 3});
    auto* rag = figure->add_component<Ragdoll>();
    auto& physics = PhysicsWorld::of(world());
    world().run_frames(2);
    ASSERT_TRUE(rag->carrier());
    EXPECT_EQ(physics.collision_object_count(), 2) << "the floor and the figure";
    std::vector<Rigidbody*> parts;
    for (Rigidbody* b : figure->get_components_in_children<Rigidbody>(true))
        if (&b->object() != figure) parts.push_back(b);
    ASSERT_EQ(parts.size(), static_cast<std::size_t>(Ragdoll::kParts));
    // Walking carries the parts along: a ray meets the head where it is now.
    figure->transform().set_position({1, 0, 3});
    const Vec3 head = figure->find_child("head")->transform().position();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(head - Vec3{0, 0, 2}, {0, 0, 1}, 5, ~0, hit));
    EXPECT_EQ(hit.object.get(), figure->find_child("head"));
    EXPECT_EQ(hit.object->get_component<LimbHit>()->damage_multiplier, rag->head_damage_multiplier);
    world().run_frames(2);

    std::vector<Vec3> before;
    for (Rigidbody* b : parts) {
        before.push_back(b->object().transform().position());
        b->set_kinematic(false);
    }
    world().run_frames(1);
    EXPECT_FALSE(rag->carrier());
    EXPECT_EQ(physics.collision_object_count(), 1 + Ragdoll::kParts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(parts[i]->in_physics_world()) << parts[i]->object().name();
        EXPECT_LT(distance(parts[i]->object().transform().position(), before[i]), 0.05f) << parts[i]->object().name();
    }
    run_seconds(3);
    EXPECT_LT(figure->find_child("head")->transform().position().y, 0.6f) << "the let-go body falls";

    for (Rigidbody* b : parts) b->set_kinematic(true);
    world().run_frames(1);
    EXPECT_TRUE(rag->carrier());
    EXPECT_EQ(physics.collision_object_count(), 2);
}

}  // namespace
}  // namespace vt::test
