#pragma once
// Animated models by name, for the Model settings of Animator and SkinnedMeshRenderer: the model
// file assets/models/<name>.glb (or .gltf, see ModelFile) gives the skeleton, the skinned mesh and
// the clips (its first skinned mesh with that skin's joints and the nodes above them; a file without
// a skin gives every node as a bone and no mesh). What glTF has no place for sits beside it in
// assets/models/<name>.json, which is optional:
//
//   {"Roles": {"Hand": "RightHand", "Index1": "RightIndexProximal", ...},
//    "Loop": ["Idle"],
//    "Controller": {"Parameters": [{"Name": "Flex", "Type": "Float", "Default": 0}],
//                   "Layers": [{"Name": "Base", "Weight": 1, "Blending": "Override", "Mask": ["Index1"],
//                               "StateParameter": "Pose", "FadeDuration": 0.1,
//                               "States": [{"Name": "Free", "Value": 0, "BlendParameter": "Flex",
//                                           "Blend": [{"Clip": "Open", "Threshold": 0}, ...]},
//                                          {"Name": "Rock", "Value": 4, "Clip": "Rock"}]}]}}
//
// "Roles" gives bones their humanoid roles, "Loop" names the clips that loop, "Controller" is what an
// Animator plays. A bad side file is a FieldError naming the file and the member.

#include "platform/anim/AnimModel.h"
#include "platform/anim/ModelAsset.h"
#include "platform/json/JsonNode.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class ResourceStore;

class AnimModelFile {
public:
    // The shared animated model `name` of a resource store.
    static std::shared_ptr<const AnimModel> Get(ResourceStore& resources, std::string_view name);
    // The animated model of a model file, before its side file is read.
    static std::shared_ptr<AnimModel> FromModel(const ModelAsset& asset);
    // Adds a side file's roles, looping clips and controller to `model`; `file` names it in errors.
    static void ReadSideFile(const JsonNode& j, const std::string& file, AnimModel& model);
};

} // namespace eng
