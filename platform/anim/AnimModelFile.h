#pragma once
// Models as written in assets/models/<name>.json (the generator in tools/ writes the hand models):
//
//   {"Bones": [{"Name": "Hand", "Role": "RightHand", "Position": [0, 0, 0], "Rotation": [0, 0, 0, 1]},
//              {"Name": "Index1", "Parent": "Hand", "Role": "RightIndexProximal", "Position": [...]}],
//    "Mesh": {"Vertices": [x, y, z, ...], "Normals": [x, y, z, ...], "Triangles": [a, b, c, ...],
//             "Influences": 1, "Joints": [bone, ...], "Weights": [w, ...]},
//    "Clips": [{"Name": "Fist", "Length": 0, "Loop": false,
//               "Curves": [{"Bone": "Index1", "Rotation": [t, x, y, z, w, ...],
//                           "Position": [t, x, y, z, ...], "Scale": [t, x, y, z, ...]}]}],
//    "Controller": {"Parameters": [{"Name": "Flex", "Type": "Float", "Default": 0}],
//                   "Layers": [{"Name": "Base", "Weight": 1, "Blending": "Override", "Mask": ["Index1"],
//                               "StateParameter": "Pose", "FadeDuration": 0.1,
//                               "States": [{"Name": "Free", "Value": 0, "BlendParameter": "Flex",
//                                           "Blend": [{"Clip": "Open", "Threshold": 0}, ...]},
//                                          {"Name": "Rock", "Value": 4, "Clip": "Rock"}]}]}}
//
// Bones list parents before children; rotations are quaternions (x, y, z, w); "Influences" (1 to 4)
// is the number of joints and weights per vertex ("Weights" may be left out with one influence).
// Every member but "Bones" is optional. A bad file is a FieldError naming the file and the member.

#include "platform/anim/AnimModel.h"
#include "platform/json/JsonNode.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class ResourceStore;

class AnimModelFile {
public:
    // The model `j` describes; `file` names it in errors.
    static std::shared_ptr<AnimModel> Read(const JsonNode& j, const std::string& file);
    static std::shared_ptr<AnimModel> Load(const std::filesystem::path& file);
    // The shared model assets/models/<name>.json of a resource store.
    static std::shared_ptr<const AnimModel> Get(ResourceStore& resources, std::string_view name);
};

} // namespace eng
