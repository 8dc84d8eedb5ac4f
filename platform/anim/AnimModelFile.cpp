/*
 * Turns a model's JSON into an AnimModel. Get asks the resource store for a model and supplies
 * Load as the loader; Load parses the file and passes the JSON to Read, which runs a ModelReader.
 * The reader takes bones, mesh, clips and controller in that order, because each part refers to
 * earlier ones: joints and curves to bones, controller states to clips. Names are resolved to
 * indices or pointers here, so playback does not look them up again. Any problem found by the
 * reader ends the load with an exception.
 */
#include "platform/anim/AnimModelFile.h"

#include "platform/reflect/ReadContext.h"
#include "platform/reflect/ResourceStore.h"

#include <cmath>
#include <limits>

namespace eng {

namespace {

// Reads one file, prefixing every error with the file and the member being read.
class ModelReader {
public:
    explicit ModelReader(std::string file) : file_(std::move(file)) {}

    std::shared_ptr<AnimModel> Read(const JsonNode& j) {
        if (!j.IsObject()) Fail("", "a model file holds one object");
        auto model = std::make_shared<AnimModel>();
        // The helpers reach the model through this pointer, so it must be set before the first of
        // them runs. It does not own the model; the shared pointer returned below does.
        model_ = model.get();
        ReadBones(j["Bones"]);
        if (!j["Mesh"].IsMissing()) ReadMesh(j["Mesh"]);
        for (const JsonNode& clip : OptionalArray(j["Clips"], "Clips")) ReadClip(clip);
        if (!j["Controller"].IsMissing()) ReadController(j["Controller"]);
        return model;
    }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& reason) const {
        // For file "a.json", the member "Mesh.Joints" gives "a.json: Mesh.Joints: a joint is not a
        // bone". An empty member name drops the middle part.
        throw FieldError(file_ + (where.empty() ? "" : ": " + where) + ": " + reason);
    }

    std::vector<JsonNode> OptionalArray(const JsonNode& j, const std::string& where) const {
        // A missing member counts as an empty list, so callers can loop over optional lists
        // without a check of their own.
        if (j.IsMissing()) return {};
        if (!j.IsArray()) Fail(where, "expected a list");
        return j.AsArray();
    }

    float Number(const JsonNode& j, const std::string& where, float fallback) const {
        if (j.IsMissing()) return fallback;
        // The NaN fallback makes a value that is not a number fail the finite test as well as the
        // type test.
        const double value = j.AsNumber(std::numeric_limits<double>::quiet_NaN());
        if (!j.IsNumber() || !std::isfinite(value)) Fail(where, "expected a number");
        return static_cast<float>(value);
    }

    std::string String(const JsonNode& j, const std::string& where) const {
        if (!j.IsString()) Fail(where, "expected a string");
        return j.AsString();
    }

    // A flat list of numbers whose length is a multiple of `stride`.
    std::vector<float> Numbers(const JsonNode& j, const std::string& where, std::size_t stride) const {
        std::vector<float> out;
        for (const JsonNode& n : OptionalArray(j, where)) out.push_back(Number(n, where, 0.0f));
        // Seven numbers with a stride of 3 leave one over and fail. An empty list passes, so
        // callers that need an exact count check the size themselves.
        if (out.size() % stride != 0) Fail(where, "expected groups of " + std::to_string(stride) + " numbers");
        return out;
    }

    Vec3 ReadVec3(const JsonNode& j, const std::string& where, Vec3 fallback) const {
        if (j.IsMissing()) return fallback;
        std::vector<float> v = Numbers(j, where, 3);
        // The stride test alone would let an empty list or six numbers through.
        if (v.size() != 3) Fail(where, "expected [x, y, z]");
        return {v[0], v[1], v[2]};
    }

    Quat ReadQuat(const float* v, const std::string& where) const {
        Quat q{v[0], v[1], v[2], v[3]};
        // The dot product is the squared length, so this rejects rotations shorter than about
        // 0.0001, which could not be normalized reliably.
        if (Quat::Dot(q, q) < 1e-8f) Fail(where, "a rotation must not be zero");
        return q.Normalized();
    }

    int BoneIndex(const JsonNode& j, const std::string& where) const {
        const std::string name = String(j, where);
        // The search covers the bones added so far. While bones are still being read, that means
        // those listed earlier in the file.
        const int index = model_->Skeleton.FindBone(name);
        if (index < 0) Fail(where, "no bone is named \"" + name + "\"");
        return index;
    }

    void ReadBones(const JsonNode& j) {
        if (!j.IsArray() || j.Size() == 0) Fail("Bones", "expected a list of bones");
        for (const JsonNode& b : j.AsArray()) {
            // The count before the bone is added is also its index in the list, so the first bone
            // is reported as "Bones[0]".
            const std::string where = "Bones[" + std::to_string(model_->Skeleton.GetBoneCount()) + "]";
            Bone bone;
            bone.Name = String(b["Name"], where + ".Name");
            // A bone that names itself or a later bone as parent fails here, because neither is in
            // the skeleton yet. This keeps parents ahead of their children.
            if (!b["Parent"].IsMissing()) bone.Parent = BoneIndex(b["Parent"], where + ".Parent");
            bone.Bind.Position = ReadVec3(b["Position"], where + ".Position", Vec3::Zero());
            bone.Bind.Scale = ReadVec3(b["Scale"], where + ".Scale", Vec3::One());
            if (!b["Rotation"].IsMissing()) {
                std::vector<float> q = Numbers(b["Rotation"], where + ".Rotation", 4);
                if (q.size() != 4) Fail(where + ".Rotation", "expected [x, y, z, w]");
                bone.Bind.Rotation = ReadQuat(q.data(), where + ".Rotation");
            }
            if (!b["Role"].IsMissing()) {
                const std::string role = String(b["Role"], where + ".Role");
                // An unknown role is an error rather than a bone without a role, so a misspelt
                // name shows up at load time instead of as a limb that IK cannot find.
                bone.Role = ParseHumanBodyBone(role);
                if (!bone.Role) Fail(where + ".Role", "unknown humanoid role \"" + role + "\"");
            }
            try {
                model_->Skeleton.AddBone(std::move(bone));
            } catch (const std::invalid_argument& e) {
                // The skeleton reports a bone it refuses with its own exception type. Rethrowing
                // through Fail adds the file and the bone's position; the bone itself has been
                // moved from, so the message uses the path built earlier.
                Fail(where, e.what());
            }
        }
    }

    void ReadMesh(const JsonNode& j) {
        auto mesh = std::make_shared<eng::Mesh>();
        std::vector<float> vertices = Numbers(j["Vertices"], "Mesh.Vertices", 3);
        std::vector<float> normals = Numbers(j["Normals"], "Mesh.Normals", 3);
        const std::size_t count = vertices.size() / 3;
        // Both lists are flat and already known to be multiples of three, so equal lengths mean
        // equal vertex counts.
        if (normals.size() != vertices.size()) Fail("Mesh.Normals", "expected one normal per vertex");
        for (std::size_t i = 0; i < count; ++i) {
            mesh->Vertices.push_back({vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]});
            mesh->Normals.push_back(Vec3{normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]}.Normalized());
        }
        std::vector<std::uint32_t> triangles;
        for (float index : Numbers(j["Triangles"], "Mesh.Triangles", 3)) {
            // Indices are read as floats, so range and wholeness are tested before the cast. With
            // 4 vertices, 0 to 3 pass, while 4, -1 and 2.5 fail.
            if (index < 0.0f || index >= static_cast<float>(count) || index != std::floor(index))
                Fail("Mesh.Triangles", "an index is not a vertex");
            triangles.push_back(static_cast<std::uint32_t>(index));
        }
        mesh->SetTriangles(std::move(triangles));
        ReadInfluences(j, count, *mesh);
        // The model receives the mesh after its influences have been read, so the pointer to a
        // const mesh is set once the mesh is complete.
        model_->Mesh = std::move(mesh);
    }

    // Joints and weights are flat lists with k entries per vertex: with k = 2, the entries of
    // vertex 3 are at positions 6 and 7. Bones must have been read first, since joints are checked
    // against their count.
    void ReadInfluences(const JsonNode& j, std::size_t count, eng::Mesh& mesh) const {
        const float perVertex = Number(j["Influences"], "Mesh.Influences", 1.0f);
        // Comparing with the exact values also rejects fractions such as 2.5, which the cast below
        // would cut to 2.
        if (perVertex != 1.0f && perVertex != 2.0f && perVertex != 3.0f && perVertex != 4.0f)
            Fail("Mesh.Influences", "expected 1 to 4");
        const auto k = static_cast<std::size_t>(perVertex);
        std::vector<float> joints = Numbers(j["Joints"], "Mesh.Joints", k);
        // With one influence and no weights, each vertex follows its joint fully. With more
        // influences, a missing list comes back empty and fails the count check below if the mesh
        // has vertices.
        std::vector<float> weights = j["Weights"].IsMissing() && k == 1 ? std::vector<float>(count, 1.0f)
                                                                         : Numbers(j["Weights"], "Mesh.Weights", k);
        if (joints.size() != count * k) Fail("Mesh.Joints", "expected " + std::to_string(k) + " per vertex");
        if (weights.size() != count * k) Fail("Mesh.Weights", "expected " + std::to_string(k) + " per vertex");
        const auto bones = static_cast<float>(model_->Skeleton.GetBoneCount());
        for (std::size_t v = 0; v < count; ++v) {
            BoneWeight influence;
            influence.Weights[0] = 0.0f;
            float sum = 0.0f;
            for (std::size_t i = 0; i < k; ++i) {
                const float bone = joints[v * k + i];
                const float weight = weights[v * k + i];
                if (bone < 0.0f || bone >= bones || bone != std::floor(bone)) Fail("Mesh.Joints", "a joint is not a bone");
                if (weight < 0.0f) Fail("Mesh.Weights", "a weight is negative");
                influence.Bones[i] = static_cast<std::uint16_t>(bone);
                influence.Weights[i] = weight;
                sum += weight;
            }
            // A zero sum would make the division below produce NaN weights.
            if (!(sum > 0.0f)) Fail("Mesh.Weights", "a vertex has no weight");
            // Weights need not add up to one in the file: 2 and 6 sum to 8 and are stored as 0.25
            // and 0.75.
            for (float& w : influence.Weights) w /= sum;
            mesh.BoneWeights.push_back(influence);
        }
    }

    // A track of keys [t, values...] in rising time order.
    template <class V, std::size_t N>
    std::vector<Keyframe<V>> ReadTrack(const JsonNode& j, const std::string& where) const {
        // Each key takes its time plus N values, so a position or scale key spans 4 numbers and a
        // rotation key 5.
        std::vector<float> flat = Numbers(j, where, N + 1);
        std::vector<Keyframe<V>> keys;
        for (std::size_t i = 0; i < flat.size(); i += N + 1) {
            Keyframe<V> key;
            key.Time = flat[i];
            // Equal times are accepted and make the value jump at that time. Falling times would
            // break the binary search used when the track is sampled.
            if (!keys.empty() && key.Time < keys.back().Time) Fail(where, "keys must be in time order");
            // The number of values picks the branch at compile time. Rotations are checked and
            // normalized here, so sampling starts from unit quaternions.
            if constexpr (N == 4) key.Value = ReadQuat(&flat[i + 1], where);
            else key.Value = {flat[i + 1], flat[i + 2], flat[i + 3]};
            keys.push_back(key);
        }
        return keys;
    }

    void ReadClip(const JsonNode& j) {
        const std::string where = "Clips[" + std::to_string(model_->Clips.size()) + "]";
        auto clip = std::make_shared<AnimationClip>();
        clip->Name = String(j["Name"], where + ".Name");
        // Lookup by name returns the first match, so a second clip of the same name could not be
        // reached by a state. The new clip is not in the model yet and therefore cannot match
        // itself.
        if (model_->FindClip(clip->Name)) Fail(where + ".Name", "two clips are named \"" + clip->Name + "\"");
        clip->Length = Number(j["Length"], where + ".Length", 0.0f);
        // Zero is allowed and describes a still pose, as clip time then stays at 0.
        if (clip->Length < 0.0f) Fail(where + ".Length", "must not be negative");
        clip->Loop = j["Loop"].AsBool(false);
        for (const JsonNode& c : OptionalArray(j["Curves"], where + ".Curves")) {
            const std::string at = where + ".Curves[" + std::to_string(clip->Curves.size()) + "]";
            BoneCurve curve;
            // Resolving the name here gives an index inside the skeleton, which Animator::Bind
            // relies on when it marks scaled bones without a range check.
            curve.Bone = BoneIndex(c["Bone"], at + ".Bone");
            curve.Position = ReadTrack<Vec3, 3>(c["Position"], at + ".Position");
            curve.Rotation = ReadTrack<Quat, 4>(c["Rotation"], at + ".Rotation");
            curve.Scale = ReadTrack<Vec3, 3>(c["Scale"], at + ".Scale");
            clip->Curves.push_back(std::move(curve));
        }
        model_->Clips.push_back(std::move(clip));
    }

    std::shared_ptr<const AnimationClip> ClipByName(const JsonNode& j, const std::string& where) const {
        const std::string name = String(j, where);
        auto clip = model_->FindClip(name);
        if (!clip) Fail(where, "no clip is named \"" + name + "\"");
        return clip;
    }

    int ParameterOf(const AnimatorController& c, const JsonNode& j, const std::string& where, AnimatorParameterType type) const {
        const std::string name = String(j, where);
        const int index = c.FindParameter(name);
        if (index < 0) Fail(where, "no parameter is named \"" + name + "\"");
        // Checking the type at load time lets the animator use the stored index directly, reading
        // an Int to choose a state and a Float to blend clips.
        if (c.Parameters[static_cast<std::size_t>(index)].Type != type)
            Fail(where, "\"" + name + "\" is not " + (type == AnimatorParameterType::Float ? "a Float" : "an Int") + " parameter");
        return index;
    }

    AnimatorState ReadState(const AnimatorController& c, const JsonNode& j, const std::string& where) const {
        AnimatorState state;
        state.Name = String(j["Name"], where + ".Name");
        // The fraction is dropped, so 4.7 becomes 4. ChooseState compares this number with the
        // layer's state parameter.
        state.Value = static_cast<int>(Number(j["Value"], where + ".Value", 0.0f));
        state.Speed = Number(j["Speed"], where + ".Speed", 1.0f);
        // A state with a clip is complete here; any blend members beside the clip are not read.
        if (!j["Clip"].IsMissing()) {
            state.Clip = ClipByName(j["Clip"], where + ".Clip");
            return state;
        }
        state.BlendParameter = ParameterOf(c, j["BlendParameter"], where + ".BlendParameter", AnimatorParameterType::Float);
        for (const JsonNode& e : OptionalArray(j["Blend"], where + ".Blend")) {
            const std::string at = where + ".Blend[" + std::to_string(state.Blend.size()) + "]";
            BlendEntry entry{ClipByName(e["Clip"], at + ".Clip"), Number(e["Threshold"], at + ".Threshold", 0.0f)};
            // Thresholds must differ as well as rise, because SampleState divides by the gap
            // between neighbours and takes the first one above the parameter's value.
            if (!state.Blend.empty() && entry.Threshold <= state.Blend.back().Threshold)
                Fail(at + ".Threshold", "thresholds must rise");
            state.Blend.push_back(std::move(entry));
        }
        if (state.Blend.empty()) Fail(where, "a state needs a Clip or a Blend of clips");
        return state;
    }

    // Parameters are read before layers because layers and their states look them up by name in
    // the controller being built. The model receives the controller at the end, once it is
    // complete.
    void ReadController(const JsonNode& j) {
        auto controller = std::make_shared<AnimatorController>();
        for (const JsonNode& p : OptionalArray(j["Parameters"], "Controller.Parameters")) {
            const std::string where = "Controller.Parameters[" + std::to_string(controller->Parameters.size()) + "]";
            AnimatorParameter parameter;
            parameter.Name = String(p["Name"], where + ".Name");
            // The parameter is added further down, so a hit here is an earlier one of the same
            // name.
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
            // Bone names become skeleton indices. A layer left with an empty mask applies to the
            // whole skeleton.
            for (const JsonNode& bone : OptionalArray(l["Mask"], where + ".Mask")) layer.Mask.push_back(BoneIndex(bone, where + ".Mask"));
            if (!l["StateParameter"].IsMissing())
                layer.StateParameter = ParameterOf(*controller, l["StateParameter"], where + ".StateParameter", AnimatorParameterType::Int);
            layer.FadeDuration = Number(l["FadeDuration"], where + ".FadeDuration", 0.0f);
            for (const JsonNode& s : OptionalArray(l["States"], where + ".States"))
                layer.States.push_back(ReadState(*controller, s, where + ".States[" + std::to_string(layer.States.size()) + "]"));
            // ChooseState falls back to the first state when none matches, so that state must
            // exist.
            if (layer.States.empty()) Fail(where + ".States", "a layer needs at least one state");
            controller->Layers.push_back(std::move(layer));
        }
        model_->Controller = std::move(controller);
    }

    std::string file_;
    AnimModel* model_ = nullptr;
};

} // namespace

std::shared_ptr<AnimModel> AnimModelFile::Read(const JsonNode& j, const std::string& file) {
    auto model = ModelReader(file).Read(j);
    // The name comes from the file, not from its content: "assets/models/RightHand.json" gives
    // "RightHand". It is the name written back when a scene is saved, so it must be the one the
    // model can be loaded by.
    model->Name = std::filesystem::path(file).stem().string();
    return model;
}

std::shared_ptr<AnimModel> AnimModelFile::Load(const std::filesystem::path& file) {
    // The full path goes along as text so that errors can name the file.
    return Read(ResourceStore::ReadAssetJson(file), file.string());
}

std::shared_ptr<const AnimModel> AnimModelFile::Get(ResourceStore& resources, std::string_view name) {
    // The loader runs through Load, so a bad model file throws out of it rather than yielding a
    // partly filled model.
    return resources.GetShared<AnimModel>("models", name, ".json", [](const std::filesystem::path& file) { return Load(file); });
}

} // namespace eng
