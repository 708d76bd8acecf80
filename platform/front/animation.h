#pragma once
// Poses of a skinned model: clips sampled and mixed per joint, a base layer that
// cross-fades when the AI's state changes and a one-shot layer (a shot's kick, a hit's
// flinch) laid over it, then joint matrices for the GPU. GL-free; allocates nothing
// once its buffers have grown to the skeleton.
#include <array>
#include <span>

#include "platform/front/model_asset.h"

namespace vt::front {

struct JointPose {
    Vec3 t;
    Quat r;
};

constexpr int kMaxPoseJoints = kMaxSkinJoints;
using PoseBuffer = std::array<JointPose, kMaxPoseJoints>;

// The clip at `time` seconds (wrapped when it loops, held at its end otherwise).
void sample_clip(const Clip& clip, std::size_t joints, float time, std::span<JointPose> out);
// a = a mixed toward b by w (0: a, 1: b).
void mix_poses(std::span<JointPose> a, std::span<const JointPose> b, float w);
// Joint matrices, parents first: in the model's space, or in the space `base` places
// the model in (an affine matrix: the figure's place and size in the world).
void joint_globals(const Skeleton& s, std::span<const JointPose> pose, std::span<Mat4> out, const Mat4& base = Mat4{});

class Animation {
public:
    static constexpr float kFade = 0.2f;  // seconds a state change takes to blend

    // Starts `clip` on the base layer at `now` (seconds), fading from what played; a clip
    // already playing goes on.
    void play(int clip, double now, float fade = kFade);
    // Lays a one-shot clip over the base from `now`, for its length.
    void overlay(int clip, double now, float weight = 1);
    int current() const { return base_; }
    // The pose at `now` into `out` (the skeleton's size).
    void pose(const ModelAsset& m, double now, std::span<JointPose> out) const;

private:
    int base_ = -1, prev_ = -1, shot_ = -1;
    double base_at_ = 0, prev_at_ = 0, fade_at_ = 0, shot_at_ = 0;
    float fade_ = kFade, shot_weight_ = 1;
};

}  // namespace vt::front
