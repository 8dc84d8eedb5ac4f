/*
 * Builds the shared AnimModel for a name. Get asks the resource store's cache and, when the model
 * has to be made, takes the parsed asset from ModelFile, lets FromModel choose the skeleton and
 * mesh, and adds the optional JSON side file through a ModelReader. The reader turns the bone,
 * clip and parameter names of that file into indexes and pointers, so it can only run on a model
 * that already has its skeleton and clips. Any name or value it can't use ends the load with a
 * FieldError.
 */
#include "platform/anim/AnimModelFile.h"

#include "platform/reflect/ReadContext.h"
#include "platform/anim/ModelFile.h"
#include "platform/reflect/ResourceStore.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// Reads one file, prefixing every error with the file and the member being read.
class ModelReader {
public:
    explicit ModelReader(std::string file) : file_(std::move(file)) {}

    // Adds what `j` says to `model`, whose skeleton, mesh and clips came from its glTF file.
    void Read(const JsonNode& j, AnimModel& model) {
        if (!j.IsObject()) Fail("", "a model's side file holds one object");
        model_ = &model;
        for (const std::string& key : j.Keys()) {
            // Keys are checked before anything is changed, so a misspelt "Role" is an error and
            // not a setting that silently has no effect.
            if (key != "Roles" && key != "Loop" && key != "Controller") Fail(key, "unknown key (Roles, Loop, Controller)");
        }
        if (!j["Roles"].IsMissing()) ReadRoles(j["Roles"]);
        for (const JsonNode& name : OptionalArray(j["Loop"], "Loop")) {
            // The model holds its clips as pointers to const, so the flag is set through a cast on
            // the clip object itself, not on a copy.
            auto clip = std::const_pointer_cast<AnimationClip>(ClipByName(name, "Loop"));
            clip->Loop = true;
        }
        if (!j["Controller"].IsMissing()) ReadController(j["Controller"]);
    }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& reason) const {
        throw FieldError(file_ + (where.empty() ? "" : ": " + where) + ": " + reason);
    }

    // A missing member reads as an empty list, so the callers' loops simply don't run. A member
    // that is there but isn't a list is an error.
    std::vector<JsonNode> OptionalArray(const JsonNode& j, const std::string& where) const {
        if (j.IsMissing()) return {};
        if (!j.IsArray()) Fail(where, "expected a list");
        return j.AsArray();
    }

    float Number(const JsonNode& j, const std::string& where, float fallback) const {
        if (j.IsMissing()) return fallback;
        // Only a missing member takes the fallback. One that is present must be a finite number,
        // so text in its place is refused and not read as the default.
        const double value = j.AsNumber(std::numeric_limits<double>::quiet_NaN());
        if (!j.IsNumber() || !std::isfinite(value)) Fail(where, "expected a number");
        return static_cast<float>(value);
    }

    std::string String(const JsonNode& j, const std::string& where) const {
        if (!j.IsString()) Fail(where, "expected a string");
        return j.AsString();
    }

    int BoneIndex(const JsonNode& j, const std::string& where) const {
        const std::string name = String(j, where);
        const int index = model_->Skeleton.FindBone(name);
        if (index < 0) Fail(where, "no bone is named \"" + name + "\"");
        return index;
    }

    // Humanoid roles by bone name; the skeleton is made again with them, in the same bone order.
    void ReadRoles(const JsonNode& j) {
        if (!j.IsObject()) Fail("Roles", "expected {\"bone\": \"role\", ...}");
        std::vector<Bone> bones;
        // The bones are copied out in index order and added back in that order, so mesh weights,
        // clip curves and masks that hold bone indexes still fit the new skeleton.
        for (int b = 0; b < model_->Skeleton.GetBoneCount(); ++b) bones.push_back(model_->Skeleton.GetBone(b));
        for (const auto& [name, value] : j.Members()) {
            const int bone = BoneIndex(JsonNode::String(name), "Roles." + name);
            const std::string role = String(value, "Roles." + name);
            // The parsed role is stored first and tested on the next line: an empty one means the
            // name is not a known role.
            bones[static_cast<std::size_t>(bone)].Role = ParseHumanBodyBone(role);
            if (!bones[static_cast<std::size_t>(bone)].Role) Fail("Roles." + name, "unknown humanoid role \"" + role + "\"");
        }
        Skeleton skeleton;
        for (Bone& bone : bones) {
            // A bone the skeleton refuses is reported like every other fault, with the file and
            // the member in front.
            try {
                skeleton.AddBone(std::move(bone));
            } catch (const std::invalid_argument& e) {
                Fail("Roles", e.what());
            }
        }
        // The model gets the new skeleton only once every bone was accepted; a failure above
        // leaves the old one in place.
        model_->Skeleton = std::move(skeleton);
    }

    std::shared_ptr<const AnimationClip> ClipByName(const JsonNode& j, const std::string& where) const {
        const std::string name = String(j, where);
        auto clip = model_->FindClip(name);
        if (!clip) Fail(where, "no clip is named \"" + name + "\"");
        return clip;
    }

    // Takes the controller as an argument because it is still being built and isn't in the model
    // yet. The type must match too: a Float parameter "Flex" given as a StateParameter is refused
    // as not an Int parameter.
    int ParameterOf(const AnimatorController& c, const JsonNode& j, const std::string& where, AnimatorParameterType type) const {
        const std::string name = String(j, where);
        const int index = c.FindParameter(name);
        if (index < 0) Fail(where, "no parameter is named \"" + name + "\"");
        if (c.Parameters[static_cast<std::size_t>(index)].Type != type)
            Fail(where, "\"" + name + "\" is not " + (type == AnimatorParameterType::Float ? "a Float" : "an Int") + " parameter");
        return index;
    }

    AnimatorState ReadState(const AnimatorController& c, const JsonNode& j, const std::string& where) const {
        AnimatorState state;
        state.Name = String(j["Name"], where + ".Name");
        // The value passes through a float and loses its fraction: 4.7 becomes 4. Whole numbers
        // are exact up to 16777216.
        state.Value = static_cast<int>(Number(j["Value"], where + ".Value", 0.0f));
        state.Speed = Number(j["Speed"], where + ".Speed", 1.0f);
        // A Clip decides the matter: the state's BlendParameter and Blend are then not looked at.
        if (!j["Clip"].IsMissing()) {
            state.Clip = ClipByName(j["Clip"], where + ".Clip");
            return state;
        }
        // Without a Clip the BlendParameter must be there and name a Float parameter, even before
        // the list of clips is read.
        state.BlendParameter = ParameterOf(c, j["BlendParameter"], where + ".BlendParameter", AnimatorParameterType::Float);
        for (const JsonNode& e : OptionalArray(j["Blend"], where + ".Blend")) {
            const std::string at = where + ".Blend[" + std::to_string(state.Blend.size()) + "]";
            BlendEntry entry{ClipByName(e["Clip"], at + ".Clip"), Number(e["Threshold"], at + ".Threshold", 0.0f)};
            // Each threshold must be greater than the one before: 0, 0.5, 1 passes, while 0, 0.5,
            // 0.5 fails at Blend[2].
            if (!state.Blend.empty() && entry.Threshold <= state.Blend.back().Threshold)
                Fail(at + ".Threshold", "thresholds must rise");
            state.Blend.push_back(std::move(entry));
        }
        if (state.Blend.empty()) Fail(where, "a state needs a Clip or a Blend of clips");
        return state;
    }

    void ReadController(const JsonNode& j) {
        auto controller = std::make_shared<AnimatorController>();
        // Parameters come before layers because layers and states look them up by name in this
        // same controller.
        for (const JsonNode& p : OptionalArray(j["Parameters"], "Controller.Parameters")) {
            const std::string where = "Controller.Parameters[" + std::to_string(controller->Parameters.size()) + "]";
            AnimatorParameter parameter;
            parameter.Name = String(p["Name"], where + ".Name");
            // The new parameter isn't in the list yet, so a hit can only be an earlier one of the
            // same name.
            if (controller->FindParameter(parameter.Name) >= 0) Fail(where, "two parameters are named \"" + parameter.Name + "\"");
            const std::string type = p["Type"].IsMissing() ? "Float" : String(p["Type"], where + ".Type");
            if (type != "Float" && type != "Int") Fail(where + ".Type", "expected Float or Int");
            parameter.Type = type == "Int" ? AnimatorParameterType::Int : AnimatorParameterType::Float;
            parameter.DefaultValue = Number(p["Default"], where + ".Default", 0.0f);
            controller->Parameters.push_back(std::move(parameter));
        }
        for (const JsonNode& l : OptionalArray(j["Layers"], "Controller.Layers")) {
            const std::string where = "Controller.Layers[" + std::to_string(controller->Layers.size()) + "]";
            AnimatorLayer layer;
            layer.Name = String(l["Name"], where + ".Name");
            layer.DefaultWeight = Number(l["Weight"], where + ".Weight", 1.0f);
            const std::string blending = l["Blending"].IsMissing() ? "Override" : String(l["Blending"], where + ".Blending");
            if (blending != "Override" && blending != "Additive") Fail(where + ".Blending", "expected Override or Additive");
            layer.Blending = blending == "Additive" ? AnimatorLayerBlending::Additive : AnimatorLayerBlending::Override;
            // A missing or empty Mask leaves the list empty, which stands for every bone, not for
            // none.
            for (const JsonNode& bone : OptionalArray(l["Mask"], where + ".Mask")) layer.Mask.push_back(BoneIndex(bone, where + ".Mask"));
            if (!l["StateParameter"].IsMissing())
                layer.StateParameter = ParameterOf(*controller, l["StateParameter"], where + ".StateParameter", AnimatorParameterType::Int);
            layer.FadeDuration = Number(l["FadeDuration"], where + ".FadeDuration", 0.0f);
            for (const JsonNode& s : OptionalArray(l["States"], where + ".States"))
                layer.States.push_back(ReadState(*controller, s, where + ".States[" + std::to_string(layer.States.size()) + "]"));
            if (layer.States.empty()) Fail(where + ".States", "a layer needs at least one state");
            controller->Layers.push_back(std::move(layer));
        }
        // Set last, so the model never holds a controller that was only partly read.
        model_->Controller = std::move(controller);
    }

    std::string file_;
    // Set by Read before any helper runs; the helpers use it without a test. The reader doesn't
    // own the model.
    AnimModel* model_ = nullptr;
};

} // namespace

// The first node, in node order, that has both a skin and a mesh decides the model; later skinned
// meshes are not used. Without such a node, the asset's node model is returned.
std::shared_ptr<AnimModel> AnimModelFile::FromModel(const ModelAsset& asset) {
    for (const ModelNode& node : asset.Nodes) {
        if (node.Skin >= 0 && node.Mesh >= 0) return asset.MakeSkinModel(node.Skin, node.Mesh);
    }
    return asset.MakeNodeModel();
}

void AnimModelFile::ReadSideFile(const JsonNode& j, const std::string& file, AnimModel& model) { ModelReader(file).Read(j, model); }

std::shared_ptr<const AnimModel> AnimModelFile::Get(ResourceStore& resources, std::string_view name) {
    // The prefix is part of the cache key, which keeps this entry apart from one stored under the
    // bare name.
    const std::string key = "animated model/" + std::string(name);
    return resources.GetCached<AnimModel>(key, [&resources, name] {
        std::shared_ptr<AnimModel> model = FromModel(*ModelFile::Get(resources, name));
        const std::filesystem::path side = resources.GetRoot() / "models" / (std::string(name) + ".json");
        // No side file is a normal case: the model then has just what its glTF file gave.
        if (std::filesystem::is_regular_file(side)) ReadSideFile(ResourceStore::ReadAssetJson(side), side.string(), *model);
        return model;
    });
}

} // namespace eng
