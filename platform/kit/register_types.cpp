#include "platform/kit/register_types.h"

#include "platform/engine/reflect.h"

namespace vt {

// Every VT_COMPONENT of this module; a type left out is unknown to scene files.
void register_kit_types() {
    VT_REGISTER(Animator);
    VT_REGISTER(ArrowObject);
    VT_REGISTER(EnemyAI);
    VT_REGISTER(EnemyAttack);
    VT_REGISTER(EnemyRegistry);
    VT_REGISTER(EnemySpawner);
    VT_REGISTER(KitPlayer);
    VT_REGISTER(LimbHit);
    VT_REGISTER(MouseLook);
    VT_REGISTER(NavAgent);
    VT_REGISTER(PlayerWeapons);
    VT_REGISTER(Ragdoll);
    VT_REGISTER(RemoveBody);
    VT_REGISTER(Walker);
    VT_REGISTER(WeaponBehavior);
    VT_REGISTER(WeaponPickup);
}

}  // namespace vt
