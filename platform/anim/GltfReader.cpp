/*
 * Turns the bytes of a glTF file, text or binary, into a ModelAsset in the engine's left-handed
 * axes. Load and Parse both go through LoadWith, which lets tinygltf parse the document, with
 * callbacks that limit file access and keep images encoded, and then runs a Reader over the
 * result. The Reader places the nodes first, because skins and animations find their nodes through
 * the table this fills; meshes follow, pulling in materials and textures as they are needed, then
 * skins and clips. Indexes, sizes and numbers are checked before they are used, and a fault is
 * thrown as a FieldError that begins with the label.
 */
#include "platform/anim/GltfReader.h"

#include "platform/core/Log.h"
#include "platform/reflect/ReadContext.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture2D.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <set>

namespace eng {
namespace {

// Limits that keep a hostile file from asking for absurd amounts of memory before it is refused.
constexpr std::size_t kMaxVertices = 1u << 22;
// Counts numbers, not elements: 1 << 24 is 16,777,216, so a JOINTS_0 accessor with four numbers
// per vertex may have 4,194,304 elements, exactly kMaxVertices.
constexpr std::size_t kMaxIndices = 1u << 24;
// Keys one animation channel may have: 1,048,576.
constexpr std::size_t kMaxKeys = 1u << 20;
constexpr std::size_t kMaxAccessorValues = 1u << 24;  // numbers one accessor may hold (64 MB of floats)

[[noreturn]] void Fail(const std::string& label, const std::string& what) { throw FieldError(label + ": " + what); }

// glTF's right-handed axes into the engine's left-handed ones: z is mirrored.
Vec3 Mirror(Vec3 v) { return {v.x, v.y, -v.z}; }
// Mirroring z turns a rotation's axis (x, y, z) into (-x, -y, z) and keeps w. A quarter turn about
// y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), a quarter turn the other way; a turn
// about z stays as it is.
Quat Mirror(Quat q) { return {-q.x, -q.y, q.z, q.w}; }
// The z mirror is applied on both sides of the matrix, which negates row 2 and column 2. The
// element they share would be negated twice, so the loop leaves it out. A translation of 5 along
// z, at (2, 3), becomes -5, while the 1 at (2, 2) stays 1.
Mat4 Mirror(const Mat4& m) {
    Mat4 r = m;
    for (int i = 0; i < 4; ++i) {
        if (i == 2) continue;
        r.At(2, i) = -r.At(2, i);
        r.At(i, 2) = -r.At(i, 2);
    }
    return r;
}

// sRGB encoding of a linear value: glTF's colour factors are linear, material colours sRGB.
float LinearToSrgb(float c) {
    // Values outside 0..1 are clamped, so a factor above 1 loses its excess. 0.002 takes the
    // straight part of the curve and gives about 0.026; 0.5 takes the power part and gives about
    // 0.735.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// A number of the file in single precision; beyond its range it is infinite (and so refused).
float Narrow(double v) {
    // Converting a double beyond float's range is undefined in C++, so such values are turned into
    // infinity by hand: 1e39 becomes infinity, which the callers' finite checks then refuse.
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    if (std::abs(v) > std::numeric_limits<float>::max()) return v > 0 ? infinity : -infinity;
    return static_cast<float>(v);
}

bool AllFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Buffers and images of a .gltf come only from the folder the file is in.
struct Folder {
    // The model file's folder in canonical form. Empty when the model comes from memory, and then
    // Holds refuses every file.
    std::filesystem::path Path;

    // The path is made canonical first, so that ".." and links are resolved before the comparison.
    // The parent must be this very folder: for a model in /m, "/m/a.bin" passes, while
    // "/m/textures/a.png" and "/m/../a.bin" don't.
    bool Holds(const std::string& file) const {
        std::error_code ec;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
        return !ec && !Path.empty() && canonical.parent_path() == Path;
    }
};

// The untyped pointer is the Folder that LoadWith put into the callbacks; the same holds for
// FolderReadFile.
bool FolderFileExists(const std::string& file, void* folder) {
    return static_cast<Folder*>(folder)->Holds(file) && std::filesystem::is_regular_file(file);
}

// Hands the path back untouched, so nothing in a file's URI is expanded before Holds judges it.
std::string KeepPath(const std::string& path, void*) { return path; }

// Tests the folder again itself, so the rule holds whether or not the loader asked
// FolderFileExists first.
bool FolderReadFile(std::vector<unsigned char>* out, std::string* error, const std::string& file, void* folder) {
    if (!static_cast<Folder*>(folder)->Holds(file)) {
        if (error) *error += "\"" + file + "\" is not beside the model file\n";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error += "cannot read \"" + file + "\"\n";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Fills the write slot of the callback set and refuses every call.
bool NoWrite(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "models are never written here\n";
    return false;
}

// Keeps an image's encoded bytes from its file or data: URI; the reader decodes them itself, with its
// own limits. An image in a buffer view is read by the reader from the view, once it has checked the
// view against its buffer: the loader hands such bytes over unchecked, so they are not touched here.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes, int size,
                    void*) {
    // Returning true lets the load go on; ImageBytes later finds such an image through its buffer
    // view.
    if (image->bufferView >= 0) return true;
    // The bytes are copied because they belong to the loader; as_is marks them as still encoded.
    image->image.assign(bytes, bytes + size);
    image->as_is = true;
    return true;
}

// Reads one parsed document into one asset. Its tables translate between glTF's indexes and the
// asset's and remember what was already converted, so a mesh, material, texture or image used
// twice is read once. An instance is meant for a single Read.
class Reader {
public:
    Reader(const tinygltf::Model& gltf, std::string label, std::string name)
        : gltf_(gltf), label_(std::move(label)), name_(std::move(name)) {}

    std::shared_ptr<ModelAsset> Read() {
        asset_ = std::make_shared<ModelAsset>();
        asset_->Name = name_;
        ReadNodes();
        // Both tables are indexed by glTF number and must have their full size before the first
        // MeshIndex or MaterialAt.
        materials_.resize(gltf_.materials.size());
        meshOfGltf_.assign(gltf_.meshes.size(), -1);
        // Meshes are reached through placed nodes only, so a mesh no placed node uses is neither
        // read nor checked.
        for (std::size_t n = 0; n < asset_->Nodes.size(); ++n) {
            const tinygltf::Node& node = gltf_.nodes[static_cast<std::size_t>(gltfNode_[n])];
            if (node.mesh >= 0) asset_->Nodes[n].Mesh = MeshIndex(node.mesh);
        }
        // Skins wait until the meshes are there, since each skinned node's bone weights are
        // checked against the number of joints in its skin.
        ReadSkins();
        for (std::size_t a = 0; a < gltf_.animations.size(); ++a) ReadAnimation(a);
        return asset_;
    }

private:
    std::string Where(const char* kind, std::size_t index) const { return std::string(kind) + " " + std::to_string(index); }

    template <class T>
    const T& Item(const std::vector<T>& list, int index, const std::string& where, const char* kind) const {
        // Every index from the file passes through here before it is used. glTF data marks an
        // absent reference with -1, so callers for which absence is allowed test for that first.
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            Fail(label_, where + ": " + kind + " " + std::to_string(index) + " does not exist");
        return list[static_cast<std::size_t>(index)];
    }

    // ---- nodes -------------------------------------------------------------------------------

    void ReadNodes() {
        std::vector<int> roots;
        if (!gltf_.scenes.empty()) {
            // A file that names no default scene, which reads as a negative number, uses scene 0.
            const int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
            roots = Item(gltf_.scenes, scene, "the default scene", "scene").nodes;
        } else {
            // No scene: every node that is nobody's child is a root.
            std::vector<bool> child(gltf_.nodes.size(), false);
            // A child index out of range is passed over here; AddNode refuses it when it gets to
            // the parent.
            for (const tinygltf::Node& node : gltf_.nodes) {
                for (int c : node.children) {
                    if (c >= 0 && static_cast<std::size_t>(c) < child.size()) child[static_cast<std::size_t>(c)] = true;
                }
            }
            // Nodes that form a closed ring are all somebody's child, so a ring that no root leads
            // to is not placed at all.
            for (std::size_t i = 0; i < child.size(); ++i) {
                if (!child[i]) roots.push_back(static_cast<int>(i));
            }
        }
        placed_.assign(gltf_.nodes.size(), -1);
        for (int root : roots) AddNode(root, -1, "the scene");
    }

    // Places a node and then, depth first, its children. A parent is thus in the asset before its
    // children, and a node's Parent is always smaller than its own index.
    void AddNode(int index, int parent, const std::string& from) {
        const tinygltf::Node& node = Item(gltf_.nodes, index, from, "node");
        const std::string where = Where("node", static_cast<std::size_t>(index));
        if (placed_[static_cast<std::size_t>(index)] >= 0)
            Fail(label_, where + ": appears twice in the hierarchy (a node has one parent and is not its own ancestor)");
        ModelNode out;
        out.Name = UniqueName(node.name, static_cast<std::size_t>(index));
        out.Parent = parent;
        out.Local = ReadLocalPose(node, where);
        const int placed = static_cast<int>(asset_->Nodes.size());
        // Marked before the children are visited, so that a node which is its own descendant is
        // caught by the test above and the recursion ends.
        placed_[static_cast<std::size_t>(index)] = placed;
        asset_->Nodes.push_back(std::move(out));
        // Grows together with asset_->Nodes; the two must stay the same length, since entry n of
        // one describes entry n of the other.
        gltfNode_.push_back(index);
        for (int child : node.children) AddNode(child, placed, where);
    }

    // A node's name as written, made usable as an object name: "/" (the path separator) becomes "_",
    // an unnamed node is "Node<index>", and a repeated name gets " (2)", " (3)", ...
    std::string UniqueName(const std::string& name, std::size_t index) {
        std::string base = name.empty() ? "Node" + std::to_string(index) : name;
        std::replace(base.begin(), base.end(), '/', '_');
        std::string unique = base;
        // Names are unique in the whole model, not just among siblings. Two nodes "Hand" become
        // "Hand" and "Hand (2)"; "a/b" followed by "a_b" gives "a_b" and "a_b (2)", because the
        // slash is replaced before the test.
        for (int n = 2; names_.contains(unique); ++n) unique = base + " (" + std::to_string(n) + ")";
        names_.insert(unique);
        return unique;
    }

    BonePose ReadLocalPose(const tinygltf::Node& node, const std::string& where) const {
        BonePose pose;
        // A node with a matrix takes its whole pose from it; its translation, rotation and scale
        // are then not read.
        if (!node.matrix.empty()) {
            if (node.matrix.size() != 16) Fail(label_, where + ": a matrix has 16 numbers");
            Mat4 m;
            for (std::size_t i = 0; i < 16; ++i) m.m[i] = Narrow(node.matrix[i]);
            if (!AllFinite(m.m)) Fail(label_, where + ": the matrix is not finite");
            return Decompose(Mirror(m), where);
        }
        // Checks the length and converts to single precision. The result has four places whatever
        // n is, and unused ones stay 0, so they don't disturb the finite check.
        auto vector = [&](const std::vector<double>& v, std::size_t n, const char* what) {
            if (!v.empty() && v.size() != n) Fail(label_, where + ": " + what + " has " + std::to_string(n) + " numbers");
            std::array<float, 4> out{};
            for (std::size_t i = 0; i < v.size(); ++i) out[i] = Narrow(v[i]);
            if (!AllFinite(out)) Fail(label_, where + ": " + what + " is not finite");
            return out;
        };
        // A part the node leaves out keeps the default of BonePose, such as a scale of 1 on each
        // axis.
        if (!node.translation.empty()) {
            auto t = vector(node.translation, 3, "the translation");
            pose.Position = Mirror(Vec3{t[0], t[1], t[2]});
        }
        if (!node.rotation.empty()) {
            auto r = vector(node.rotation, 4, "the rotation");
            Quat q{r[0], r[1], r[2], r[3]};
            // The test is on the squared length: anything shorter than 0.0001 has no usable
            // direction and can't be normalised.
            if (Quat::Dot(q, q) < 1e-8f) Fail(label_, where + ": the rotation is zero");
            pose.Rotation = Mirror(q.Normalized());
        }
        if (!node.scale.empty()) {
            auto s = vector(node.scale, 3, "the scale");
            // Scale is not mirrored: negating z before and after a scale along the axes cancels
            // out.
            pose.Scale = {s[0], s[1], s[2]};
        }
        return pose;
    }

    // Splits a matrix into position, scale and rotation. The last column is the position, the
    // lengths of the first three columns are the scale, and their directions give the rotation: a
    // second column of (0, 2, 0) means a y scale of 2. Shear has no place in a BonePose and is not
    // kept.
    BonePose Decompose(const Mat4& m, const std::string& where) const {
        BonePose pose;
        pose.Position = {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
        Vec3 axes[3];
        for (int c = 0; c < 3; ++c) axes[c] = {m.At(0, c), m.At(1, c), m.At(2, c)};
        Vec3 scale{axes[0].Magnitude(), axes[1].Magnitude(), axes[2].Magnitude()};
        // Refused also because the axes are divided by these lengths below.
        if (scale.x < 1e-12f || scale.y < 1e-12f || scale.z < 1e-12f) Fail(label_, where + ": the matrix is singular");
        // A rotation can't hold a reflection, which shows as a negative triple product, so it goes
        // into the sign of the x scale. The rotation is built from the y and z axes alone and is
        // not affected by this.
        if (Vec3::Dot(Vec3::Cross(axes[0], axes[1]), axes[2]) < 0.0f) scale.x = -scale.x;  // a mirroring matrix
        pose.Scale = scale;
        pose.Rotation = Quat::LookRotation(axes[2] / scale.z, axes[1] / scale.y);
        return pose;
    }

    // ---- accessors ---------------------------------------------------------------------------

    // The elements of an accessor as floats, `components` per element (integer components
    // normalised when the accessor says so), with every read checked against its buffer.
    std::vector<float> ReadFloats(int index, std::initializer_list<int> types, const std::string& where) const {
        const tinygltf::Accessor& accessor = Item(gltf_.accessors, index, where, "accessor");
        const std::string at = Where("accessor", static_cast<std::size_t>(index));
        if (std::find(types.begin(), types.end(), accessor.type) == types.end()) Fail(label_, at + ": has the wrong type for " + where);
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        // Doubles are turned away here because Component has no case for them and would read each
        // one as 0.
        if (components <= 0 || size <= 0 || accessor.componentType == TINYGLTF_COMPONENT_TYPE_DOUBLE)
            Fail(label_, at + ": unknown component type " + std::to_string(accessor.componentType));
        const auto n = static_cast<std::size_t>(components);
        // The limit is divided, not the count multiplied, so a huge count can't overflow the test.
        // A VEC4 accessor may hold 4,194,304 elements, a MAT4 one 1,048,576.
        if (accessor.count > kMaxAccessorValues / n) Fail(label_, at + ": holds too many elements");
        // Starting from zeros matters: an accessor without a buffer view stands for all zeros,
        // with any sparse values put on top.
        std::vector<float> out(accessor.count * n, 0.0f);
        if (accessor.bufferView >= 0) {
            const auto [data, stride] = View(accessor, accessor.bufferView, accessor.byteOffset, static_cast<std::size_t>(size) * n, at);
            for (std::size_t e = 0; e < accessor.count; ++e) {
                for (std::size_t c = 0; c < n; ++c) {
                    // With a stride of 16 and floats of 4 bytes, component 1 of element 2 is read
                    // at byte 2 * 16 + 4 = 36.
                    out[e * n + c] = Component(data + e * stride + c * static_cast<std::size_t>(size), accessor.componentType, accessor.normalized);
                }
            }
        }
        // Sparse values replace those just read, so they must come second; the finite check after
        // them covers both.
        if (accessor.sparse.isSparse) ReadSparse(accessor, n, static_cast<std::size_t>(size), out, at);
        if (!AllFinite(out)) Fail(label_, at + ": holds a value that is not finite");
        return out;
    }

    // The whole numbers of a scalar accessor of unsigned bytes, shorts or ints.
    std::vector<std::uint32_t> ReadIndices(int index, const std::string& where) const {
        const tinygltf::Accessor& accessor = Item(gltf_.accessors, index, where, "accessor");
        const std::string at = Where("accessor", static_cast<std::size_t>(index));
        const bool integral = accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                              accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                              accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        // VEC4 is let through because JOINTS_0 is read here too. The caller must still test for
        // what it needs: triangle indices must be scalars, joints four per vertex.
        if (!integral || (accessor.type != TINYGLTF_TYPE_SCALAR && accessor.type != TINYGLTF_TYPE_VEC4))
            Fail(label_, at + ": " + where + " must be unsigned whole numbers");
        const auto n = static_cast<std::size_t>(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type)));
        const auto size = static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType)));
        if (accessor.count > kMaxIndices / n) Fail(label_, at + ": holds too many elements");
        // Unlike ReadFloats, this has no zero-filled or sparse form: the numbers must all be
        // stored.
        if (accessor.bufferView < 0 || accessor.sparse.isSparse) Fail(label_, at + ": " + where + " must be stored in a buffer view");
        const auto [data, stride] = View(accessor, accessor.bufferView, accessor.byteOffset, size * n, at);
        std::vector<std::uint32_t> out(accessor.count * n);
        for (std::size_t e = 0; e < accessor.count; ++e) {
            for (std::size_t c = 0; c < n; ++c) out[e * n + c] = Whole(data + e * stride + c * size, accessor.componentType);
        }
        return out;
    }

    // The start of an accessor's data in its buffer and its stride, once every element is known to
    // lie inside the buffer view and the view inside its buffer.
    std::pair<const std::uint8_t*, std::size_t> View(const tinygltf::Accessor& accessor, int viewIndex, std::size_t offset,
                                                     std::size_t element, const std::string& at) const {
        const tinygltf::BufferView& view = Item(gltf_.bufferViews, viewIndex, at, "buffer view");
        const tinygltf::Buffer& buffer = Item(gltf_.buffers, view.buffer, Where("buffer view", static_cast<std::size_t>(viewIndex)), "buffer");
        // Compares by subtraction so that large offsets can't wrap around; the first test keeps
        // the difference from going below zero. In a buffer of 100 bytes, a view at 60 with a
        // length of 50 is refused, since 50 is more than the 40 left.
        if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset)
            Fail(label_, Where("buffer view", static_cast<std::size_t>(viewIndex)) + ": reaches past the end of buffer " +
                             std::to_string(view.buffer) + (buffer.data.empty() ? " (the buffer is missing or empty)" : ""));
        // A stride of 0 means that the elements are packed without gaps.
        const std::size_t stride = view.byteStride ? view.byteStride : element;
        if (stride < element) Fail(label_, at + ": its buffer view's stride is smaller than one element");
        // Bounds the stride before it is multiplied by the count below. A single element never
        // uses its stride.
        if (stride > view.byteLength && accessor.count > 1) Fail(label_, at + ": its buffer view's stride is longer than the view");
        if (accessor.count > 0) {
            // The last element needs only its own size, not a whole stride: three elements of 12
            // bytes at a stride of 16 span 2 * 16 + 12 = 44 bytes, not 48.
            const std::size_t span = (accessor.count - 1) * stride + element;
            if (offset > view.byteLength || span > view.byteLength - offset) Fail(label_, at + ": reaches past the end of its buffer view");
        }
        return {buffer.data.data() + view.byteOffset + offset, stride};
    }

    // Overwrites single elements of `out`, which must already have its full size. The index list
    // and the value list are each wrapped in a small accessor so that View can check them; View
    // uses nothing of it but the count.
    void ReadSparse(const tinygltf::Accessor& accessor, std::size_t n, std::size_t size, std::vector<float>& out, const std::string& at) const {
        const auto count = static_cast<std::size_t>(std::max(accessor.sparse.count, 0));
        if (count > accessor.count) Fail(label_, at + ": has more sparse values than elements");
        tinygltf::Accessor indices;
        indices.count = count;
        indices.componentType = accessor.sparse.indices.componentType;
        const int indexSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(indices.componentType));
        if (indexSize <= 0 || indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
            Fail(label_, at + ": sparse indices must be unsigned whole numbers");
        // Sparse indices and values are tightly packed.
        const std::uint8_t* indexData = View(indices, accessor.sparse.indices.bufferView,
                                             static_cast<std::size_t>(std::max(accessor.sparse.indices.byteOffset, 0)),
                                             static_cast<std::size_t>(indexSize), at).first;
        tinygltf::Accessor values;
        values.count = count;
        const std::uint8_t* valueData = View(values, accessor.sparse.values.bufferView,
                                             static_cast<std::size_t>(std::max(accessor.sparse.values.byteOffset, 0)), size * n, at).first;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t target = Whole(indexData + i * static_cast<std::size_t>(indexSize), indices.componentType);
            // Keeps the write below inside `out`.
            if (target >= accessor.count) Fail(label_, at + ": a sparse index is out of range");
            for (std::size_t c = 0; c < n; ++c)
                out[target * n + c] = Component(valueData + (i * n + c) * size, accessor.componentType, accessor.normalized);
        }
    }

    static float Component(const std::uint8_t* p, int type, bool normalized) {
        // Copies the bytes because data in a buffer need not be aligned for its type. The argument
        // only names the type to read; its value is ignored.
        auto read = [p]<class T>(T) {
            T v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return read(float{});
        // Normalised unsigned values map to 0..1: a byte of 255 gives 1 and 51 gives 0.2.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? read(std::uint8_t{}) / 255.0f : read(std::uint8_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return normalized ? read(std::uint16_t{}) / 65535.0f : read(std::uint16_t{});
        // Signed types reach one step further down than up: -128 / 127 is about -1.008 and is
        // raised to -1.
        case TINYGLTF_COMPONENT_TYPE_BYTE: return normalized ? std::max(read(std::int8_t{}) / 127.0f, -1.0f) : read(std::int8_t{});
        case TINYGLTF_COMPONENT_TYPE_SHORT: return normalized ? std::max(read(std::int16_t{}) / 32767.0f, -1.0f) : read(std::int16_t{});
        // The 32-bit whole numbers are converted as they are, whether or not the accessor is
        // marked as normalised.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<float>(read(std::uint32_t{}));
        case TINYGLTF_COMPONENT_TYPE_INT: return static_cast<float>(read(std::int32_t{}));
        default: return 0.0f;
        }
    }

    static std::uint32_t Whole(const std::uint8_t* p, int type) {
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }

    // ---- meshes ------------------------------------------------------------------------------

    int MeshIndex(int gltfMesh) {
        // Nodes that name the same glTF mesh get the same index and share one ModelMesh.
        const tinygltf::Mesh& mesh = Item(gltf_.meshes, gltfMesh, "a node", "mesh");
        int& index = meshOfGltf_[static_cast<std::size_t>(gltfMesh)];
        if (index < 0) {
            // The index is taken before the mesh is read and added. This fits only as long as
            // ReadMesh itself adds nothing to asset_->Meshes.
            index = static_cast<int>(asset_->Meshes.size());
            asset_->Meshes.push_back(ReadMesh(mesh, static_cast<std::size_t>(gltfMesh)));
        }
        return index;
    }

    // All primitives of a glTF mesh go into one engine mesh with a common vertex list; each one
    // that draws triangles becomes a submesh. Submeshes and Materials are filled side by side, so
    // entry s of one belongs to entry s of the other.
    ModelMesh ReadMesh(const tinygltf::Mesh& source, std::size_t index) {
        const std::string where = Where("mesh", index);
        auto mesh = std::make_shared<Mesh>(source.name.empty() ? asset_->Name + "/" + where : source.name);
        ModelMesh out;
        std::vector<std::vector<std::uint32_t>> submeshes;
        for (std::size_t p = 0; p < source.primitives.size(); ++p) {
            const std::string at = where + " primitive " + std::to_string(p);
            std::vector<std::uint32_t> triangles;
            // A primitive left out takes no number: triangles, lines, triangles give submeshes 0
            // and 1, and their materials stay in line.
            if (!ReadPrimitive(source.primitives[p], at, *mesh, triangles)) continue;
            submeshes.push_back(std::move(triangles));
            out.Materials.push_back(MaterialAt(source.primitives[p].material, at));
        }
        // A mesh with no primitives at all is an error, unlike one whose primitives are only
        // points or lines.
        if (source.primitives.empty()) Fail(label_, where + ": has no primitives");
        if (mesh->Vertices.size() > kMaxVertices) Fail(label_, where + ": has too many vertices");
        for (std::size_t s = 0; s < submeshes.size(); ++s) mesh->SetTriangles(std::move(submeshes[s]), static_cast<int>(s));
        // A mesh of points and lines only keeps the engine's one empty submesh, drawn with nothing.
        if (submeshes.empty()) out.Materials.push_back(nullptr);
        out.Mesh = std::move(mesh);
        return out;
    }

    // Appends one primitive's vertices to `mesh` and its triangles (indexing `mesh`) to `triangles`;
    // false for a primitive that draws no triangles (points and lines), which is left out.
    bool ReadPrimitive(const tinygltf::Primitive& primitive, const std::string& at, Mesh& mesh, std::vector<std::uint32_t>& triangles) {
        // A negative mode counts as not given, and glTF's default is triangles.
        const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) {
            if (mode < TINYGLTF_MODE_POINTS || mode > TINYGLTF_MODE_TRIANGLE_FAN) Fail(label_, at + ": unknown mode " + std::to_string(mode));
            Log::Warning(label_ + ": " + at + ": points and lines are not drawn; left out");
            return false;
        }
        auto attribute = [&](const char* name) {
            auto it = primitive.attributes.find(name);
            return it == primitive.attributes.end() ? -1 : it->second;
        };
        if (attribute("POSITION") < 0) Fail(label_, at + ": has no POSITION");
        const std::vector<float> positions = ReadFloats(attribute("POSITION"), {TINYGLTF_TYPE_VEC3}, at + " POSITION");
        const std::size_t count = positions.size() / 3;
        // Reads an optional attribute: an empty list when the primitive lacks it, otherwise
        // exactly one element per vertex. Elements are compared, not numbers, so 400 floats of a
        // VEC4 colour fit 100 positions.
        auto perVertex = [&](const char* name, std::initializer_list<int> types) {
            const int a = attribute(name);
            if (a < 0) return std::vector<float>();
            std::vector<float> values = ReadFloats(a, types, at + " " + name);
            if (values.size() / tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(gltf_.accessors[static_cast<std::size_t>(a)].type)) != count)
                Fail(label_, at + ": " + name + " has a different count from POSITION");
            return values;
        };
        const std::vector<float> normals = perVertex("NORMAL", {TINYGLTF_TYPE_VEC3});
        const std::vector<float> uvs = perVertex("TEXCOORD_0", {TINYGLTF_TYPE_VEC2});
        const std::vector<float> colors = perVertex("COLOR_0", {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4});
        const std::vector<float> weights = perVertex("WEIGHTS_0", {TINYGLTF_TYPE_VEC4});
        std::vector<std::uint32_t> joints;
        if (attribute("JOINTS_0") >= 0) {
            joints = ReadIndices(attribute("JOINTS_0"), at + " JOINTS_0");
            if (joints.size() != count * 4) Fail(label_, at + ": JOINTS_0 has a different count from POSITION");
        }
        // Skinning needs both attributes; a primitive with only joints or only weights is treated
        // as having none.
        const bool skinned = !joints.empty() && !weights.empty();

        // Where this primitive's vertices begin in the shared list. Its indices count from 0 and
        // are moved up by this amount.
        const std::size_t first = mesh.Vertices.size();
        // The limit holds for the mesh as a whole and is tested before the lists grow. Earlier
        // primitives passed the same test, so the subtraction can't go below zero.
        if (count > kMaxVertices - first) Fail(label_, at + ": has too many vertices");
        // An attribute that some primitives of the mesh have and others lack gets neutral values.
        const bool withUv = !mesh.UV.empty() || !uvs.empty();
        const bool withColors = !mesh.Colors.empty() || !colors.empty();
        const bool withBones = !mesh.BoneWeights.empty() || skinned;
        // Fills in for earlier primitives that lacked the attribute. If the first has 10 vertices
        // without UVs and the second has UVs, the list is brought to 10 entries here, so the new
        // ones land at index 10, beside their vertices.
        if (withUv) mesh.UV.resize(first);
        if (withColors) mesh.Colors.resize(first, Color32{255, 255, 255, 255});
        if (withBones) mesh.BoneWeights.resize(first);
        // 3 or 4 numbers per colour. With no vertices the colours are empty as well, so there is
        // no division by zero.
        const std::size_t colorWidth = colors.empty() ? 0 : colors.size() / count;
        for (std::size_t v = 0; v < count; ++v) {
            mesh.Vertices.push_back(Mirror(Vec3{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]}));
            // Only primitives with normals add them here; for the others AddFaceNormals fills the
            // same range, so the list always catches up with the vertices.
            if (!normals.empty()) mesh.Normals.push_back(Mirror(Vec3{normals[3 * v], normals[3 * v + 1], normals[3 * v + 2]}).Normalized());
            // The v coordinate is counted from the opposite edge: 0.25 becomes 0.75.
            if (withUv) mesh.UV.push_back(uvs.empty() ? Vec2{} : Vec2{uvs[2 * v], 1.0f - uvs[2 * v + 1]});
            if (withColors) {
                const float* c = colors.empty() ? nullptr : &colors[v * colorWidth];
                // Alpha is not a colour value and skips the sRGB curve; a three-part colour is
                // opaque.
                mesh.Colors.push_back(c ? Color32::From({LinearToSrgb(c[0]), LinearToSrgb(c[1]), LinearToSrgb(c[2]), colorWidth == 4 ? c[3] : 1.0f})
                                        : Color32{255, 255, 255, 255});
            }
            if (withBones) mesh.BoneWeights.push_back(skinned ? Influence(&joints[4 * v], &weights[4 * v], at) : BoneWeight{});
        }

        std::vector<std::uint32_t> indices;
        if (primitive.indices >= 0) {
            indices = ReadIndices(primitive.indices, at + " indices");
            // Needed after ReadIndices because that also accepts VEC4 for joints.
            if (gltf_.accessors[static_cast<std::size_t>(primitive.indices)].type != TINYGLTF_TYPE_SCALAR)
                Fail(label_, at + ": indices must be scalars");
            for (std::uint32_t i : indices) {
                // Tested against this primitive's own count, before the base is added. Otherwise
                // an index could land on a vertex of another primitive or past the end of the
                // list.
                if (i >= count) Fail(label_, at + ": index " + std::to_string(i) + " is out of range (" + std::to_string(count) + " vertices)");
            }
        } else {
            // Without indices the vertices are used in the order they are stored: 0, 1, 2 and so
            // on.
            indices.resize(count);
            for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
        }
        const std::size_t before = triangles.size();
        AppendTriangles(mode, indices, static_cast<std::uint32_t>(first), triangles);
        // Only the triangles this call added are passed on, so normals of earlier primitives are
        // not touched.
        if (normals.empty()) AddFaceNormals(mesh, first, std::span(triangles).subspan(before));
        return true;
    }

    // Converts one vertex's four joints and weights. The joint numbers count into a skin's joint
    // list, which a mesh doesn't know; ReadSkins checks them once node, mesh and skin are brought
    // together.
    BoneWeight Influence(const std::uint32_t* joints, const float* weights, const std::string& at) const {
        BoneWeight influence;
        float sum = 0.0f;
        for (std::size_t i = 0; i < 4; ++i) {
            if (weights[i] < 0.0f) Fail(label_, at + ": a joint weight is negative");
            if (joints[i] > std::numeric_limits<std::uint16_t>::max()) Fail(label_, at + ": a joint index is out of range");
            influence.Bones[i] = static_cast<std::uint16_t>(joints[i]);
            influence.Weights[i] = weights[i];
            sum += weights[i];
        }
        if (!(sum > 0.0f)) return BoneWeight{};  // no weight: follows the first joint
        // Makes the weights add up to 1: 0.5, 0.25, 0.25, 0.25 has the sum 1.25 and becomes 0.4,
        // 0.2, 0.2, 0.2.
        for (float& w : influence.Weights) w /= sum;
        return influence;
    }

    // glTF's front faces wind counter-clockwise, the engine's clockwise (mirroring z keeps how a
    // triangle winds on screen), so every triangle is turned.
    static void AppendTriangles(int mode, const std::vector<std::uint32_t>& indices, std::uint32_t base, std::vector<std::uint32_t>& out) {
        // Swaps the last two corners and moves them to the primitive's place: with a base of 100,
        // the triangle 0, 1, 2 is stored as 100, 102, 101.
        auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) { out.insert(out.end(), {base + a, base + c, base + b}); };
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            // One or two indices left at the end make no triangle and are dropped: 7 indices give
            // 2 triangles.
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) add(indices[i], indices[i + 1], indices[i + 2]);
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            for (std::size_t i = 0; i + 2 < indices.size(); ++i) {
                // Every second triangle of a strip winds the other way, so its first two corners
                // are exchanged to make all face alike. Indices 0, 1, 2, 3 give 0, 1, 2 and 2, 1,
                // 3, before `add` turns them.
                if (i % 2 == 0) add(indices[i], indices[i + 1], indices[i + 2]);
                else add(indices[i + 1], indices[i], indices[i + 2]);
            }
        } else {
            // All triangles share the first index: 0, 1, 2, 3 give 0, 1, 2 and 0, 2, 3.
            for (std::size_t i = 1; i + 1 < indices.size(); ++i) add(indices[0], indices[i], indices[i + 1]);
        }
    }

    // Normals for a primitive that has none: face-weighted, from its own triangles.
    static void AddFaceNormals(Mesh& mesh, std::size_t first, std::span<const std::uint32_t> triangles) {
        // Only the new entries start at zero; normals that earlier primitives brought along keep
        // their values.
        mesh.Normals.resize(mesh.Vertices.size(), Vec3::Zero());
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Vec3 a = mesh.Vertices[triangles[t]], b = mesh.Vertices[triangles[t + 1]], c = mesh.Vertices[triangles[t + 2]];
            // Left at its full length, which is twice the triangle's area, so that larger
            // triangles count for more in a shared corner. The corners come in the turned order
            // from AppendTriangles, which in mirrored space makes the normal point out of the
            // front.
            const Vec3 face = Vec3::Cross(b - a, c - a);
            for (std::size_t k = 0; k < 3; ++k) mesh.Normals[triangles[t + k]] += face;
        }
        for (std::size_t v = first; v < mesh.Normals.size(); ++v) {
            const float length = mesh.Normals[v].Magnitude();
            // A vertex that no triangle uses, or whose triangles have no area or cancel out, gets
            // a plain upward normal and avoids a division by zero.
            mesh.Normals[v] = length > 1e-12f ? mesh.Normals[v] / length : Vec3::Up();
        }
    }

    // ---- materials and textures --------------------------------------------------------------

    std::shared_ptr<Material> MaterialAt(int index, const std::string& at) {
        if (index < 0) return nullptr;  // the renderer's default material
        const tinygltf::Material& source = Item(gltf_.materials, index, at, "material");
        std::shared_ptr<Material>& slot = materials_[static_cast<std::size_t>(index)];
        // Read on first use and kept under its glTF index. Primitives that name the same material
        // share one object, so a later change to it shows on all of them.
        if (!slot) slot = ReadMaterial(source, Where("material", static_cast<std::size_t>(index)));
        return slot;
    }

    std::shared_ptr<Material> ReadMaterial(const tinygltf::Material& source, const std::string& where) {
        auto material = std::make_shared<Material>();
        material->Name = source.name;
        const auto& pbr = source.pbrMetallicRoughness;
        auto number = [&](double v, const char* what) {
            const float f = Narrow(v);
            if (!std::isfinite(f)) Fail(label_, where + ": " + what + " is not finite");
            return f;
        };
        if (pbr.baseColorFactor.size() != 4) Fail(label_, where + ": baseColorFactor has 4 numbers");
        // The three colour factors go through the sRGB curve; alpha stays linear.
        material->SetColor({LinearToSrgb(number(pbr.baseColorFactor[0], "baseColorFactor")),
                            LinearToSrgb(number(pbr.baseColorFactor[1], "baseColorFactor")),
                            LinearToSrgb(number(pbr.baseColorFactor[2], "baseColorFactor")), number(pbr.baseColorFactor[3], "baseColorFactor")});
        material->SetFloat("_Metallic", std::clamp(number(pbr.metallicFactor, "metallicFactor"), 0.0f, 1.0f));
        // Glossiness is the reverse of roughness: a roughness of 0.3 gives 0.7.
        material->SetFloat("_Glossiness", 1.0f - std::clamp(number(pbr.roughnessFactor, "roughnessFactor"), 0.0f, 1.0f));
        SetTexture(*material, "_MainTex", pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord, where);
        SetTexture(*material, "_MetallicRoughnessMap", pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord, where);
        // The strength that goes with a map is set only when the map was really put in place, not
        // when it was absent or left out.
        if (SetTexture(*material, "_BumpMap", source.normalTexture.index, source.normalTexture.texCoord, where))
            material->SetFloat("_BumpScale", number(source.normalTexture.scale, "the normal texture's scale"));
        if (SetTexture(*material, "_OcclusionMap", source.occlusionTexture.index, source.occlusionTexture.texCoord, where))
            material->SetFloat("_OcclusionStrength", number(source.occlusionTexture.strength, "the occlusion strength"));
        if (source.emissiveFactor.size() == 3) {
            const Color emission{LinearToSrgb(number(source.emissiveFactor[0], "emissiveFactor")),
                                 LinearToSrgb(number(source.emissiveFactor[1], "emissiveFactor")),
                                 LinearToSrgb(number(source.emissiveFactor[2], "emissiveFactor")), 1.0f};
            // A black factor is not written, so the property exists only on a material that glows
            // by its colour. The step below relies on this.
            if (emission.r > 0.0f || emission.g > 0.0f || emission.b > 0.0f) material->SetColor("_EmissionColor", emission);
        }
        // glTF multiplies the emission map by the factor, so a map with a zero factor gives no
        // light. The colour is then written as black explicitly, and this must come after the
        // factor was handled.
        if (SetTexture(*material, "_EmissionMap", source.emissiveTexture.index, source.emissiveTexture.texCoord, where) &&
            !material->HasProperty("_EmissionColor")) {
            material->SetColor("_EmissionColor", Color::Black());
        }
        if (source.alphaMode == "MASK") {
            // The cutoff belongs to the mask mode alone; the other modes ignore what the file says
            // about it.
            material->SetAlphaMode(AlphaMode::Mask, number(source.alphaCutoff, "alphaCutoff"));
        } else if (source.alphaMode == "BLEND") {
            material->SetAlphaMode(AlphaMode::Blend);
        } else if (source.alphaMode != "OPAQUE") {
            Fail(label_, where + ": unknown alphaMode \"" + source.alphaMode + "\" (OPAQUE, MASK or BLEND)");
        }
        material->SetDoubleSided(source.doubleSided);
        return material;
    }

    // Puts texture `index` into a material slot; false when there is none. Only the first set of
    // texture coordinates is read: a texture on another set is left out with a warning.
    bool SetTexture(Material& material, const char* slot, int index, int texCoord, const std::string& where) {
        if (index < 0) return false;
        if (texCoord != 0) {
            Log::Warning(label_ + ": " + where + ": " + slot + " uses texture coordinates " + std::to_string(texCoord) +
                         ", which are not read; left out");
            return false;
        }
        material.SetTexture(slot, TextureAt(index, where));
        return true;
    }

    std::shared_ptr<Texture2D> TextureAt(int index, const std::string& where) {
        const tinygltf::Texture& texture = Item(gltf_.textures, index, where, "texture");
        // Textures are kept by texture index and decoded pictures by image index. Two textures
        // that use one image with different samplers thus become two objects, but the image is
        // decoded once.
        if (auto it = textures_.find(index); it != textures_.end()) return it->second;
        const std::string at = Where("texture", static_cast<std::size_t>(index));
        const tinygltf::Image& image = Item(gltf_.images, texture.source, at, "image");
        const std::string imageAt = Where("image", static_cast<std::size_t>(texture.source));
        // The lookup adds an empty bitmap for a new image, and being empty is what marks it as not
        // decoded yet.
        Bitmap& bitmap = decoded_[texture.source];
        if (bitmap.IsEmpty()) {
            std::string error;
            if (!Bitmap::Decode(ImageBytes(image, imageAt), bitmap, error)) Fail(label_, imageAt + ": " + error);
        }
        auto out = Texture2D::FromBitmap(bitmap);
        out->Name = image.name.empty() ? asset_->Name + "/" + imageAt : image.name;
        if (texture.sampler >= 0) {
            const tinygltf::Sampler& sampler = Item(gltf_.samplers, texture.sampler, at, "sampler");
            // The texture has a single wrap setting, taken from the horizontal one. Everything but
            // clamping, mirrored repeat included, becomes Repeat.
            out->Wrap = sampler.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? TextureWrapMode::Clamp : TextureWrapMode::Repeat;
            // A nearest magnification filter decides first. Otherwise full mipmap blending, or no
            // stated minification filter, gives Trilinear, and the remaining filters keep the
            // texture's default.
            if (sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) out->Filter = FilterMode::Point;
            else if (sampler.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR || sampler.minFilter < 0) out->Filter = FilterMode::Trilinear;
        } else {
            out->Filter = FilterMode::Trilinear;
        }
        textures_.emplace(index, out);
        return out;
    }

    // An image's encoded bytes: kept by the loader from its file or data URI, or in a buffer view.
    std::span<const std::uint8_t> ImageBytes(const tinygltf::Image& image, const std::string& at) const {
        // The span points into the parsed document and owns nothing, so it must be used while that
        // document exists.
        if (image.bufferView < 0) return {image.image.data(), image.image.size()};
        const tinygltf::BufferView& view = Item(gltf_.bufferViews, image.bufferView, at, "buffer view");
        const tinygltf::Buffer& buffer = Item(gltf_.buffers, view.buffer, at, "buffer");
        // The same check as in View, by subtraction to avoid wrapping around; an image has no
        // accessor that could take it through there.
        if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset)
            Fail(label_, at + ": its buffer view reaches past the end of buffer " + std::to_string(view.buffer));
        return {buffer.data.data() + view.byteOffset, view.byteLength};
    }

    // ---- skins and animations ----------------------------------------------------------------

    int Placed(int gltfNode, const std::string& where) const {
        // Called only for its range check, which makes the lookup in placed_ on the next line
        // valid.
        Item(gltf_.nodes, gltfNode, where, "node");
        const int placed = placed_[static_cast<std::size_t>(gltfNode)];
        if (placed < 0) Fail(label_, where + ": node " + std::to_string(gltfNode) + " is not in the model's scene");
        return placed;
    }

    void ReadSkins() {
        for (std::size_t s = 0; s < gltf_.skins.size(); ++s) {
            const tinygltf::Skin& skin = gltf_.skins[s];
            const std::string where = Where("skin", s);
            ModelSkin out;
            out.Name = skin.name;
            if (skin.joints.empty()) Fail(label_, where + ": has no joints");
            // The joints become indexes of placed nodes. Their order is kept, because bone weights
            // and inverse bind matrices count by it.
            for (int joint : skin.joints) out.Joints.push_back(Placed(joint, where));
            if (skin.inverseBindMatrices >= 0) {
                const std::vector<float> matrices = ReadFloats(skin.inverseBindMatrices, {TINYGLTF_TYPE_MAT4}, where + " inverseBindMatrices");
                if (matrices.size() != out.Joints.size() * 16) Fail(label_, where + ": needs one inverse bind matrix per joint");
                for (std::size_t j = 0; j < out.Joints.size(); ++j) {
                    Mat4 m;
                    std::copy_n(matrices.begin() + static_cast<std::ptrdiff_t>(16 * j), 16, m.m.begin());
                    // Mirrored like the vertices and the node poses: all three must be in the same
                    // axes for the skinned result to come out right.
                    out.InverseBindMatrices.push_back(Mirror(m));
                }
            } else {
                // glTF defines missing matrices as identity, one for each joint.
                out.InverseBindMatrices.assign(out.Joints.size(), Mat4::Identity());
            }
            asset_->Skins.push_back(std::move(out));
        }
        for (std::size_t n = 0; n < asset_->Nodes.size(); ++n) {
            const tinygltf::Node& node = gltf_.nodes[static_cast<std::size_t>(gltfNode_[n])];
            if (node.skin < 0) continue;
            // Checks the range; the asset has one skin for each glTF skin, in the same order, so
            // the index is valid for both lists.
            Item(gltf_.skins, node.skin, Where("node", static_cast<std::size_t>(gltfNode_[n])), "skin");
            ModelNode& placed = asset_->Nodes[n];
            placed.Skin = node.skin;
            // A skin on a node without a mesh has no weights to check.
            if (placed.Mesh < 0) continue;
            const auto& weights = asset_->Meshes[static_cast<std::size_t>(placed.Mesh)].Mesh->BoneWeights;
            const std::size_t joints = asset_->Skins[static_cast<std::size_t>(node.skin)].Joints.size();
            for (const BoneWeight& w : weights) {
                for (std::size_t i = 0; i < 4; ++i) {
                    // A joint number counts only where its weight is above zero; unused places may
                    // hold any number. A mesh shared by several nodes is checked against the skin
                    // of each.
                    if (w.Weights[i] > 0.0f && w.Bones[i] >= joints)
                        Fail(label_, Where("node", static_cast<std::size_t>(gltfNode_[n])) + ": its mesh names joint " +
                                         std::to_string(w.Bones[i]) + " of a skin of " + std::to_string(joints));
                }
            }
        }
    }

    void ReadAnimation(std::size_t index) {
        const tinygltf::Animation& animation = gltf_.animations[index];
        const std::string where = Where("animation", index);
        auto clip = std::make_shared<AnimationClip>();
        clip->Name = animation.name.empty() ? "Animation" + std::to_string(index) : animation.name;
        // Collects the channels by placed node, so a node's translation, rotation and scale
        // channels end up in one BoneCurve. The map also puts the clip's curves in node order.
        std::map<int, BoneCurve> curves;
        for (std::size_t c = 0; c < animation.channels.size(); ++c) {
            const tinygltf::AnimationChannel& channel = animation.channels[c];
            const std::string at = where + " channel " + std::to_string(c);
            const tinygltf::AnimationSampler& sampler = Item(animation.samplers, channel.sampler, at, "sampler");
            // Skipped before its target is looked up, so a channel for morph targets is never
            // refused because of its node.
            if (channel.target_path == "weights") continue;  // morph targets are not drawn
            const int node = Placed(channel.target_node, at);
            const std::vector<float> times = ReadFloats(sampler.input, {TINYGLTF_TYPE_SCALAR}, at + " input");
            if (times.size() > kMaxKeys) Fail(label_, at + ": has too many keys");
            for (std::size_t k = 1; k < times.size(); ++k) {
                // Equal times are allowed; a step is itself stored as two keys at one time.
                if (times[k] < times[k - 1]) Fail(label_, at + ": key times must rise");
            }
            const bool cubic = sampler.interpolation == "CUBICSPLINE";
            if (!cubic && sampler.interpolation != "LINEAR" && sampler.interpolation != "STEP")
                Fail(label_, at + ": unknown interpolation \"" + sampler.interpolation + "\"");
            const bool rotation = channel.target_path == "rotation";
            if (!rotation && channel.target_path != "translation" && channel.target_path != "scale")
                Fail(label_, at + ": unknown target path \"" + channel.target_path + "\"");
            const std::vector<float> values = ReadFloats(sampler.output, {rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3}, at + " output");
            const std::size_t width = rotation ? 4 : 3;
            // A cubic spline key holds an in-tangent, the value and an out-tangent: the values are
            // read and played linearly between.
            const std::size_t perKey = cubic ? 3 : 1;
            // Five cubic rotation keys need 5 * 4 * 3 = 60 numbers; five linear ones need 20.
            if (values.size() != times.size() * width * perKey) Fail(label_, at + ": needs one output per key");
            BoneCurve& curve = curves[node];
            curve.Bone = node;
            // A step holds each key's value until the next key: a second key just there keeps it.
            const bool step = sampler.interpolation == "STEP";
            auto addKeys = [&](auto& track, auto value) {
                // Each property of a node has one track. Keys of a second channel would follow
                // after the first one's and break the rising order of times.
                if (!track.empty()) Fail(label_, at + ": another channel animates the same property of node " + std::to_string(channel.target_node));
                for (std::size_t k = 0; k < times.size(); ++k) {
                    track.push_back({times[k], value(k)});
                    // Keys A, B, C at times 0, 1, 2 are stored as A at 0, A and B at 1, B and C at
                    // 2. The last key has no successor and gets no second entry.
                    if (step && k + 1 < times.size()) track.push_back({times[k + 1], value(k)});
                }
            };
            // The start of key k's value, past the in-tangent of a cubic key: for cubic rotation
            // key 2 that is (2 * 3 + 1) * 4 = 28.
            auto key = [&](std::size_t k) { return &values[(k * perKey + (cubic ? 1 : 0)) * width]; };
            if (rotation) {
                addKeys(curve.Rotation, [&](std::size_t k) {
                    const float* v = key(k);
                    Quat q{v[0], v[1], v[2], v[3]};
                    if (Quat::Dot(q, q) < 1e-8f) Fail(label_, at + ": a rotation key is zero");
                    return Mirror(q.Normalized());
                });
            } else if (channel.target_path == "translation") {
                addKeys(curve.Position, [&](std::size_t k) { return Mirror(Vec3{key(k)[0], key(k)[1], key(k)[2]}); });
            } else {
                addKeys(curve.Scale, [&](std::size_t k) { return Vec3{key(k)[0], key(k)[1], key(k)[2]}; });
            }
            // The clip lasts until the latest key of any channel; times never fall, so the last
            // one is the channel's latest.
            if (!times.empty()) clip->Length = std::max(clip->Length, times.back());
        }
        for (auto& [node, curve] : curves) clip->Curves.push_back(std::move(curve));
        asset_->Clips.push_back(std::move(clip));
    }

    // Only referred to, so the parsed document must outlive the reader.
    const tinygltf::Model& gltf_;
    std::string label_;
    std::string name_;
    std::shared_ptr<ModelAsset> asset_;
    std::vector<int> placed_;    // by glTF node: its index in asset_->Nodes, -1 until placed
    std::vector<int> gltfNode_;  // by placed node: its glTF index
    // Every name given out so far, for UniqueName.
    std::set<std::string> names_;
    // By glTF mesh: its index in asset_->Meshes, or -1 until a placed node asks for it.
    std::vector<int> meshOfGltf_;
    // By glTF material: null until a primitive uses it.
    std::vector<std::shared_ptr<Material>> materials_;
    std::map<int, std::shared_ptr<Texture2D>> textures_;
    // By glTF image, not by texture.
    std::map<int, Bitmap> decoded_;
};

// The part Load and Parse share; `load` only chooses the tinygltf call. The callbacks keep the
// address of `folder`, so it must live until this function returns.
std::shared_ptr<ModelAsset> LoadWith(const std::function<bool(tinygltf::TinyGLTF&, tinygltf::Model&, std::string&, std::string&)>& load,
                                     Folder& folder, const std::string& label, const std::string& name) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(KeepImageBytes, nullptr);
    loader.SetFsCallbacks({FolderFileExists, KeepPath, FolderReadFile, NoWrite, &folder});
    tinygltf::Model gltf;
    std::string error, warning;
    bool ok = false;
    // An exception out of the loader is turned into the same kind of error as a reported failure,
    // so callers see one type.
    try {
        ok = load(loader, gltf, error, warning);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        // Puts the loader's lines into one, after trailing breaks were removed so that no
        // separator is left at the end.
        std::replace(error.begin(), error.end(), '\n', ';');
        Fail(label, "not a readable glTF file: " + (error.empty() ? std::string("unknown fault") : error));
    }
    // Fails on the first entry. Only extensions the file says it can't do without are refused;
    // optional ones don't stop the load.
    for (const std::string& extension : gltf.extensionsRequired) {
        Fail(label, "needs the extension " + extension + ", which is not supported");
    }
    return Reader(gltf, label, name).Read();
}

// A binary file starts with the four letters "glTF"; anything else, including shorter input, is
// handed on as text.
bool IsBinary(std::span<const std::uint8_t> bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0; }

} // namespace

std::shared_ptr<ModelAsset> GltfReader::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file.string(), "cannot be read");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    // Made canonical in the same way as the paths Holds compares with it. If that fails the folder
    // is empty, and no outside file can be loaded.
    Folder folder{std::filesystem::weakly_canonical(file, ec).parent_path()};
    // The loader resolves the relative URIs of the file against this.
    const std::string base = file.parent_path().string();
    return LoadWith(
        [&](tinygltf::TinyGLTF& loader, tinygltf::Model& gltf, std::string& error, std::string& warning) {
            if (IsBinary(bytes)) {
                return loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), static_cast<unsigned int>(bytes.size()), base);
            }
            return loader.LoadASCIIFromString(&gltf, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<unsigned int>(bytes.size()), base);
        },
        folder, file.string(), file.stem().string());
}

// The label both names the source in errors and gives the asset its name, without folder and
// extension: "models/Hand.glb" becomes "Hand".
std::shared_ptr<ModelAsset> GltfReader::Parse(std::span<const std::uint8_t> bytes, const std::string& label) {
    Folder none;  // no folder: only data: URIs load
    // The loader takes the size as an unsigned int; a larger one would be cut off by the casts
    // below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) Fail(label, "is too large");
    return LoadWith(
        [&](tinygltf::TinyGLTF& loader, tinygltf::Model& gltf, std::string& error, std::string& warning) {
            if (IsBinary(bytes)) {
                return loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
            }
            return loader.LoadASCIIFromString(&gltf, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<unsigned int>(bytes.size()), "");
        },
        none, label, std::filesystem::path(label).stem().string());
}

} // namespace eng
