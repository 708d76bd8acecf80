/*
 * Turns clips of per-joint keys into one pose per moment, then into joint matrices. Animation
 * holds just clip indices, start times and weights, so pose() can be asked for any time without
 * stepping: it samples the base clip, mixes in the clip being left, then the one-shot clip.
 * joint_globals afterwards chains the local poses down the skeleton.
 */
#include "platform/front/animation.h"

#include <algorithm>
#include <cmath>

namespace vt::front {

namespace {

Quat nlerp(const Quat& a, Quat b, float t) {
    // q and -q are the same rotation, so a negative dot product flips b to blend along the shorter
    // arc. With b equal to -a the result is a, not a sum that cancels out.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    // Neighbouring keys and blended layers are never opposite, so the sum is never near zero.
    const float inv = 1.0f / std::sqrt(std::max(1e-24f, q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w));
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// A start in the future counts as 0. For a 2 s clip asked 5 s after its start, a looping clip
// gives 1 and any other holds at 2.
float clip_time(const Clip& c, double since) {
    const auto t = static_cast<float>(std::max(0.0, since));
    if (c.loop && c.duration > 0) return std::fmod(t, c.duration);
    return std::min(t, c.duration);
}

}  // namespace

void sample_clip(const Clip& c, std::size_t joints, float time, std::span<JointPose> out) {
    // On this return out keeps what it held.
    if (c.frames <= 0 || out.size() < joints) return;
    // At 30 keys a second, 0.25 s gives f = 7.5: keys 7 and 8, half each. At the last key a equals
    // b and w is 0.
    const float f = std::clamp(time * c.rate, 0.0f, static_cast<float>(c.frames - 1));
    const auto a = static_cast<std::size_t>(f);
    const std::size_t b = std::min(a + 1, static_cast<std::size_t>(c.frames - 1));
    const float w = f - static_cast<float>(a);
    // Keys lie frame by frame, so joints must be the count the clip was stored with.
    const Quat* ra = &c.rot[a * joints];
    const Quat* rb = &c.rot[b * joints];
    const Vec3* pa = &c.pos[a * joints];
    const Vec3* pb = &c.pos[b * joints];
    if (w <= 0) {  // on a key (a held end, a clip of one frame): no blend
        for (std::size_t j = 0; j < joints; ++j) out[j] = {pa[j], ra[j]};
        return;
    }
    for (std::size_t j = 0; j < joints; ++j) out[j] = {pa[j] + (pb[j] - pa[j]) * w, nlerp(ra[j], rb[j], w)};
}

void mix_poses(std::span<JointPose> a, std::span<const JointPose> b, float w) {
    if (w <= 0) return;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t j = 0; j < n; ++j) a[j] = {a[j].t + (b[j].t - a[j].t) * w, nlerp(a[j].r, b[j].r, std::min(w, 1.0f))};
}

void joint_globals(const Skeleton& s, std::span<const JointPose> pose, std::span<Mat4> out, const Mat4& base) {
    const std::size_t n = std::min({s.size(), pose.size(), out.size()});
    // A child reads its parent's finished matrix from out, so parents must come first in the
    // skeleton.
    for (std::size_t j = 0; j < n; ++j) {
        const Mat4 local = trs(pose[j].t, pose[j].r, {1, 1, 1});
        const int p = s.parent[j];
        out[j] = affine_mul(p >= 0 ? out[static_cast<std::size_t>(p)] : base, local);
    }
}

void Animation::play(int clip, double now, float fade) {
    // Restarting the same clip here would make it jump back to its first key on repeated calls.
    if (clip == base_ || clip < 0) return;
    prev_ = base_;
    // The clip being left keeps its own start time, so it goes on moving while it fades.
    prev_at_ = base_at_;
    base_ = clip;
    base_at_ = now;
    fade_at_ = now;
    fade_ = prev_ < 0 ? 0.0f : fade;
}

void Animation::overlay(int clip, double now, float weight) {
    shot_ = clip;
    shot_at_ = now;
    shot_weight_ = weight;
}

void Animation::pose(const ModelAsset& m, double now, std::span<JointPose> out) const {
    const std::size_t n = m.skeleton.size();
    if (out.size() < n) return;
    auto valid = [&](int c) { return c >= 0 && c < static_cast<int>(m.clips.size()); };
    if (!valid(base_) || m.clips[static_cast<std::size_t>(base_)].frames <= 0)
        for (std::size_t j = 0; j < n; ++j) out[j] = {m.skeleton.rest_t[j], m.skeleton.rest_r[j]};
    else sample_clip(m.clips[static_cast<std::size_t>(base_)], n, clip_time(m.clips[static_cast<std::size_t>(base_)], now - base_at_), out);
    PoseBuffer other;
    const std::span<JointPose> tmp(other.data(), n);
    // The clip being left fades out over the blend time.
    const float into = fade_ > 0 ? static_cast<float>((now - fade_at_) / fade_) : 1.0f;
    if (valid(prev_) && into < 1) {
        const Clip& c = m.clips[static_cast<std::size_t>(prev_)];
        // At 0.05 s into a 0.2 s fade, into is 0.25 and the old clip weighs 0.75.
        sample_clip(c, n, clip_time(c, now - prev_at_), tmp);
        mix_poses(out, tmp, 1 - std::max(0.0f, into));
    }
    if (valid(shot_)) {
        const Clip& c = m.clips[static_cast<std::size_t>(shot_)];
        const auto t = static_cast<float>(now - shot_at_);
        // With a 0.3 s clip and weight 1, w is 0.5 at 0.02 s and again at 0.25 s.
        if (t >= 0 && t < c.duration) {
            // In fast, out over the last third, so the base takes over smoothly.
            const float w = std::min({1.0f, t / 0.04f, (c.duration - t) / std::max(1e-3f, c.duration / 3)}) * shot_weight_;
            if (w > 0) {
                sample_clip(c, n, t, tmp);
                mix_poses(out, tmp, w);
            }
        }
    }
}

}  // namespace vt::front
