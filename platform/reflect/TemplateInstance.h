#pragma once
// A scene or template object written as an instance of a template, so that a rig or a prop placed in
// many rooms is written once:
//
//     {"name": "Player", "template": "PlayerRig", "transform": {"position": [0, 0, -1]},
//      "overrides": {"CameraRig/CenterEyeAnchor/Camera.FieldOfView": 70, "OrvoPlayerController.Speed": 2},
//      "components": [...], "children": [...]}
//
// The instance is a copy of the template's objects (templates it places in turn included), named
// after the instance. Each override is addressed by OBJECT_PATH/COMPONENT.FIELD inside the template,
// with no object path for the template's root; its value is read as the field would be in a file.
// The instance's own "tag", "layer", "active" and "transform" keys replace the root's, and its
// "components" and "children" are added to the root after the template's.
//
// A model instance ({"name": "Pistol", "model": "Pistol", "overrides": {"Slide/Muzzle/transform.position": ...}})
// is the same with the objects of a model file (assets/models/<name>.glb or .gltf) in place of a
// template's: one object per node, named as the node, so overrides address nodes by their path.

#include "platform/reflect/ReadContext.h"

#include <string>
#include <utility>
#include <vector>

namespace eng {

class GameObject;
class Transform;

class TemplateInstance {
public:
    // Makes the instance described by `object` (which has a "template" key) as a child of `parent`
    // (nullptr: a root) and applies its overrides, then `extra` ones (address, value) given from
    // outside the file (the command line). `path` is the instance's object path, for errors. On
    // failure nothing of the instance is left in the scene.
    static GameObject& Create(const JsonNode& object, const std::string& name, Transform* parent, const std::string& path,
                              ReadContext& ctx, const std::vector<std::pair<std::string, JsonNode>>& extra = {});

private:
    // `source` names the template or model in errors (template "PlayerRig").
    static void ApplyOverride(GameObject& root, const std::string& source, const std::string& address,
                              const JsonNode& value, ReadContext& ctx);
};

} // namespace eng
