/*
 * Spawns one enemy for each way of retiring and checks what retire_enemy leaves behind. Both ways
 * take the enemy out of the registry and its spawner; they differ in whether its components keep
 * running.
 */
#include <gtest/gtest.h>

#include "platform/engine/render.h"
#include "platform/kit/animator.h"
#include "platform/kit/enemy_ai.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/enemy_registry.h"
#include "platform/kit/enemy_retire.h"
#include "platform/kit/enemy_spawner.h"
#include "platform/kit/nav_agent.h"
#include "tests/platform/kit/kit_fixture.h"

namespace vt::test {
namespace {

using EnemyRetireTest = KitTest;

TEST_F(EnemyRetireTest, LeavesRegistryAndSpawnerAndStandsOrGoesLimp) {
    auto* registry = world().create_object("Registry")->add_component<EnemyRegistry>();
    auto* spawner = world().create_object("Spawn")->add_component<EnemySpawner>();
    spawner->enemy_template = {"Enemy"};
    for (EnemyRetirement how : {EnemyRetirement::Standing, EnemyRetirement::Ragdoll}) {
        const bool limp = how == EnemyRetirement::Ragdoll;
        SCOPED_TRACE(limp ? "ragdoll" : "standing");
        EnemyAI* ai = spawner->spawn();
        ASSERT_TRUE(ai && ai->nav_agent && ai->animator && ai->attack);
        // Gives the agent somewhere to go, so that the cleared destination below is the work of
        // retire_enemy.
        ai->nav_agent->set_destination({0, 0, -10});
        retire_enemy(*ai, how);
        EXPECT_FALSE(registry->contains(*ai));
        EXPECT_FALSE(spawner->contains(*ai));
        if (!limp) {
            EXPECT_FALSE(ai->nav_agent->has_destination);  // stopped where it stands
        }
        // A standing enemy keeps its AI, agent, animator and attack enabled; a limp one has all
        // four switched off.
        EXPECT_EQ(ai->enabled(), !limp);
        EXPECT_EQ(ai->nav_agent->enabled(), !limp);
        EXPECT_EQ(ai->animator->enabled(), !limp);
        EXPECT_EQ(ai->attack->enabled(), !limp);
    }
}

}  // namespace
}  // namespace vt::test
