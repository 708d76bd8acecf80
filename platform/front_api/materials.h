#pragma once
// The surface materials the renderer draws with, and which one a scene object gets.
// GL-free: the texture generator and the scene walk use it, and tests read it.
#include <string_view>

namespace vt::front {

// Each material is one layer of the renderer's texture array, in this order.
enum class Material : int { Concrete, Sand, Dirt, Metal, Wood, Paint, Cloth, Skin, Foliage, Glow, Count };

constexpr int kMaterialCount = static_cast<int>(Material::Count);

// "concrete", "sand", "dirt", "metal", "wood", "paint", "cloth", "skin", "foliage",
// "glow"; anything else reads as `fallback`.
Material material_named(std::string_view name, Material fallback);

// The material of a level object, from words in its name ("Crate3" is wood, "WallNorth"
// painted, "Sandbags1" cloth ...); objects called "Floor" take the environment's
// `ground`. Unknown names are concrete.
Material material_for_object(std::string_view name, Material ground);

}  // namespace vt::front
