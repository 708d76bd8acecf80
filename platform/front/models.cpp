/*
 * Builds procedural guns and humanoid figures as flat lists of coloured, textured primitive
 * shapes, and chooses a gun's kind from its name and stats, its title or its length. The builders
 * append to the caller's vector and never clear it, so several models can share one list. A gun is
 * laid out from fixed numbers per kind in gun space, and its end piece is placed by the same
 * muzzle table that callers read. A figure is computed afresh from a style and a pose on each
 * call, by chaining joint matrices from the feet outwards; nothing is kept between calls.
 */
#include "platform/front/models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace vt::front {

namespace {

// Base tones that the gun tables scale with shade, so changing one shifts each tone derived from
// it as well.
constexpr Color kGunMetal{0.11f, 0.11f, 0.12f, 1};
constexpr Color kBlade{0.7f, 0.72f, 0.75f, 1};

// Rotation about x in degrees, positive tipping +y toward -z (the scene's convention);
// so -90 turns a hanging limb to point forward.
Quat rx(float deg) { return Quat::angle_axis(deg, {1, 0, 0}); }
Quat rz(float deg) { return Quat::angle_axis(deg, {0, 0, 1}); }

// Size becomes the scale of the part's matrix, so for a box it is the full extent along each axis,
// not half of it. The braces fill Part by position and must follow its declaration order.
void add(std::vector<Part>& out, Shape s, const Vec3& at, const Vec3& size, const Color& c, Material m,
         const Quat& q = Quat{}, float glow = 0) {
    out.push_back({s, trs(at, q, size), c, m, glow});
}

// A cylinder along +z centred at `at`.
void tube(std::vector<Part>& out, const Vec3& at, float radius, float length, const Color& c) {
    // The length goes into y because the cylinder stands along y until the turn lays it along z;
    // scaling happens before rotation.
    add(out, Shape::Cylinder, at, {radius * 2, length, radius * 2}, c, Material::Metal, rx(90));
}

// Only the colour channels are scaled and alpha is kept. Factors above 1 lighten, and nothing is
// clamped: gun metal at 1.6 gives 0.176, 0.176, 0.192.
Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return out;
}

}  // namespace

// Words in the name are tried first, then the numbers, and the first match wins, so the order of
// the tests is part of the rule. With no telling name, damage 45, rate 0.25 and range 200 pass
// every earlier test and give Heavy; the same gun with damage 35 ends as Rifle.
GunKind gun_kind_for(std::string_view name, float damage, float fire_rate, float range) {
    const std::string n = lower(name);
    // These are substring searches, so the word may sit anywhere in the name, and a name holding
    // both "pistol" and "sniper" is a Pistol.
    if (n.find("knife") != std::string::npos) return GunKind::Knife;
    if (n.find("pistol") != std::string::npos) return GunKind::Pistol;
    if (n.find("shotgun") != std::string::npos) return GunKind::Shotgun;
    if (n.find("sniper") != std::string::npos) return GunKind::Sniper;
    if (range < 5) return GunKind::Knife;
    // This has to come before the Shotgun test, which accepts the same fire rates without looking
    // at range.
    if (fire_rate >= 0.6f && range >= 300) return GunKind::Sniper;
    if (fire_rate >= 0.6f) return GunKind::Shotgun;
    // Range is tested before the fast fire rate, so a gun with range 100 and rate 0.05 is a
    // Pistol, not an Smg.
    if (range <= 130) return GunKind::Pistol;
    if (fire_rate < 0.1f) return GunKind::Smg;
    if (damage >= 40 && fire_rate >= 0.2f) return GunKind::Heavy;
    return GunKind::Rifle;
}

// Splits the lowered title into runs of letters and digits and compares each run, left to right,
// with the table. "VX-9 SIDEARM" yields "vx", "9" and "sidearm", and the third gives Pistol.
GunKind gun_kind_for_title(std::string_view title) {
    // Entries are compared for equality with a whole word and no key repeats, so their order has
    // no effect. Keys must be lower case, because the title is lowered before the search.
    static constexpr std::pair<std::string_view, GunKind> kWords[] = {
        {"knife", GunKind::Knife},     {"pistol", GunKind::Pistol}, {"sidearm", GunKind::Pistol},
        {"smg", GunKind::Smg},         {"shotgun", GunKind::Shotgun}, {"12", GunKind::Shotgun},
        {"sniper", GunKind::Sniper},   {"sr", GunKind::Sniper},     {"lmg", GunKind::Heavy},
        {"mg", GunKind::Heavy},        {"ar", GunKind::Rifle},      {"rifle", GunKind::Rifle}};
    // The words below are views into this string, so it has to outlive the loop.
    const std::string t = lower(title);
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && !std::isalnum(static_cast<unsigned char>(t[i]))) ++i;
        // If only separators were left, the word starts at the end of the title and is empty; it
        // equals no key and the outer loop then stops.
        std::size_t end = i;
        while (end < t.size() && std::isalnum(static_cast<unsigned char>(t[end]))) ++end;
        const std::string_view word = std::string_view(t).substr(i, end - i);
        // Equality is what makes keys as short as "ar" usable: "guard" contains it but does not
        // match.
        for (const auto& [w, kind] : kWords)
            if (word == w) return kind;
        i = end;
    }
    return GunKind::Rifle;
}

// Upper bounds are exclusive, so 0.3 is already an Smg and 0.75 a Heavy. Zero or negative lengths
// fall into Pistol, and Knife, Shotgun and Sniper are never returned.
GunKind gun_kind_for_length(float length) {
    if (length < 0.3f) return GunKind::Pistol;
    if (length < 0.55f) return GunKind::Smg;
    if (length < 0.75f) return GunKind::Rifle;
    return GunKind::Heavy;
}

Vec3 gun_muzzle(GunKind kind) {
    switch (kind) {
        case GunKind::Knife: return {0, 0.005f, 0.25f};
        case GunKind::Pistol: return {0, 0.055f, 0.16f};
        case GunKind::Smg: return {0, 0.045f, 0.36f};
        case GunKind::Rifle: return {0, 0.045f, 0.74f};
        case GunKind::Shotgun: return {0, 0.05f, 0.66f};
        case GunKind::Sniper: return {0, 0.045f, 0.86f};
        case GunKind::Heavy: return {0, 0.05f, 0.8f};
    }
    // Reached only by a value that is none of the enumerators; it puts the muzzle at the grip.
    return {};
}

float flash_length(GunKind kind) {
    switch (kind) {
        case GunKind::Knife: return 0;
        case GunKind::Pistol: return 0.7f;
        case GunKind::Smg: return 0.75f;  // suppressed
        case GunKind::Shotgun: return 1.35f;
        case GunKind::Sniper:
        case GunKind::Heavy: return 1.2f;
        // The rifle is the unit the other factors are measured against, so it leaves the switch
        // for the 1 below.
        case GunKind::Rifle: break;
    }
    return 1;
}

// Appends one gun, with overlapping parts so that no gaps show at the joints. Each kind ends in
// break to receive the shared muzzle piece, except the knife, which returns early because it has
// no bore.
void gun_parts(GunKind kind, const Color& accent, std::vector<Part>& out) {
    const Color dark = kGunMetal, mid = shade(kGunMetal, 1.6f);
    // The closing piece is 0.02 long and centred 0.01 behind this point, so it ends exactly at the
    // muzzle. On the Smg it spans 0.34 to 0.36 and covers the last centimetre beyond the tube,
    // which stops at 0.35.
    const Vec3 tip = gun_muzzle(kind);
    switch (kind) {
        case GunKind::Knife:
            tube(out, {0, 0, 0}, 0.014f, 0.11f, accent);
            add(out, Shape::Box, {0, 0, 0.06f}, {0.07f, 0.014f, 0.012f}, mid, Material::Metal);
            add(out, Shape::Box, {0, 0.006f, 0.15f}, {0.004f, 0.032f, 0.17f}, kBlade, Material::Metal);
            // The blade box ends at z 0.235, where this shorter piece is centred; its tilt breaks
            // the square end into a point.
            add(out, Shape::Box, {0, 0.012f, 0.235f}, {0.004f, 0.018f, 0.03f}, kBlade, Material::Metal, rx(-25));
            return;
        case GunKind::Pistol:
            add(out, Shape::Box, {0, 0.055f, 0.05f}, {0.03f, 0.035f, 0.2f}, mid, Material::Metal);
            add(out, Shape::Box, {0, 0.024f, 0.035f}, {0.027f, 0.03f, 0.16f}, dark, Material::Metal);
            add(out, Shape::Box, {0, -0.04f, -0.02f}, {0.028f, 0.11f, 0.045f}, accent, Material::Cloth, rx(-15));
            add(out, Shape::Box, {0, 0.0f, 0.03f}, {0.008f, 0.025f, 0.05f}, dark, Material::Metal);
            // The upper box ends at z 0.15 and this tube at 0.1625, so a little over a centimetre
            // of barrel shows.
            tube(out, {0, 0.055f, 0.15f}, 0.008f, 0.025f, dark);
            break;
        case GunKind::Smg:
            add(out, Shape::Box, {0, 0.04f, 0.08f}, {0.045f, 0.07f, 0.28f}, dark, Material::Metal);
            tube(out, {0, 0.045f, 0.28f}, 0.012f, 0.14f, mid);
            add(out, Shape::Box, {0, -0.035f, -0.01f}, {0.03f, 0.1f, 0.04f}, accent, Material::Cloth, rx(-12));
            add(out, Shape::Box, {0, -0.07f, 0.13f}, {0.028f, 0.16f, 0.035f}, dark, Material::Metal);
            add(out, Shape::Box, {0, 0.04f, -0.13f}, {0.02f, 0.02f, 0.14f}, mid, Material::Metal);
            add(out, Shape::Box, {0, 0.0f, -0.2f}, {0.03f, 0.08f, 0.02f}, mid, Material::Metal);
            break;
        case GunKind::Rifle:
            add(out, Shape::Box, {0, 0.04f, 0.1f}, {0.05f, 0.08f, 0.38f}, dark, Material::Metal);
            // Starts at z 0.28, one centimetre inside the box before it, which ends at 0.29. It is
            // also slightly wider, so their side faces do not coincide.
            add(out, Shape::Box, {0, 0.04f, 0.4f}, {0.056f, 0.062f, 0.24f}, accent, Material::Cloth);
            tube(out, {0, 0.045f, 0.62f}, 0.01f, 0.24f, dark);
            add(out, Shape::Box, {0, 0.02f, -0.2f}, {0.045f, 0.1f, 0.24f}, accent, Material::Wood, rx(-4));
            add(out, Shape::Box, {0, -0.045f, -0.02f}, {0.032f, 0.1f, 0.042f}, dark, Material::Cloth, rx(-15));
            add(out, Shape::Box, {0, -0.075f, 0.16f}, {0.032f, 0.16f, 0.06f}, dark, Material::Metal, rx(12));
            add(out, Shape::Box, {0, 0.095f, 0.12f}, {0.022f, 0.03f, 0.2f}, mid, Material::Metal);
            add(out, Shape::Box, {0, 0.09f, 0.52f}, {0.01f, 0.04f, 0.01f}, dark, Material::Metal);
            break;
        case GunKind::Shotgun:
            // The two tubes lie 0.037 apart in height while their radii add up to 0.032, which
            // leaves a 5 mm gap between them in the silhouette.
            tube(out, {0, 0.055f, 0.36f}, 0.018f, 0.6f, dark);
            tube(out, {0, 0.018f, 0.3f}, 0.014f, 0.5f, mid);
            add(out, Shape::Box, {0, 0.018f, 0.38f}, {0.05f, 0.048f, 0.17f}, accent, Material::Wood);
            add(out, Shape::Box, {0, 0.04f, 0.0f}, {0.05f, 0.085f, 0.2f}, mid, Material::Metal);
            add(out, Shape::Box, {0, -0.01f, -0.24f}, {0.045f, 0.11f, 0.32f}, accent, Material::Wood, rx(-8));
            add(out, Shape::Box, {0, -0.03f, -0.04f}, {0.03f, 0.06f, 0.04f}, dark, Material::Metal);
            break;
        case GunKind::Sniper:
            add(out, Shape::Box, {0, 0.04f, 0.1f}, {0.05f, 0.07f, 0.36f}, dark, Material::Metal);
            tube(out, {0, 0.045f, 0.58f}, 0.011f, 0.56f, dark);
            tube(out, {0, 0.115f, 0.12f}, 0.024f, 0.3f, dark);
            // The tube above ends at z 0.27. This disc is 0.004 thick and centred at 0.271, so it
            // stands 3 mm proud and its face does not fight with the tube's end for the same
            // depth.
            add(out, Shape::Cylinder, {0, 0.115f, 0.271f}, {0.04f, 0.004f, 0.04f}, {0.35f, 0.6f, 0.9f, 1}, Material::Glow, rx(90), 1.2f);
            add(out, Shape::Box, {0, 0.07f, 0.12f}, {0.02f, 0.04f, 0.04f}, dark, Material::Metal);
            add(out, Shape::Box, {0, 0.02f, -0.22f}, {0.05f, 0.13f, 0.3f}, accent, Material::Wood, rx(-4));
            add(out, Shape::Box, {0, 0.085f, -0.2f}, {0.046f, 0.03f, 0.14f}, accent, Material::Wood);
            add(out, Shape::Box, {0, -0.05f, 0.12f}, {0.03f, 0.08f, 0.07f}, dark, Material::Metal);
            // The two legs have mirrored positions and opposite angles; change both together to
            // keep the model symmetric.
            add(out, Shape::Box, {-0.03f, -0.06f, 0.56f}, {0.01f, 0.16f, 0.01f}, mid, Material::Metal, rz(20));
            add(out, Shape::Box, {0.03f, -0.06f, 0.56f}, {0.01f, 0.16f, 0.01f}, mid, Material::Metal, rz(-20));
            break;
        case GunKind::Heavy:
            add(out, Shape::Box, {0, 0.045f, 0.12f}, {0.07f, 0.1f, 0.42f}, dark, Material::Metal);
            tube(out, {0, 0.05f, 0.5f}, 0.028f, 0.3f, mid);
            tube(out, {0, 0.05f, 0.7f}, 0.015f, 0.2f, dark);
            // Deliberately off centre: it spans x 0.015 to 0.095 while the body reaches only
            // 0.035, so it juts out on one side.
            add(out, Shape::Box, {0.055f, -0.02f, 0.12f}, {0.08f, 0.11f, 0.12f}, accent, Material::Metal);
            add(out, Shape::Box, {0, 0.13f, 0.16f}, {0.02f, 0.05f, 0.16f}, mid, Material::Metal);
            add(out, Shape::Box, {0, 0.03f, -0.22f}, {0.055f, 0.12f, 0.26f}, accent, Material::Cloth);
            add(out, Shape::Box, {0, -0.05f, -0.02f}, {0.034f, 0.1f, 0.045f}, dark, Material::Cloth, rx(-15));
            add(out, Shape::Box, {-0.035f, -0.07f, 0.62f}, {0.012f, 0.18f, 0.012f}, mid, Material::Metal, rz(25));
            add(out, Shape::Box, {0.035f, -0.07f, 0.62f}, {0.012f, 0.18f, 0.012f}, mid, Material::Metal, rz(-25));
            break;
    }
    // A dark crown at the muzzle reads as a bore from the side.
    add(out, Shape::Cylinder, tip - Vec3{0, 0, 0.01f}, {0.026f, 0.02f, 0.026f}, shade(dark, 0.5f), Material::Metal, rx(90));
}

// Lengths are written for a height of 1.95 and multiplied by s. Bulk widens the legs, the torso
// and the arm spacing, but not the arms' thickness or the head. Joint matrices carry only rotation
// and translation; scale goes into a part's own matrix, since it would otherwise stretch
// everything attached further out.
void figure_parts(const FigureStyle& st, const Pose& pose, std::vector<Part>& out) {
    const float s = st.height / 1.95f, w = st.bulk;
    const float t = pose.time;
    const bool walking = pose.action == Pose::Action::Walk;
    const bool aiming = pose.action == Pose::Action::Aim;
    // Runs between -1 and 1 at 1.6 cycles a second, one full stride each 0.625 s. Outside Walk it
    // is zero, which stills the legs without further tests.
    const float step = walking ? std::sin(t * 2 * kPi * 1.6f) : 0.0f;
    const float breathe = std::sin(t * 2.1f) * 0.01f;

    // The whole body: a fall onto the back for a death without a ragdoll, a flinch
    // for a hit, a kick for a shot.
    Quat body{};
    // Turns the whole figure about its feet: death 0.5 gives 42 degrees, and values above 1 hold
    // at 84. Under a ragdoll the body's own transform does the turning, so adding this would tilt
    // it twice.
    if (pose.action == Pose::Action::Dead && !pose.ragdoll) body = rx(std::min(1.0f, pose.death) * 84);
    // Hit and recoil push one way and walking the other: a full hit while walking gives 14 - 4 =
    // 10 degrees. It is applied at the hips, so the legs stay planted.
    const float lean = 14 * pose.hit + 5 * pose.recoil + (walking ? 4.0f : 0.0f) * -1;
    const Quat torso_q = rx(lean);
    Mat4 root = trs({0, 0, 0}, body, {1, 1, 1});

    // Adds a box hanging from the pivot and returns the frame at its far end, already turned, for
    // the next joint to build on. The box's size stays out of the returned matrix, so a forearm
    // follows the upper arm's rotation but not its thickness.
    auto limb = [&](const Mat4& base, const Vec3& pivot, const Quat& q, float length, float thick, float depth,
                    const Color& c, Material m) {
        Mat4 at = base * trs(pivot, q, {1, 1, 1});
        out.push_back({Shape::Box, at * trs({0, -length * 0.5f, 0}, Quat{}, {thick, length, depth}), c, m, 0});
        return at * translate({0, -length, 0});
    };

    // Legs from the hips, with boots.
    const float hip = 0.95f * s;
    const Color boots{0.12f, 0.1f, 0.08f, 1};
    for (int side = -1; side <= 1; side += 2) {
        // The side factor sends the legs opposite ways, up to 30 degrees each. A ragdoll gets a
        // fixed spread of 6 degrees instead.
        float swing = (pose.ragdoll ? 6.0f * static_cast<float>(side) : 30.0f * step * static_cast<float>(side));
        Mat4 knee = limb(root, {0.11f * s * w * static_cast<float>(side), hip, 0}, rx(swing), 0.47f * s, 0.15f * s * w,
                         0.17f * s, st.trousers, Material::Cloth);
        // Only the leg with the negative swing bends its knee. With step -0.5 the +1 leg swings
        // -15 degrees and bends 17.5, while the other swings 15 and stays straight.
        float bend = walking ? std::max(0.0f, -step * static_cast<float>(side)) * 35 : 0.0f;
        Mat4 ankle = limb(knee, {0, 0, 0}, rx(bend), 0.44f * s, 0.13f * s * w, 0.15f * s, st.trousers, Material::Cloth);
        // With a straight leg at s = 1 the ankle is at 0.95 - 0.47 - 0.44 = 0.04; the boot is
        // centred 0.02 above that and 0.09 tall, so its sole lies at 0.015.
        out.push_back({Shape::Box, ankle * trs({0, 0.02f * s, 0.04f * s}, Quat{}, {0.13f * s * w, 0.09f * s, 0.27f * s}),
                       boots, Material::Cloth, 0});
    }

    // Torso from the hips up: belt, jacket, vest, shoulders.
    Mat4 chest = root * trs({0, hip, 0}, torso_q, {1, 1, 1});
    out.push_back({Shape::Box, chest * trs({0, 0.03f * s, 0}, Quat{}, {0.38f * s * w, 0.08f * s, 0.23f * s}), boots,
                   Material::Cloth, 0});
    // Breathing stretches the height by at most one percent, about 5.6 mm at s = 1, over a cycle
    // of roughly three seconds.
    out.push_back({Shape::Box, chest * trs({0, 0.3f * s, 0}, Quat{}, {0.4f * s * w, 0.56f * s * (1 + breathe), 0.24f * s}),
                   st.uniform, Material::Cloth, 0});
    if (st.vest) {
        const Color vest = shade(st.uniform, 0.62f);
        // Wider and deeper than the jacket, 0.44 by 0.3 against 0.4 by 0.24, so the jacket's faces
        // stay hidden inside and do not flicker through.
        out.push_back({Shape::Box, chest * trs({0, 0.34f * s, 0}, Quat{}, {0.44f * s * w, 0.38f * s, 0.3f * s}), vest,
                       Material::Cloth, 0});
        for (int i = -1; i <= 1; ++i)  // magazine pouches
            out.push_back({Shape::Box, chest * trs({0.1f * s * static_cast<float>(i), 0.26f * s, 0.16f * s}, Quat{},
                                                   {0.08f * s, 0.11f * s, 0.05f * s}),
                           shade(vest, 0.85f), Material::Cloth, 0});
    }
    const float shoulder = 0.55f * s;

    // Arms: hanging at rest, raised to the gun while aiming, swinging while walking.
    for (int side = -1; side <= 1; side += 2) {
        const float fs = static_cast<float>(side);
        float upper = 0, fore = 0, splay = 4 * fs;
        // Aiming is tested first, so a figure that aims keeps its arms on the gun even with
        // ragdoll set.
        if (aiming) {
            upper = side > 0 ? -70.0f : -82.0f;
            fore = side > 0 ? -25.0f : -10.0f;
            splay = side > 0 ? 6.0f : -32.0f;
            upper -= 10 * pose.recoil;
        } else if (pose.ragdoll || pose.action == Pose::Action::Dead) {
            // The forearm angle keeps its initial zero here, which leaves the elbows straight.
            upper = -20;
            splay = 35 * fs;
        } else {
            upper = -30.0f + (walking ? 8.0f * step * fs : 0.0f);
            fore = -45.0f;
            splay = side > 0 ? 8.0f : -20.0f;
        }
        // The raise is applied first and the splay second, about the forward axis. On a hanging
        // arm splay spreads it sideways; on one raised close to forward it mostly rolls the arm,
        // which changes the plane the elbow bends in.
        Quat q = rz(splay) * rx(upper);
        Mat4 elbow = limb(chest, {0.26f * s * w * fs, shoulder, 0}, q, 0.3f * s, 0.12f * s, 0.12f * s, st.uniform,
                          Material::Cloth);
        Mat4 wrist = limb(elbow, {0, 0, 0}, rx(fore), 0.28f * s, 0.1f * s, 0.1f * s, st.uniform, Material::Cloth);
        out.push_back({Shape::Sphere, wrist * trs({0, -0.03f * s, 0}, Quat{}, {0.09f * s, 0.1f * s, 0.09f * s}), st.skin,
                       Material::Skin, 0});
    }

    // Neck, head and what is on it; the head jerks back on a hit.
    Mat4 head = chest * trs({0, 0.77f * s, 0}, rx(-10 * pose.hit + (pose.ragdoll ? 25.0f : 0.0f)), {1, 1, 1});
    // The neck hangs from the chest, not the head, so it stays put when the head tilts. It reaches
    // 0.69 and the head starts at 0.64, an overlap that hides the joint.
    out.push_back({Shape::Cylinder, chest * trs({0, 0.64f * s, 0}, Quat{}, {0.11f * s, 0.1f * s, 0.11f * s}), st.skin,
                   Material::Skin, 0});
    out.push_back({Shape::Sphere, head * trs({0, 0, 0}, Quat{}, {0.22f * s, 0.26f * s, 0.24f * s}), st.skin, Material::Skin, 0});
    out.push_back({Shape::Box, head * trs({0, 0.02f * s, 0.115f * s}, Quat{}, {0.15f * s, 0.025f * s, 0.01f * s}),
                   {0.1f, 0.08f, 0.07f, 1}, Material::Skin, 0});  // brows and eyes in shadow
    // Headgear is placed in the head's frame and follows its tilt. The helmet's ellipsoid is
    // larger than the skull, 0.27 against 0.22 wide, and its top is at 0.17 against 0.13, so no
    // skin shows through the crown.
    switch (st.headgear) {
        case Headgear::Helmet:
            out.push_back({Shape::Sphere, head * trs({0, 0.06f * s, -0.005f * s}, Quat{}, {0.27f * s, 0.22f * s, 0.29f * s}),
                           st.headgear_color, Material::Cloth, 0});
            out.push_back({Shape::Cylinder, head * trs({0, 0.045f * s, 0}, Quat{}, {0.29f * s, 0.02f * s, 0.31f * s}),
                           shade(st.headgear_color, 0.8f), Material::Cloth, 0});
            break;
        case Headgear::Cap:
            out.push_back({Shape::Sphere, head * trs({0, 0.07f * s, 0}, Quat{}, {0.235f * s, 0.17f * s, 0.25f * s}),
                           st.headgear_color, Material::Cloth, 0});
            out.push_back({Shape::Box, head * trs({0, 0.06f * s, 0.14f * s}, rx(-8), {0.18f * s, 0.015f * s, 0.09f * s}),
                           st.headgear_color, Material::Cloth, 0});
            break;
        case Headgear::None: break;
    }
}

}  // namespace vt::front
