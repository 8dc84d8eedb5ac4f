/*
 * Plays a model's controller on the bones under an object. Each LateUpdate runs Evaluate, which
 * binds the model if needed, starts from the bind pose, lets the layers change it in order, writes
 * the result to the bone transforms and then applies IK on top. Parameters, weights and layer
 * states are kept in lists that match the controller's by index. Setters bind first, so they also
 * work before Awake; the const getters cannot, and check list sizes instead.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimFields.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The bones of each limb goal, upper to end, and the hint that bends it.
struct LimbChain {
    HumanBodyBones Upper, Middle, End;
};

// RunIKPass uses the same index for this table, the goals and the hints, so the rows must keep the
// order of the goals.
constexpr std::array<LimbChain, AvatarIKGoalCount> Limbs{{
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
}};

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("Model", &Animator::Model).Field("Speed", &Animator::Speed);
}

void Animator::Awake() { Bind(); }

void Animator::LateUpdate() { Evaluate(GetClock().DeltaTime); }

void Animator::Bind() {
    // Assigning another model makes the next call rebuild everything, which also returns
    // parameters and layer weights to their defaults.
    if (bound_ == Model && !bones_.empty()) return;
    bound_ = Model;
    layers_.clear();
    parameters_.clear();
    weights_.clear();
    bones_.clear();
    if (!Model) return;
    bones_ = Model->Skeleton.Bind(GetTransform());
    bindPose_ = Model->Skeleton.GetBindPose();
    // Bones whose scale no clip animates keep the scale of their own transform, because WritePose
    // skips them.
    scaleAnimated_.assign(bindPose_.size(), false);
    if (!Model->Controller) return;
    for (const auto& clip : Model->Clips) {
        for (const BoneCurve& curve : clip->Curves) {
            if (!curve.Scale.empty()) scaleAnimated_[static_cast<std::size_t>(curve.Bone)] = true;
        }
    }
    // Both parameter types share one float list, so a default of 2.7 for an Int is stored as 2.
    for (const AnimatorParameter& p : Model->Controller->Parameters)
        parameters_.push_back(p.Type == AnimatorParameterType::Int ? std::trunc(p.DefaultValue) : p.DefaultValue);
    for (const AnimatorLayer& layer : Model->Controller->Layers) weights_.push_back(std::clamp(layer.DefaultWeight, 0.0f, 1.0f));
    layers_.resize(weights_.size());
}

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    if (HasController()) {
        const int index = Model->Controller->FindParameter(name);
        if (index >= 0 && Model->Controller->Parameters[static_cast<std::size_t>(index)].Type == type) return index;
    }
    // Each missing name is logged once per animator, as setters may be called every frame.
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("Animator on " + GetGameObject().GetName() + " has no " +
                     (type == AnimatorParameterType::Float ? "float" : "integer") + " parameter \"" + std::string(name) + "\"");
    }
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    Bind();
    const int index = ParameterIndex(name, AnimatorParameterType::Float);
    // A value that is not finite is ignored and the former one stays.
    if (index >= 0 && std::isfinite(value)) parameters_[static_cast<std::size_t>(index)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int index = HasController() ? Model->Controller->FindParameter(name) : -1;
    // After a model change and before the next bind, the index can belong to the new controller
    // while the values are still the old ones, hence the size check.
    return index >= 0 && static_cast<std::size_t>(index) < parameters_.size() ? parameters_[static_cast<std::size_t>(index)] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    Bind();
    const int index = ParameterIndex(name, AnimatorParameterType::Int);
    if (index >= 0) parameters_[static_cast<std::size_t>(index)] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < GetLayerCount() ? weights_[static_cast<std::size_t>(layer)] : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    Bind();
    if (layer >= 0 && layer < GetLayerCount() && std::isfinite(weight)) weights_[static_cast<std::size_t>(layer)] = std::clamp(weight, 0.0f, 1.0f);
}

std::string_view Animator::GetCurrentStateName(int layer) const {
    if (!HasController() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const int state = layers_[static_cast<std::size_t>(layer)].State;
    // No state has been chosen until the layer is first evaluated.
    if (state < 0) return {};
    return Model->Controller->Layers[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(state)].Name;
}

Transform* Animator::GetBoneTransform(HumanBodyBones role) const {
    if (!Model || role == HumanBodyBones::LastBone) return nullptr;
    return GetBone(Model->Skeleton.FindBone(role));
}

Transform* Animator::GetBone(int index) const {
    return index >= 0 && index < GetBoneCount() ? bones_[static_cast<std::size_t>(index)].Get() : nullptr;
}

int Animator::ChooseState(const AnimatorLayer& layer) const {
    // The first state is the default, both without a state parameter and when no state has the
    // parameter's value.
    if (layer.StateParameter < 0) return 0;
    const int value = static_cast<int>(parameters_[static_cast<std::size_t>(layer.StateParameter)]);
    for (std::size_t i = 0; i < layer.States.size(); ++i) {
        if (layer.States[i].Value == value) return static_cast<int>(i);
    }
    return 0;
}

// The pose is input as well as output: channels the clip has no keys for keep what the caller put
// there.
void Animator::SampleState(const AnimatorState& state, float time, std::vector<BonePose>& pose) {
    if (state.Clip) {
        state.Clip->Sample(state.Clip->GetClipTime(time), pose);
        return;
    }
    const float value = parameters_[static_cast<std::size_t>(state.BlendParameter)];
    const std::vector<BlendEntry>& blend = state.Blend;
    auto upper = std::find_if(blend.begin(), blend.end(), [value](const BlendEntry& e) { return e.Threshold > value; });
    // Below the first threshold, or at or above the last, a single clip plays unblended.
    if (upper == blend.begin() || upper == blend.end()) {
        const AnimationClip& clip = upper == blend.begin() ? *blend.front().Clip : *blend.back().Clip;
        clip.Sample(clip.GetClipTime(time), pose);
        return;
    }
    const BlendEntry& lower = *(upper - 1);
    // With thresholds 0, 0.5 and 1 and a value of 0.6, the neighbours are 0.5 and 1, and t is 0.1
    // / 0.5 = 0.2.
    const float t = (value - lower.Threshold) / (upper->Threshold - lower.Threshold);
    // The copy is taken before the pose is changed, so both clips start from the same base and
    // channels without keys blend to the same value.
    scratch_ = pose;
    lower.Clip->Sample(lower.Clip->GetClipTime(time), pose);
    upper->Clip->Sample(upper->Clip->GetClipTime(time), scratch_);
    for (std::size_t b = 0; b < pose.size(); ++b) pose[b] = BonePose::Blend(pose[b], scratch_[b], t);
}

void Animator::EvaluateLayer(std::size_t index, float deltaTime) {
    const AnimatorLayer& layer = Model->Controller->Layers[index];
    LayerState& run = layers_[index];
    const int chosen = ChooseState(layer);
    if (chosen != run.State) {
        // A fade needs an earlier state and its last output. That output may itself be partway
        // through a fade, so an interrupted fade goes on from the pose last computed instead of
        // jumping.
        run.Fading = run.State >= 0 && layer.FadeDuration > 0.0f && run.Output.size() == pose_.size();
        if (run.Fading) run.FadeFrom = run.Output;
        run.FadeElapsed = 0.0f;
        run.State = chosen;
        run.Time = 0.0f;
    } else {
        // The animator's and the state's speed scale the clip time, while a fade runs on unscaled
        // time.
        run.Time += deltaTime * Speed * layer.States[static_cast<std::size_t>(chosen)].Speed;
        if (run.Fading) run.FadeElapsed += deltaTime;
    }

    const bool additive = layer.Blending == AnimatorLayerBlending::Additive;
    // An additive layer adds its difference from the bind pose, so it starts there and channels
    // without keys add nothing. An override layer starts from the layers below, so such channels
    // let them show through.
    run.Output = additive ? bindPose_ : pose_;
    SampleState(layer.States[static_cast<std::size_t>(chosen)], run.Time, run.Output);
    if (run.Fading) {
        // Fading is set only for a duration above zero, so the division holds. After 0.025 of 0.1
        // seconds, f is 0.25: a quarter new pose, the rest old.
        const float f = run.FadeElapsed / layer.FadeDuration;
        if (f >= 1.0f) {
            run.Fading = false;
        } else {
            for (std::size_t b = 0; b < pose_.size(); ++b) run.Output[b] = BonePose::Blend(run.FadeFrom[b], run.Output[b], f);
        }
    }

    // The first layer ignores its weight and applies fully.
    const float weight = index == 0 ? 1.0f : weights_[index];
    // The exit comes after time and fade have moved on, so a layer whose weight is raised later is
    // already in step.
    if (!(weight > 0.0f)) return;
    auto apply = [&](std::size_t b) {
        pose_[b] = additive ? BonePose::AddDifference(pose_[b], run.Output[b], bindPose_[b], weight)
                            : BonePose::Blend(pose_[b], run.Output[b], weight);
    };
    if (layer.Mask.empty()) {
        for (std::size_t b = 0; b < pose_.size(); ++b) apply(b);
    } else {
        for (int b : layer.Mask) apply(static_cast<std::size_t>(b));
    }
}

void Animator::Evaluate(float deltaTime) {
    Bind();
    if (bones_.empty()) return;
    // An unusable time step counts as zero: the pose is still computed, but no clip or fade
    // advances.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    // Starting afresh keeps additive layers from piling up from frame to frame.
    pose_ = bindPose_;
    if (HasController()) {
        for (std::size_t i = 0; i < layers_.size(); ++i) EvaluateLayer(i, deltaTime);
    }
    // IK works on the bone transforms, so the animated pose must be written first; the other order
    // would overwrite its result.
    WritePose();
    RunIKPass();
}

void Animator::WritePose() {
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        Transform* bone = bones_[b].Get();
        // A bone whose transform is gone is skipped, and the others still follow the pose.
        if (!bone) continue;
        bone->SetLocalPosition(pose_[b].Position);
        bone->SetLocalRotation(pose_[b].Rotation);
        if (scaleAnimated_[b]) bone->SetLocalScale(pose_[b].Scale);
    }
}

void Animator::RunIKPass() {
    // Handlers run before the goals are read, so a goal they set takes effect in this same pass.
    OnAnimatorIK.Invoke(*this);
    for (std::size_t g = 0; g < goals_.size(); ++g) {
        const IKSolver::Goal& goal = goals_[g];
        if (!(goal.PositionWeight > 0.0f) && !(goal.RotationWeight > 0.0f)) continue;
        Transform* upper = GetBoneTransform(Limbs[g].Upper);
        Transform* middle = GetBoneTransform(Limbs[g].Middle);
        Transform* end = GetBoneTransform(Limbs[g].End);
        // A limb is solved when the skeleton has all three of its roles; otherwise it keeps the
        // animated pose.
        if (!upper || !middle || !end) continue;
        const Hint& hint = hints_[g];
        // A hint position that is not finite is passed on as no hint.
        IKSolver::SolveTwoBone(*upper, *middle, *end, goal, IsFinite(hint.Position) ? std::optional(hint.Position) : std::nullopt, hint.Weight);
    }
    if (lookAtWeight_ > 0.0f && IsFinite(lookAtPosition_)) {
        if (Transform* head = GetBoneTransform(HumanBodyBones::Head)) IKSolver::LookAt(*head, lookAtPosition_, lookAtWeight_);
    }
}

} // namespace eng
