#pragma once
// Plays a model's controller on the model's bones. At Awake (or at the first step or parameter set
// after Model changes) it finds or makes the bones below its object (see Skeleton::Bind). Each frame, in LateUpdate, it advances every layer, blends the
// layers' poses (the base layer always in full, the others by their weights), writes the result to
// the bones (positions and rotations of every bone; scales only where a clip animates them, so a
// component may shrink a bone), then runs the IK pass: OnAnimatorIK listeners set goals, and the
// goals with a weight move the limbs and turn the head.
//
//   animator.SetFloat("Flex", grip);
//   animator.SetInteger("Pose", 50);
//   animator.SetLayerWeight(2, pointAmount);
//   Transform* hand = animator.GetBoneTransform(HumanBodyBones::RightHand);

#include "platform/anim/AnimModel.h"
#include "platform/anim/AvatarIKGoal.h"
#include "platform/anim/IKSolver.h"
#include "platform/core/ListenerList.h"
#include "platform/scene/Component.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

template <class T> class TypeBuilder;

class Animator : public Component {
public:
    std::shared_ptr<const AnimModel> Model;
    float Speed = 1.0f;

    // Raised during the IK pass, after the pose is written and before the goals are applied.
    ListenerList<Animator&> OnAnimatorIK;

    void Awake() override;
    void LateUpdate() override;
    // One animation step of `deltaTime` seconds: layers, pose, IK pass.
    void Evaluate(float deltaTime);

    // The model has a controller to play.
    bool HasController() const { return Model && Model->Controller; }

    // Parameters by name. Setting one the controller lacks, or of the other type, changes nothing
    // and logs one warning per name; reading one reads 0.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    int GetLayerCount() const { return static_cast<int>(weights_.size()); }
    // Layer weights in 0..1; an index outside the layers changes nothing and reads 0. The base
    // layer (0) is always applied in full, whatever its weight reads.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // The name of the state a layer plays (empty before the first step or for a bad index).
    std::string_view GetCurrentStateName(int layer) const;

    // The bone of a humanoid role, or nullptr when the model has none.
    Transform* GetBoneTransform(HumanBodyBones role) const;
    // The bones in skeleton order (entries read null once a bone object is destroyed).
    Transform* GetBone(int index) const;
    int GetBoneCount() const { return static_cast<int>(bones_.size()); }

    // IK goals, in world space; they keep their values until set again.
    void SetIKPosition(AvatarIKGoal goal, Vec3 position) { Goal(goal).Position = position; }
    void SetIKRotation(AvatarIKGoal goal, Quat rotation) { Goal(goal).Rotation = rotation; }
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) { Goal(goal).PositionWeight = weight; }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) { Goal(goal).RotationWeight = weight; }
    const IKSolver::Goal& GetIKGoal(AvatarIKGoal goal) const { return goals_[static_cast<std::size_t>(goal)]; }
    void SetIKHintPosition(AvatarIKHint hint, Vec3 position) { hints_[static_cast<std::size_t>(hint)].Position = position; }
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight) { hints_[static_cast<std::size_t>(hint)].Weight = weight; }
    void SetLookAtPosition(Vec3 position) { lookAtPosition_ = position; }
    void SetLookAtWeight(float weight) { lookAtWeight_ = weight; }

    static void Reflect(TypeBuilder<Animator>& t);

private:
    struct Hint {
        Vec3 Position;
        float Weight = 0.0f;
    };
    struct LayerState {
        int State = -1;
        float Time = 0.0f;
        float FadeElapsed = 0.0f;
        bool Fading = false;
        std::vector<BonePose> FadeFrom;  // the layer's pose when the fade began
        std::vector<BonePose> Output;    // the layer's pose of the last step
    };

    void Bind();
    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    int ChooseState(const AnimatorLayer& layer) const;
    void SampleState(const AnimatorState& state, float time, std::vector<BonePose>& pose);
    void EvaluateLayer(std::size_t index, float deltaTime);
    void WritePose();
    void RunIKPass();
    IKSolver::Goal& Goal(AvatarIKGoal goal) { return goals_[static_cast<std::size_t>(goal)]; }

    std::shared_ptr<const AnimModel> bound_;  // the model the state below was built for
    std::vector<Ref<Transform>> bones_;
    std::vector<BonePose> bindPose_;
    std::vector<bool> scaleAnimated_;
    std::vector<float> parameters_;
    std::vector<float> weights_;
    std::vector<LayerState> layers_;
    std::vector<BonePose> pose_;
    std::vector<BonePose> scratch_;
    mutable std::vector<std::string> warned_;  // parameter names already reported
    std::array<IKSolver::Goal, AvatarIKGoalCount> goals_{};
    std::array<Hint, AvatarIKGoalCount> hints_{};
    Vec3 lookAtPosition_;
    float lookAtWeight_ = 0.0f;
};

} // namespace eng
