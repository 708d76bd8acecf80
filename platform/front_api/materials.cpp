/*
 * Maps text to surface materials in two ways: an exact name such as "sand" through kNames, or
 * words inside an object's name through kRules. Both compare without regard to case by lowering
 * only the left-hand text, so the words in the tables must themselves be lower case. Neither
 * lookup keeps state or fails: the first falls back to the caller's choice, the second to
 * concrete.
 */
#include "platform/front_api/materials.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vt::front {

namespace {

// Indexed by the enum's value: material_named() casts the index found here straight back to a
// Material, so the order must match the enum exactly.
constexpr std::array<std::string_view, kMaterialCount> kNames{"concrete", "sand",  "dirt",    "metal", "wood",
                                                              "paint",    "cloth", "skin",    "foliage", "glow"};

// In a rule, Count is no surface: it marks words that yield the caller's ground.
struct Rule {
    std::string_view word;  // lower case
    Material material;
};

// First match wins, so the longer, more specific words come first ("lowwall" before
// "wall", "sandbag" before "sand").
constexpr Rule kRules[] = {
    {"floor", Material::Count},  // the environment's ground
    {"ground", Material::Count},
    {"sandbag", Material::Cloth},  {"tarp", Material::Cloth},     {"tent", Material::Cloth},
    {"lowwall", Material::Concrete}, {"barrier", Material::Concrete}, {"pillar", Material::Concrete},
    {"column", Material::Concrete}, {"basin", Material::Concrete},   {"ceiling", Material::Concrete},
    {"step", Material::Concrete},   {"kerb", Material::Concrete},
    {"crate", Material::Wood},      {"cart", Material::Wood},        {"shelf", Material::Wood},
    {"trunk", Material::Wood},      {"plank", Material::Wood},       {"pallet", Material::Wood},
    {"fence", Material::Wood},      {"post", Material::Wood},        {"beam", Material::Wood},
    {"table", Material::Wood},      {"bench", Material::Wood},
    {"barrel", Material::Metal},    {"forklift", Material::Metal},   {"generator", Material::Metal},
    {"gate", Material::Metal},      {"pipe", Material::Metal},       {"door", Material::Metal},
    {"container", Material::Metal}, {"ammo", Material::Metal},       {"locker", Material::Metal},
    {"roof", Material::Metal},      {"rail", Material::Metal},       {"tank", Material::Metal},
    {"crown", Material::Foliage},   {"bush", Material::Foliage},     {"hedge", Material::Foliage},
    {"leaves", Material::Foliage},  {"grass", Material::Foliage},
    {"lamp", Material::Glow},       {"water", Material::Paint},
    {"wall", Material::Paint},      {"divider", Material::Paint},    {"corridor", Material::Paint},
    {"building", Material::Paint},  {"house", Material::Paint},      {"tower", Material::Paint},
    {"sand", Material::Sand},       {"dirt", Material::Dirt},        {"mound", Material::Dirt},
    {"rock", Material::Concrete},
};

// Compared without a lowered copy of the name: the draw list asks for every object of
// the level in every frame.
bool same_letter(char a, char lower_b) { return std::tolower(static_cast<unsigned char>(a)) == lower_b; }

// The sizes are compared first because std::equal, given only the start of the second range, would
// read past a shorter word.
bool equals_ignoring_case(std::string_view s, std::string_view lower_word) {
    return s.size() == lower_word.size() && std::equal(s.begin(), s.end(), lower_word.begin(), same_letter);
}

bool contains_ignoring_case(std::string_view s, std::string_view lower_word) {
    return std::search(s.begin(), s.end(), lower_word.begin(), lower_word.end(), same_letter) != s.end();
}

}  // namespace

// The whole name must match: "Sand" gives Sand, but "sandy" gives the fallback.
Material material_named(std::string_view name, Material fallback) {
    for (int i = 0; i < kMaterialCount; ++i)
        if (equals_ignoring_case(name, kNames[static_cast<std::size_t>(i)])) return static_cast<Material>(i);
    return fallback;
}

// Table order decides between several matches: "LowWall2" contains both "lowwall" and "wall", and
// the earlier rule makes it concrete rather than paint.
Material material_for_object(std::string_view name, Material ground) {
    for (const Rule& r : kRules)
        if (contains_ignoring_case(name, r.word)) return r.material == Material::Count ? ground : r.material;
    return Material::Concrete;
}

}  // namespace vt::front
