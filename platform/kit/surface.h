#pragma once
// What a thing sounds like when stepped on or shot: the families of the footstep and
// impact clips, from the same words in an object's name that choose its look (a
// "Crate" is wood, a "Container" metal, the "Floor" the environment's ground).
#include <string_view>

namespace vt {

class Object;
class World;

enum class Surface { Concrete, Sand, Metal, Wood, Flesh };

// "concrete", "sand", "metal", "wood", "flesh".
std::string_view surface_name(Surface s);
// Enemy limbs ("Flesh" tag) are flesh; the rest by name and the active environment's ground.
Surface surface_of(World& w, const Object& o);

}  // namespace vt
