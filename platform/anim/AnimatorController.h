#pragma once
// What an animator plays: its parameters, and its layers in order, each with a weight, a blending
// mode, an optional bone mask and states. A state plays one clip, or blends clips by a float
// parameter (a blend of "Open" and "Fist" by "Flex"). A layer with a state parameter plays the state
// whose value equals that integer parameter (its first state when none does) and cross-fades over
// FadeDuration when the choice changes.

#include "platform/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AnimatorParameterType { Float, Int };

struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float DefaultValue = 0.0f;  // an Int parameter's default is its whole part
};

// One clip of a blend, played at full weight when the parameter equals Threshold.
struct BlendEntry {
    std::shared_ptr<const AnimationClip> Clip;
    float Threshold = 0.0f;
};

struct AnimatorState {
    std::string Name;
    int Value = 0;                 // the state parameter's value that chooses this state
    float Speed = 1.0f;
    std::shared_ptr<const AnimationClip> Clip;  // a single clip, or
    int BlendParameter = -1;       // a float parameter and the clips it blends, by rising threshold
    std::vector<BlendEntry> Blend;
};

// Override replaces the pose below by the layer's, by the layer's weight; Additive adds the layer's
// difference from the bind pose, scaled by the weight.
enum class AnimatorLayerBlending { Override, Additive };

struct AnimatorLayer {
    std::string Name;
    float DefaultWeight = 1.0f;
    AnimatorLayerBlending Blending = AnimatorLayerBlending::Override;
    std::vector<int> Mask;         // the bones the layer may change; empty: every bone
    int StateParameter = -1;       // an Int parameter choosing the state; -1: always the first state
    float FadeDuration = 0.0f;     // seconds of cross-fade when the state changes
    std::vector<AnimatorState> States;
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;
};

} // namespace eng
