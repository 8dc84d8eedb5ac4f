/*
 * Draws a RenderFrame with OpenGL 3.3 and reads the picture back. Initialize must succeed first,
 * with the context current; Execute then uploads the dynamic geometry, renders the shadow maps and
 * runs the passes in order, each a blit or a list of draws. Programs, meshes, textures and targets
 * are made on first use and cached, with a source, version or size check to rebuild stale entries.
 * frame_ stamps meshes, textures and targets when used, and Evict drops idle ones. state_ mirrors
 * the GL draw state for ApplyState, so code that changes that state directly must keep the mirror
 * in step.
 */
#include "platform/render/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlShaderSources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace eng::gl {
namespace {

// Both the interval between Evict runs and the idle limit, so an entry goes after 121 to 240 idle
// frames. At frame 240 an entry last used at 119 is deleted, while one last used at 120 stays
// until frame 360 if nothing touches it.
constexpr std::int64_t kEvictAfterFrames = 120;
// The texture unit of the shadow map, above every unit a material's samplers take.
constexpr int kShadowUnit = 15;

// Decodes one sRGB channel to linear light: a straight line near black, a power curve above it.
// For 0.5 the curve gives (0.555 / 1.055) to the power 2.4, about 0.214.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

GLenum Factor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    // Reached only by a value outside the enum, which can occur because StateFor turns a
    // material's float directly into a BlendFactor. GL_ONE keeps the BlendFunc call valid.
    return GL_ONE;
}

// The 3x3 that carries normals through `m` (inverse transpose of its linear part), column-major.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    Mat4 linear = m;
    // Column 3 holds the translation, which must not affect directions.
    linear.At(0, 3) = linear.At(1, 3) = linear.At(2, 3) = 0.0f;
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1)
    // the x part of a normal is multiplied by 0.5 where the surface stretches by 2. Lengths are
    // not kept, so the result still needs normalising.
    Mat4 n = linear.Inverse().Transposed();
    return {n.At(0, 0), n.At(1, 0), n.At(2, 0), n.At(0, 1), n.At(1, 1), n.At(2, 1), n.At(0, 2), n.At(1, 2), n.At(2, 2)};
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

GlRenderer::GlRenderer(const Functions& gl) : gl_(gl) {}

// The context that owns the objects must be current. The zero checks cover a renderer whose
// Initialize stopped early and never made some of them.
GlRenderer::~GlRenderer() {
    for (auto& [name, p] : programs_) {
        if (p.Id) gl_.DeleteProgram(p.Id);
    }
    for (auto& [id, m] : meshes_) {
        gl_.DeleteVertexArrays(1, &m.Vao);
        gl_.DeleteBuffers(1, &m.Vbo);
        gl_.DeleteBuffers(1, &m.Ibo);
        if (m.Skin) gl_.DeleteBuffers(1, &m.Skin);
    }
    for (auto& [id, t] : textures_) gl_.DeleteTextures(1, &t.Id);
    for (auto& [id, fb] : targets_) DeleteFramebuffer(fb);
    DeleteFramebuffer(output_);
    if (dynamicVao_) gl_.DeleteVertexArrays(1, &dynamicVao_);
    if (dynamicVbo_) gl_.DeleteBuffers(1, &dynamicVbo_);
    if (dynamicIbo_) gl_.DeleteBuffers(1, &dynamicIbo_);
    if (blitVao_) gl_.DeleteVertexArrays(1, &blitVao_);
    if (blitVbo_) gl_.DeleteBuffers(1, &blitVbo_);
    if (white_) gl_.DeleteTextures(1, &white_);
    if (flatNormal_) gl_.DeleteTextures(1, &flatNormal_);
    if (noShadow_) gl_.DeleteTextures(1, &noShadow_);
    for (ShadowMap& map : shadowMaps_) DeleteShadowMap(map);
    if (skinBlock_) gl_.DeleteBuffers(1, &skinBlock_);
}

namespace {

// Attribute layout of RenderVertex for the bound vertex array and buffer.
void SetVertexLayout(const Functions& gl) {
    // Locations 0 to 3 must match the inputs of the vertex shaders. glVertexAttribPointer records
    // the buffer bound to GL_ARRAY_BUFFER at the time of the call, so the caller binds the vertex
    // array and the buffer first.
    const auto stride = static_cast<GLsizei>(sizeof(RenderVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, Position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, Normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, UV)));
    gl.EnableVertexAttribArray(3);
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0 and 128 as about 0.502.
    gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(RenderVertex, Color)));
}

// Attribute layout of BoneWeight for the bound vertex array and buffer: the bone indices arrive as
// floats (exact for every index a palette can hold).
void SetSkinLayout(const Functions& gl) {
    // Locations 4 and 5 follow those of SetVertexLayout, so both layouts fit in one vertex array
    // while reading from different buffers.
    const auto stride = static_cast<GLsizei>(sizeof(BoneWeight));
    gl.EnableVertexAttribArray(4);
    // GL_FALSE leaves the values unscaled: bone 12 arrives as 12.0, not as 12 / 65535.
    gl.VertexAttribPointer(4, 4, GL_UNSIGNED_SHORT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BoneWeight, Bones)));
    gl.EnableVertexAttribArray(5);
    gl.VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BoneWeight, Weights)));
}

} // namespace

// Creates the objects that live as long as the renderer and sets the GL state that stays fixed. On
// false, objects made so far are left to the destructor.
bool GlRenderer::Initialize(std::string& error) {
    const auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
    if (!renderer || !version) {
        error = "the OpenGL context answers no version";
        return false;
    }
    // Both start at 0 because a context older than 3.0 does not know these queries and leaves the
    // variables alone, which then fails the test below.
    GLint major = 0, minor = 0;
    gl_.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl_.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Packs the version into one number: 3.2 gives 32 and is refused, 4.1 gives 41 and passes.
    if (major * 10 + minor < 33) {
        error = std::string("OpenGL 3.3 is needed; the context has ") + renderer + " " + version;
        return false;
    }

    gl_.GenVertexArrays(1, &dynamicVao_);
    gl_.GenBuffers(1, &dynamicVbo_);
    gl_.GenBuffers(1, &dynamicIbo_);
    gl_.BindVertexArray(dynamicVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    // The element buffer binding is stored in the vertex array, so binding dynamicVao_ later
    // brings dynamicIbo_ back with it. UploadDynamic and DrawGeometry rely on this.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo_);
    SetVertexLayout(gl_);

    // One triangle that covers the whole target.
    const RenderVertex triangle[3] = {{{-1, -1, 0}, {0, 0, -1}, {0, 0}, {255, 255, 255, 255}},
                                      {{3, -1, 0}, {0, 0, -1}, {2, 0}, {255, 255, 255, 255}},
                                      {{-1, 3, 0}, {0, 0, -1}, {0, 2}, {255, 255, 255, 255}}};
    // The corners at 3 lie outside the -1..1 clip range, so the visible part fills the target with
    // UV 0 to 1: at x = 1, halfway from -1 to 3, u is 1. Two triangles would meet along a diagonal
    // seam.
    gl_.GenVertexArrays(1, &blitVao_);
    gl_.GenBuffers(1, &blitVbo_);
    gl_.BindVertexArray(blitVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, blitVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    SetVertexLayout(gl_);
    gl_.BindVertexArray(0);

    // Makes a texture of one texel, so a sampler with nothing set reads the same value at any UV.
    auto pixel = [this](GLuint& texture, const std::uint8_t (&rgba)[4]) {
        gl_.GenTextures(1, &texture);
        gl_.BindTexture(GL_TEXTURE_2D, texture);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    };
    pixel(white_, {255, 255, 255, 255});
    // Under the usual mapping of 0..255 to -1..1 this is about (0, 0, 1), a normal that does not
    // tilt the surface.
    pixel(flatNormal_, {128, 128, 255, 255});
    // Depth 1.0 is the far end, so with GL's default GL_LEQUAL comparison lookups pass and nothing
    // is in shadow.
    const float farthest = 1.0f;
    gl_.GenTextures(1, &noShadow_);
    gl_.BindTexture(GL_TEXTURE_2D, noShadow_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farthest);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Makes lookups compare as they do in the real shadow maps, since the same sampler reads
    // either one.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);

    gl_.GenBuffers(1, &skinBlock_);
    gl_.BindBuffer(GL_UNIFORM_BUFFER, skinBlock_);
    // Reserves room for the largest palette SetBonePalette accepts; the null pointer allocates
    // without filling.
    gl_.BufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(kMaxSkinBones * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
    // Build points each program's u_Skin block at this same binding point 0, so switching programs
    // needs no new buffer binding.
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, 0, skinBlock_);

    gl_.FrontFace(GL_CW);  // left-handed: front faces wind clockwise on screen
    // Lets geometry at exactly the stored depth draw again, for instance a second layer on the
    // same surface; GL's default, GL_LESS, would reject it.
    gl_.DepthFunc(GL_LEQUAL);
    if (gl_.GetError() != GL_NO_ERROR) {
        error = "OpenGL reported an error while setting up";
        return false;
    }
    return true;
}

// Compiles and links one program, then records its uniforms. On failure it logs the GL message and
// returns false with program.Id untouched, which lets GetProgram remember a broken shader as Id 0.
bool GlRenderer::Build(Program& program, const char* vertex, const char* fragment, const std::string& name) {
    auto compile = [&](GLenum type, const char* source) -> GLuint {
        GLuint shader = gl_.CreateShader(type);
        gl_.ShaderSource(shader, 1, &source, nullptr);
        gl_.CompileShader(shader);
        GLint ok = 0;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            Log::Warning("Shader \"" + name + "\" does not compile: " + log);
            gl_.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        if (vs) gl_.DeleteShader(vs);
        if (fs) gl_.DeleteShader(fs);
        return false;
    }
    GLuint id = gl_.CreateProgram();
    gl_.AttachShader(id, vs);
    gl_.AttachShader(id, fs);
    gl_.LinkProgram(id);
    // An attached shader is only flagged for deletion and goes when the program does, so nothing
    // is left to delete later.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint linked = 0;
    gl_.GetProgramiv(id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(id, sizeof log, nullptr, log);
        Log::Warning("Shader \"" + name + "\" does not link: " + log);
        gl_.DeleteProgram(id);
        return false;
    }
    program.Id = id;
    // glUniform1i writes to the program in use, so the sampler units below can only be set once
    // this one is current.
    gl_.UseProgram(id);
    GLint count = 0;
    gl_.GetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    // Collects the uniforms that a material fills. Units go to the 2D samplers in the order GL
    // lists them. A program keeps its uniform values, so each unit is set once here and not per
    // draw.
    for (GLint i = 0; i < count; ++i) {
        char buffer[128] = {};
        GLint size = 0;
        GLenum type = 0;
        gl_.GetActiveUniform(id, static_cast<GLuint>(i), sizeof buffer, nullptr, &size, &type, buffer);
        std::string uniform(buffer);
        // GL reports an array as name[0]; SetMaterialUniforms looks properties up by the bare
        // name.
        if (auto bracket = uniform.find('['); bracket != std::string::npos) uniform.resize(bracket);
        GLint location = gl_.GetUniformLocation(id, uniform.c_str());
        // Names with u_ are the renderer's own and are set from the frame, those with gl_ are
        // built in, and a uniform inside a block has location -1.
        if (StartsWith(uniform, "u_") || StartsWith(uniform, "gl_") || location < 0) continue;
        Uniform u{uniform, location, type, -1};
        if (type == GL_SAMPLER_2D) {
            u.Unit = unit++;
            gl_.Uniform1i(location, u.Unit);
        }
        program.MaterialUniforms.push_back(std::move(u));
    }
    if (const GLuint skin = gl_.GetUniformBlockIndex(id, "u_Skin"); skin != GL_INVALID_INDEX) gl_.UniformBlockBinding(id, skin, 0);
    // The location is -1 for a uniform the linked program does not use, which is why the setters
    // test for >= 0.
    auto at = [&](const char* n) { return gl_.GetUniformLocation(id, n); };
    program.Model = at("u_Model");
    program.ViewProjection = at("u_ViewProjection");
    program.NormalMatrix = at("u_NormalMatrix");
    program.CameraPosition = at("u_CameraPosition");
    program.Pass = at("u_Pass");
    program.Ambient = at("u_Ambient");
    program.MainLightDirection = at("u_MainLightDirection");
    program.MainLightColor = at("u_MainLightColor");
    program.LightCount = at("u_LightCount");
    program.LightPosition = at("u_LightPosition");
    program.LightColor = at("u_LightColor");
    program.LightSpot = at("u_LightSpot");
    program.ShadowMatrix = at("u_ShadowMatrix");
    program.ShadowParams = at("u_ShadowParams");
    if (const GLint shadowMap = at("u_ShadowMap"); shadowMap >= 0) gl_.Uniform1i(shadowMap, kShadowUnit);
    return true;
}

// Finds or builds the program for a shader paired with one kind of vertex stage. When it is null,
// Draw turns to the error shader, while Blit and DrawShadowCaster draw nothing.
GlRenderer::Program* GlRenderer::GetProgram(const Shader& shader, VertexProgram vertexProgram) {
    // One shader can serve several vertex stages, so each has its own cache entry: a shader Foo is
    // kept as Foo, Foo#skinned and Foo#blit.
    const char* suffix = vertexProgram == VertexProgram::Blit ? "#blit" : vertexProgram == VertexProgram::Skinned ? "#skinned" : "";
    const std::string key = shader.Name + suffix;
    const char* fragment = shader.IsBuiltIn() ? BuiltInFragmentSource(shader.Name) : shader.FragmentSource.c_str();
    auto it = programs_.find(key);
    // An entry with the same source but Id 0 is an earlier failure. Returning null at once keeps a
    // broken shader from being compiled and logged again at each draw until its fragment source
    // changes.
    if (it != programs_.end() && it->second.Source == fragment) return it->second.Id ? &it->second : nullptr;
    if (it != programs_.end() && it->second.Id) gl_.DeleteProgram(it->second.Id);
    Program& program = programs_[key];
    // Clears the old locations and the old material uniforms, to which Build would otherwise
    // append.
    program = {};
    program.Source = fragment;
    // The blit and skinned stages take the place of any vertex source the shader has; its own is
    // used only for plain scene draws.
    const char* vertex = vertexProgram == VertexProgram::Blit      ? kBlitVertexSource
                         : vertexProgram == VertexProgram::Skinned ? kSkinnedVertexSource
                         : shader.VertexSource.empty()             ? kSceneVertexSource
                                                                   : shader.VertexSource.c_str();
    if (!Build(program, vertex, fragment, shader.Name)) return nullptr;
    return &program;
}

// Returns the GPU copy of a mesh, uploading it again when its version has changed. An up-to-date
// copy is returned without binding anything, so the caller binds the vertex array itself.
const GlRenderer::MeshBuffers& GlRenderer::GetMesh(const Mesh& mesh) {
    MeshBuffers& b = meshes_[mesh.GetId()];
    b.LastUsed = frame_;
    if (b.Vao && b.Version == mesh.GetVersion()) return b;
    if (!b.Vao) {
        gl_.GenVertexArrays(1, &b.Vao);
        gl_.GenBuffers(1, &b.Vbo);
        gl_.GenBuffers(1, &b.Ibo);
        gl_.BindVertexArray(b.Vao);
        gl_.BindBuffer(GL_ARRAY_BUFFER, b.Vbo);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.Ibo);
        SetVertexLayout(gl_);
    } else {
        gl_.BindVertexArray(b.Vao);
        // The vertex array restores the index buffer but not GL_ARRAY_BUFFER, which is separate
        // state and has to be bound again before the upload.
        gl_.BindBuffer(GL_ARRAY_BUFFER, b.Vbo);
    }
    // Interleaves the mesh's separate arrays. Normals, UVs and colours may be missing or short:
    // vertices past their end keep RenderVertex's defaults.
    std::vector<RenderVertex> vertices(mesh.Vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].Position = mesh.Vertices[i];
        if (i < mesh.Normals.size()) vertices[i].Normal = mesh.Normals[i];
        if (i < mesh.UV.size()) vertices[i].UV = mesh.UV[i];
        if (i < mesh.Colors.size()) vertices[i].Color = mesh.Colors[i];
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.GetIndexCount());
    b.SubMeshes.clear();
    // Joins the submeshes into one index buffer and notes where each begins and how many indices
    // it has. Submeshes of 300 and 60 indices become (0, 300) and (300, 60).
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s) {
        const auto& triangles = mesh.GetTriangles(s);
        b.SubMeshes.emplace_back(indices.size(), triangles.size());
        indices.insert(indices.end(), triangles.begin(), triangles.end());
    }
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RenderVertex)), vertices.data(), GL_STATIC_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
    // Weights are uploaded only when there is exactly one per vertex; with fewer, a draw would
    // read past the end of the buffer.
    if (mesh.BoneWeights.size() == mesh.Vertices.size() && !mesh.Vertices.empty()) {
        if (!b.Skin) gl_.GenBuffers(1, &b.Skin);
        // Rebinding GL_ARRAY_BUFFER leaves attributes 0 to 3 alone, since they have already
        // recorded the vertex buffer.
        gl_.BindBuffer(GL_ARRAY_BUFFER, b.Skin);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.BoneWeights.size() * sizeof(BoneWeight)), mesh.BoneWeights.data(),
                       GL_STATIC_DRAW);
        SetSkinLayout(gl_);
    }
    b.Version = mesh.GetVersion();
    return b;
}

// Sends the pixels and sampling settings to the GPU, reusing the texture name if there is one. The
// texture is bound on the active unit, so the caller selects the unit first or another sampler's
// texture is displaced.
GLuint GlRenderer::UploadTexture(const Texture2D& texture, bool srgb, TextureObject& object) {
    if (!object.Id) gl_.GenTextures(1, &object.Id);
    gl_.BindTexture(GL_TEXTURE_2D, object.Id);
    // GL expects rows padded to 4 bytes by default, so a tightly packed single-channel image 5
    // pixels wide would come out skewed.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool single = texture.GetFormat() == TextureFormat::R8;
    // The sRGB format makes the GPU decode colours to linear when sampling. A single-channel image
    // is taken as plain data whatever srgb says.
    const GLint format = single ? GL_R8 : srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, format, texture.GetWidth(), texture.GetHeight(), 0, single ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                   texture.GetData());
    const bool mipmaps = texture.HasMipmaps();
    if (mipmaps) gl_.GenerateMipmap(GL_TEXTURE_2D);
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    // A mipmap filter is chosen only if mipmaps exist, as a texture lacking them would be
    // incomplete and could not be sampled properly. Magnifying does not use mipmaps, so only Point
    // changes magFilter.
    switch (texture.Filter) {
    case FilterMode::Point: minFilter = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST; magFilter = GL_NEAREST; break;
    case FilterMode::Bilinear: minFilter = mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
    case FilterMode::Trilinear: minFilter = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
    }
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    const GLint wrap = texture.Wrap == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    object.Version = texture.GetVersion();
    return object.Id;
}

// A render texture answers with its colour attachment, made on the spot if need be, and srgb has
// no effect on it. Anything else that is not a Texture2D gives the white texture.
GLuint GlRenderer::GetTexture(const Texture& texture, bool srgb) {
    if (const auto* target = dynamic_cast<const RenderTexture*>(&texture)) return GetTarget(*target).Color;
    const auto* image = dynamic_cast<const Texture2D*>(&texture);
    if (!image) return white_;
    // An image sampled both as colour and as data has a GPU copy for each.
    TextureObject& object = textures_[texture.GetId() * 2 + (srgb ? 1 : 0)];
    // Doubling the id in the key makes room for both copies: id 7 gives 14 for data and 15 for
    // colour.
    object.LastUsed = frame_;
    if (object.Id && object.Version == texture.GetVersion()) return object.Id;
    return UploadTexture(*image, srgb, object);
}

// Builds a framebuffer in fb, which must be empty, as names already there would be overwritten and
// lost. It stays bound to GL_FRAMEBUFFER on return. On false, what was made stays in fb for
// DeleteFramebuffer to release.
bool GlRenderer::MakeFramebuffer(Framebuffer& fb, int width, int height, bool colorTexture, int depthBits,
                                 GLuint borrowedColor) {
    gl_.GenFramebuffers(1, &fb.Framebuffer);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fb.Framebuffer);
    fb.ColorIsTexture = colorTexture;
    fb.ColorIsBorrowed = borrowedColor != 0;
    // A borrowed texture is owned elsewhere: it is attached as it is, without new storage or
    // filters, and DeleteFramebuffer leaves it alone.
    if (borrowedColor) {
        fb.Color = borrowedColor;
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.Color, 0);
    } else if (colorTexture) {
        gl_.GenTextures(1, &fb.Color);
        gl_.BindTexture(GL_TEXTURE_2D, fb.Color);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Only level 0 exists and GL's default filter wants mipmaps, so without this the texture
        // could not be sampled.
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb.Color, 0);
    } else {
        gl_.GenRenderbuffers(1, &fb.Color);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, fb.Color);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fb.Color);
    }
    // Depth is optional: 0 bits makes none, 1 to 16 gives 16 bits, and anything higher gives 24.
    if (depthBits > 0) {
        gl_.GenRenderbuffers(1, &fb.Depth);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, fb.Depth);
        gl_.RenderbufferStorage(GL_RENDERBUFFER, depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width, height);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fb.Depth);
    }
    // Recorded even when the check below fails, so the size tests in GetTarget and Execute do not
    // rebuild and warn again each frame.
    fb.Width = width;
    fb.Height = height;
    return gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Also called on an empty fb, where the zero checks skip everything. The reset at the end forgets
// the names, so a second call deletes nothing twice.
void GlRenderer::DeleteFramebuffer(Framebuffer& fb) {
    if (fb.Framebuffer) gl_.DeleteFramebuffers(1, &fb.Framebuffer);
    if (fb.Color && !fb.ColorIsBorrowed) {
        if (fb.ColorIsTexture) {
            gl_.DeleteTextures(1, &fb.Color);
        } else {
            gl_.DeleteRenderbuffers(1, &fb.Color);
        }
    }
    if (fb.Depth) gl_.DeleteRenderbuffers(1, &fb.Depth);
    fb = {};
}

// Returns the framebuffer behind a render texture, rebuilding it if the size differs. A rebuild
// leaves the new framebuffer bound, which is why BindTarget and CopyStored look targets up before
// they bind.
GlRenderer::Framebuffer& GlRenderer::GetTarget(const RenderTexture& target) {
    Framebuffer& fb = targets_[target.GetId()];
    fb.LastUsed = frame_;
    if (!fb.Framebuffer || fb.Width != target.GetWidth() || fb.Height != target.GetHeight()) {
        DeleteFramebuffer(fb);
        // DeleteFramebuffer has just wiped the stamp set above.
        fb.LastUsed = frame_;
        if (!MakeFramebuffer(fb, target.GetWidth(), target.GetHeight(), true, target.GetDepthBits(),
                             target.GetNativeColor())) {
            Log::Warning("A render texture of " + std::to_string(target.GetWidth()) + "x" + std::to_string(target.GetHeight()) +
                         " cannot be made");
        }
    }
    return fb;
}

// Replaces the frame's shared vertices and indices in one go; items without a StaticMesh refer to
// ranges in them. The index upload reaches dynamicIbo_ through the bound vertex array.
void GlRenderer::UploadDynamic(const RenderFrame& frame) {
    gl_.BindVertexArray(dynamicVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.Vertices.size() * sizeof(RenderVertex)), frame.Vertices.data(),
                   GL_STREAM_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.Indices.size() * sizeof(std::uint32_t)), frame.Indices.data(),
                   GL_STREAM_DRAW);
}

// Issues GL calls only when the wanted state differs from the last one applied. Execute clears
// stateKnown_ at the start of a frame, which forces the first call through.
void GlRenderer::ApplyState(const DrawState& s) {
    if (stateKnown_ && s.Blend == state_.Blend && s.Src == state_.Src && s.Dst == state_.Dst && s.ZWrite == state_.ZWrite &&
        s.ZTest == state_.ZTest && s.Cull == state_.Cull) {
        return;
    }
    if (s.Blend) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFunc(Factor(s.Src), Factor(s.Dst));
    } else {
        gl_.Disable(GL_BLEND);
    }
    gl_.DepthMask(s.ZWrite ? GL_TRUE : GL_FALSE);
    if (s.ZTest) {
        gl_.Enable(GL_DEPTH_TEST);
    } else {
        gl_.Disable(GL_DEPTH_TEST);
    }
    if (s.Cull == CullMode::Off) {
        gl_.Disable(GL_CULL_FACE);
    } else {
        gl_.Enable(GL_CULL_FACE);
        gl_.CullFace(s.Cull == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    state_ = s;
    stateKnown_ = true;
}

// Starts from the shader's own state and lets the material's float properties override parts of
// it.
GlRenderer::DrawState GlRenderer::StateFor(const Shader& shader, const Material& material) const {
    DrawState s{shader.Blend, shader.SrcBlend, shader.DstBlend, shader.ZWrite, shader.ZTest, shader.Cull};
    const auto& floats = material.GetFloats();
    auto src = floats.find("_SrcBlend");
    auto dst = floats.find("_DstBlend");
    // Both factors must be present to count. One and Zero mean source * 1 + destination * 0, a
    // plain overwrite, so that pair switches blending off.
    if (src != floats.end() && dst != floats.end()) {
        s.Src = static_cast<BlendFactor>(static_cast<int>(src->second));
        s.Dst = static_cast<BlendFactor>(static_cast<int>(dst->second));
        s.Blend = !(s.Src == BlendFactor::One && s.Dst == BlendFactor::Zero);
    }
    if (auto z = floats.find("_ZWrite"); z != floats.end()) s.ZWrite = z->second != 0.0f;
    // Truncated and then held to 0..2, so 5 becomes 2 and -1 becomes 0.
    if (auto c = floats.find("_Cull"); c != floats.end()) s.Cull = static_cast<CullMode>(std::clamp(static_cast<int>(c->second), 0, 2));
    return s;
}

// Fills the uniforms Build collected, choosing by GL type; the program must already be in use.
// mainTexture is the source of a blit and takes the place of the material's _MainTex. It is null
// for other draws.
void GlRenderer::SetMaterialUniforms(const Program& program, const Shader& shader, const Material& material, const Texture* mainTexture) {
    for (const Uniform& u : program.MaterialUniforms) {
        switch (u.Type) {
        case GL_FLOAT: {
            auto fallback = shader.FloatDefaults.find(u.Name);
            // The shader's default counts only while the material has no value of its own.
            const bool unset = fallback != shader.FloatDefaults.end() && !material.HasProperty(u.Name);
            gl_.Uniform1f(u.Location, unset ? fallback->second : material.GetFloat(u.Name));
            break;
        }
        case GL_INT: gl_.Uniform1i(u.Location, material.GetInt(u.Name)); break;
        case GL_BOOL: {
            // NAME_Set: whether the material sets texture NAME.
            const bool set = u.Name.size() > 4 && u.Name.compare(u.Name.size() - 4, 4, "_Set") == 0 &&
                             (material.GetTexture(u.Name.substr(0, u.Name.size() - 4)) || (mainTexture && u.Name == "_MainTex_Set"));
            gl_.Uniform1i(u.Location, set ? 1 : 0);
            break;
        }
        case GL_FLOAT_VEC4: {
            // _MainTex_ST carries the tiling of _MainTex, with scale in xy and offset in zw. A
            // vec4 with any other ending is read as a colour.
            if (u.Name.size() > 3 && u.Name.compare(u.Name.size() - 3, 3, "_ST") == 0) {
                const std::string texture = u.Name.substr(0, u.Name.size() - 3);
                Vec2 scale = material.GetTextureScale(texture);
                Vec2 offset = material.GetTextureOffset(texture);
                gl_.Uniform4f(u.Location, scale.x, scale.y, offset.x, offset.y);
            } else {
                Color c = material.GetColor(u.Name);
                gl_.Uniform4f(u.Location, c.r, c.g, c.b, c.a);
            }
            break;
        }
        case GL_SAMPLER_2D: {
            const Texture* texture = mainTexture && u.Name == "_MainTex" ? mainTexture : material.GetTexture(u.Name).get();
            const bool srgb = std::find(shader.ColorTextures.begin(), shader.ColorTextures.end(), u.Name) != shader.ColorTextures.end();
            // Selected before GetTexture runs, since an upload there binds its texture to the
            // active unit.
            gl_.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.Unit));
            // With no texture set, white leaves a multiplied colour unchanged, and _BumpMap gets
            // the flat normal.
            gl_.BindTexture(GL_TEXTURE_2D, texture ? GetTexture(*texture, srgb) : u.Name == "_BumpMap" ? flatNormal_ : white_);
            break;
        }
        default: break;
        }
    }
}

void GlRenderer::SetLights(const Program& program, const RenderFrame& frame) {
    // Lit programs light in linear light: colours as set (sRGB) are decoded, then scaled.
    auto linear = [](Color c, float intensity) {
        return Color{ToLinear(c.r) * intensity, ToLinear(c.g) * intensity, ToLinear(c.b) * intensity, 1.0f};
    };
    const Color ambient = linear(frame.Ambient, 1.0f);
    if (program.Ambient >= 0) gl_.Uniform3f(program.Ambient, ambient.r, ambient.g, ambient.b);
    std::size_t first = 0;
    Vec3 sunDirection{0, -1, 0};
    Color sunColor = Color::Clear();
    // Only the frame's first light can be the main light, and only if it is directional; it is
    // then left out of the arrays below. Otherwise the main colour stays Color::Clear().
    if (!frame.Lights.empty() && frame.Lights.front().Type == LightType::Directional) {
        sunDirection = frame.Lights.front().Direction.Normalized();
        sunColor = linear(frame.Lights.front().Color, frame.Lights.front().Intensity);
        first = 1;
    }
    if (program.MainLightDirection >= 0) gl_.Uniform3f(program.MainLightDirection, sunDirection.x, sunDirection.y, sunDirection.z);
    if (program.MainLightColor >= 0) gl_.Uniform3f(program.MainLightColor, sunColor.r, sunColor.g, sunColor.b);
    // Four floats per light, to match a vec4 array. Places past the last light stay zero.
    float positions[kMaxPointLights * 4] = {};
    float colors[kMaxPointLights * 4] = {};
    float spots[kMaxPointLights * 4] = {};
    int count = 0;
    // Lights beyond kMaxPointLights are dropped, so the order of frame.Lights decides which ones
    // count.
    for (std::size_t i = first; i < frame.Lights.size() && count < kMaxPointLights; ++i, ++count) {
        const LightData& l = frame.Lights[i];
        const int k = count * 4;
        positions[k] = l.Position.x;
        positions[k + 1] = l.Position.y;
        positions[k + 2] = l.Position.z;
        positions[k + 3] = l.Range;
        const Color color = linear(l.Color, l.Intensity);
        colors[k] = color.r;
        colors[k + 1] = color.g;
        colors[k + 2] = color.b;
        colors[k + 3] = 1.0f;
        spots[k] = l.Direction.x;
        spots[k + 1] = l.Direction.y;
        spots[k + 2] = l.Direction.z;
        // -1 is the cosine of 180 degrees, a cone that takes in all directions, so other lights
        // need no separate flag.
        spots[k + 3] = l.Type == LightType::Spot ? l.SpotCosHalfAngle : -1.0f;
    }
    if (program.LightCount >= 0) gl_.Uniform1i(program.LightCount, count);
    if (program.LightPosition >= 0) gl_.Uniform4fv(program.LightPosition, kMaxPointLights, positions);
    if (program.LightColor >= 0) gl_.Uniform4fv(program.LightColor, kMaxPointLights, colors);
    if (program.LightSpot >= 0) gl_.Uniform4fv(program.LightSpot, kMaxPointLights, spots);
}

void GlRenderer::BindTarget(const RenderPass& pass) {
    GLuint framebuffer = pass.Target ? GetTarget(*pass.Target).Framebuffer : output_.Framebuffer;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_.Viewport(pass.ViewportX, pass.ViewportY, pass.ViewportWidth, pass.ViewportHeight);
    if (pass.ClearColor || pass.ClearDepth) {
        // glClear ignores the viewport but obeys the scissor box. The box keeps a pass on the
        // right half of a target from wiping the left half.
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(pass.ViewportX, pass.ViewportY, pass.ViewportWidth, pass.ViewportHeight);
        GLbitfield mask = 0;
        if (pass.ClearColor) {
            gl_.ClearColor(pass.Background.r, pass.Background.g, pass.Background.b, pass.Background.a);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (pass.ClearDepth) {
            // The depth mask also governs glClear, so after a draw with depth writes off the clear
            // would do nothing. state_ is updated to match, or ApplyState could skip a change it
            // has to make.
            gl_.DepthMask(GL_TRUE);
            state_.ZWrite = true;
            gl_.ClearDepth(1.0);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        gl_.Clear(mask);
        gl_.Disable(GL_SCISSOR_TEST);
    }
}

// Loads the item's matrices into the one shared uniform buffer, so it has to run right before that
// item's draw; the next skinned item overwrites them. Returns false and uploads nothing when the
// palette is larger than kMaxSkinBones.
bool GlRenderer::SetBonePalette(const DrawItem& item) {
    if (item.BonePalette.size() > static_cast<std::size_t>(kMaxSkinBones)) return false;
    gl_.BindBuffer(GL_UNIFORM_BUFFER, skinBlock_);
    gl_.BufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(item.BonePalette.size_bytes()), item.BonePalette.data());
    return true;
}

void GlRenderer::Draw(const RenderFrame& frame, const RenderPass& pass, const DrawItem& item) {
    const Shader& shader = item.Shader ? *item.Shader : item.Material->GetShader();
    // Skinning needs both a palette in the item and bone weights in its static mesh; otherwise the
    // item is drawn rigidly with its Model matrix.
    const bool skinned = !item.BonePalette.empty() && item.StaticMesh && !item.StaticMesh->BoneWeights.empty();
    if (skinned && !SetBonePalette(item)) {
        // insert tells whether the id is new, so a mesh is warned about once and not every frame.
        if (oversizeSkins_.insert(item.StaticMesh->GetId()).second) {
            Log::Warning("A skinned mesh of " + std::to_string(item.BonePalette.size()) + " bones is not drawn: at most " +
                         std::to_string(kMaxSkinBones) + " fit");
        }
        return;
    }
    const VertexProgram vertexProgram = skinned ? VertexProgram::Skinned : VertexProgram::Scene;
    Program* program = GetProgram(shader, vertexProgram);
    // The error shader keeps an object visible when its own shader does not build. Blend, depth
    // and cull state still come from the original shader.
    if (!program) program = GetProgram(ShaderLibrary::Global().GetErrorShader(), vertexProgram);
    if (!program) return;
    ApplyState(StateFor(shader, *item.Material));
    gl_.UseProgram(program->Id);
    const Mat4 viewProjection = pass.Projection * pass.View;
    if (program->Model >= 0) gl_.UniformMatrix4fv(program->Model, 1, GL_FALSE, item.Model.m.data());
    if (program->ViewProjection >= 0) gl_.UniformMatrix4fv(program->ViewProjection, 1, GL_FALSE, viewProjection.m.data());
    if (program->NormalMatrix >= 0) gl_.UniformMatrix3fv(program->NormalMatrix, 1, GL_FALSE, NormalMatrix(item.Model).data());
    if (program->CameraPosition >= 0) gl_.Uniform3f(program->CameraPosition, pass.CameraPosition.x, pass.CameraPosition.y, pass.CameraPosition.z);
    if (shader.Lit) {
        SetLights(*program, frame);
        SetShadow(*program, frame, pass.Shadow);
    }
    SetMaterialUniforms(*program, shader, *item.Material, nullptr);
    DrawGeometry(item);
}

// Draws the item's submesh, or its range of the dynamic buffers when it has no mesh. The program,
// uniforms and state must be set already.
void GlRenderer::DrawGeometry(const DrawItem& item) {
    std::size_t first = 0, count = 0;
    if (item.StaticMesh) {
        const MeshBuffers& buffers = GetMesh(*item.StaticMesh);
        // A submesh the mesh does not have draws nothing.
        if (item.SubMesh < 0 || static_cast<std::size_t>(item.SubMesh) >= buffers.SubMeshes.size()) return;
        std::tie(first, count) = buffers.SubMeshes[static_cast<std::size_t>(item.SubMesh)];
        gl_.BindVertexArray(buffers.Vao);
    } else {
        first = item.Dynamic.FirstIndex;
        count = item.Dynamic.IndexCount;
        gl_.BindVertexArray(dynamicVao_);
    }
    if (count == 0) return;
    // With an index buffer bound, the last argument is a byte offset: starting at index 300 gives
    // 1200.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
    ++stats_.DrawCalls;
    stats_.Triangles += count / 3;
}

// Fills the viewport from BlitSource, through the material's fragment shader if there is one and
// otherwise by a plain copy.
void GlRenderer::Blit(const RenderPass& pass) {
    if (!pass.BlitMaterial) {
        CopyStored(pass);
        return;
    }
    const Material& material = *pass.BlitMaterial;
    const Shader& shader = material.GetShader();
    Program* program = GetProgram(shader, VertexProgram::Blit);
    if (!program) return;
    DrawState s = StateFor(shader, material);
    // The triangle must cover the viewport whatever the depth buffer holds. Its corners run
    // counterclockwise, which GL_CW makes back-facing, so culling has to be off as well.
    s.ZTest = false;
    s.ZWrite = false;
    s.Cull = CullMode::Off;
    ApplyState(s);
    gl_.UseProgram(program->Id);
    if (program->Pass >= 0) gl_.Uniform1i(program->Pass, pass.BlitPass);
    SetMaterialUniforms(*program, shader, material, pass.BlitSource);
    gl_.BindVertexArray(blitVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.DrawCalls;
    ++stats_.Triangles;
}

// Copies colour without a shader. Only a render texture has a framebuffer to read from, so any
// other source is ignored.
void GlRenderer::CopyStored(const RenderPass& pass) {
    const auto* source = dynamic_cast<const RenderTexture*>(pass.BlitSource);
    if (!source) return;
    const GLuint from = GetTarget(*source).Framebuffer;
    const GLuint to = pass.Target ? GetTarget(*pass.Target).Framebuffer : output_.Framebuffer;
    // With GL_FRAMEBUFFER_SRGB off (as it stays) a framebuffer blit converts no colour encoding.
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Scales when the viewport and source sizes differ. GL_LINEAR is allowed because only colour
    // is copied; depth would demand GL_NEAREST.
    gl_.BlitFramebuffer(0, 0, source->GetWidth(), source->GetHeight(), pass.ViewportX, pass.ViewportY,
                        pass.ViewportX + pass.ViewportWidth, pass.ViewportY + pass.ViewportHeight, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, to);
    ++stats_.DrawCalls;
}

void GlRenderer::Execute(const RenderFrame& frame, int width, int height) {
    ++frame_;
    stats_ = {};
    // Other code can use the context between frames, so the mirrored state is not relied on.
    stateKnown_ = false;
    if (!output_.Framebuffer || output_.Width != width || output_.Height != height) {
        DeleteFramebuffer(output_);
        if (!MakeFramebuffer(output_, width, height, false, 24)) Log::Warning("The output framebuffer cannot be made");
    }
    // Comes before the shadows, because a shadow caster can be dynamic geometry too.
    UploadDynamic(frame);
    // Lit draws sample these maps, so they are finished before the first pass. BindTarget then
    // replaces the framebuffer and viewport they leave behind.
    RenderShadows(frame);
    for (const RenderPass& pass : frame.Passes) {
        BindTarget(pass);
        ++stats_.Passes;
        if (pass.BlitSource) {
            Blit(pass);
            continue;
        }
        for (const DrawItem& item : pass.Draws) Draw(frame, pass, item);
    }
    // Keeps buffer bindings made between frames from altering the vertex array drawn last.
    gl_.BindVertexArray(0);
    if (frame_ % kEvictAfterFrames == 0) Evict();
}

// Binds the shadow map a pass names by index; a negative index means none. The index is checked
// against this frame's list as well, since shadowMaps_ can be longer and hold maps from earlier
// frames.
void GlRenderer::SetShadow(const Program& program, const RenderFrame& frame, int index) {
    const bool shadowed = index >= 0 && static_cast<std::size_t>(index) < frame.Shadows.size() &&
                          static_cast<std::size_t>(index) < shadowMaps_.size() && shadowMaps_[static_cast<std::size_t>(index)].Depth;
    gl_.ActiveTexture(GL_TEXTURE0 + kShadowUnit);
    gl_.BindTexture(GL_TEXTURE_2D, shadowed ? shadowMaps_[static_cast<std::size_t>(index)].Depth : noShadow_);
    if (!shadowed) {
        // Zero strength goes with noShadow_, so an unshadowed pass can use the same program as a
        // shadowed one.
        if (program.ShadowParams >= 0) gl_.Uniform4f(program.ShadowParams, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const ShadowView& shadow = frame.Shadows[static_cast<std::size_t>(index)];
    if (program.ShadowMatrix >= 0) gl_.UniformMatrix4fv(program.ShadowMatrix, 1, GL_FALSE, shadow.ViewProjection.m.data());
    if (program.ShadowParams >= 0) gl_.Uniform4f(program.ShadowParams, shadow.Strength, shadow.Soft ? 1.0f : 0.0f, shadow.TexelSize, 0.0f);
}

void GlRenderer::DeleteShadowMap(ShadowMap& map) {
    if (map.Framebuffer) gl_.DeleteFramebuffers(1, &map.Framebuffer);
    if (map.Depth) gl_.DeleteTextures(1, &map.Depth);
    map = {};
}

void GlRenderer::RenderShadows(const RenderFrame& frame) {
    // The list only grows, so a frame with fewer shadows keeps the spare maps for later ones.
    if (shadowMaps_.size() < frame.Shadows.size()) shadowMaps_.resize(frame.Shadows.size());
    for (std::size_t i = 0; i < frame.Shadows.size(); ++i) {
        const ShadowView& shadow = frame.Shadows[i];
        ShadowMap& map = shadowMaps_[i];
        // A map is made on first use and again only when its resolution changes.
        if (map.Size != shadow.Resolution) {
            DeleteShadowMap(map);
            gl_.GenTextures(1, &map.Depth);
            gl_.BindTexture(GL_TEXTURE_2D, map.Depth);
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow.Resolution, shadow.Resolution, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            gl_.GenFramebuffers(1, &map.Framebuffer);
            gl_.BindFramebuffer(GL_FRAMEBUFFER, map.Framebuffer);
            gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.Depth, 0);
            // There is no colour attachment, so colour writes and reads are turned off; OpenGL 3.3
            // would otherwise call the framebuffer incomplete.
            gl_.DrawBuffer(GL_NONE);
            gl_.ReadBuffer(GL_NONE);
            map.Size = shadow.Resolution;
            if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Warning("A shadow map of " + std::to_string(shadow.Resolution) + " pixels a side cannot be made");
                // With Depth reset to 0, SetShadow treats passes that name this map as unshadowed.
                DeleteShadowMap(map);
                continue;
            }
        }
        gl_.BindFramebuffer(GL_FRAMEBUFFER, map.Framebuffer);
        gl_.Viewport(0, 0, map.Size, map.Size);
        // One state for all casters, whatever their materials ask: opaque, depth tested and
        // written, both faces drawn. It has to precede the clear, which needs depth writes on.
        ApplyState({false, BlendFactor::One, BlendFactor::Zero, true, true, CullMode::Off});
        gl_.ClearDepth(1.0);
        gl_.Clear(GL_DEPTH_BUFFER_BIT);
        // Depth pushed away by the surface's slope, so lit surfaces do not shadow themselves.
        gl_.Enable(GL_POLYGON_OFFSET_FILL);
        gl_.PolygonOffset(2.0f, 2.0f);
        for (const DrawItem& item : shadow.Casters) DrawShadowCaster(shadow, item);
        // DrawState does not track polygon offset, so it is turned off here; left on, it would
        // shift the scene's depths.
        gl_.Disable(GL_POLYGON_OFFSET_FILL);
        ++stats_.Passes;
    }
}

// Follows Draw, but with the ShadowCaster shader in place of the item's own and the shadow's
// matrix in place of the camera's. An oversized palette is skipped without a warning.
void GlRenderer::DrawShadowCaster(const ShadowView& shadow, const DrawItem& item) {
    const bool skinned = !item.BonePalette.empty() && item.StaticMesh && !item.StaticMesh->BoneWeights.empty();
    if (skinned && !SetBonePalette(item)) return;
    const Shader& shader = *ShaderLibrary::Global().Find(Shaders::ShadowCaster);
    Program* program = GetProgram(shader, skinned ? VertexProgram::Skinned : VertexProgram::Scene);
    if (!program) return;
    gl_.UseProgram(program->Id);
    if (program->Model >= 0) gl_.UniformMatrix4fv(program->Model, 1, GL_FALSE, item.Model.m.data());
    if (program->ViewProjection >= 0) gl_.UniformMatrix4fv(program->ViewProjection, 1, GL_FALSE, shadow.ViewProjection.m.data());
    if (program->NormalMatrix >= 0) gl_.UniformMatrix3fv(program->NormalMatrix, 1, GL_FALSE, NormalMatrix(item.Model).data());
    // The item's own material is still applied, so the caster program can read the properties it
    // declares.
    SetMaterialUniforms(*program, shader, *item.Material, nullptr);
    DrawGeometry(item);
}

// Frees the meshes, textures and targets that have gone unused. A mesh or image needed again later
// is uploaded afresh by GetMesh or GetTexture.
void GlRenderer::Evict() {
    const std::int64_t oldest = frame_ - kEvictAfterFrames;
    auto sweep = [oldest](auto& cache, auto release) {
        for (auto it = cache.begin(); it != cache.end();) {
            // Strictly less, so an entry stamped exactly 120 frames ago stays. erase returns the
            // next iterator, which keeps the loop valid after a removal.
            if (it->second.LastUsed < oldest) {
                release(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(meshes_, [this](MeshBuffers& m) {
        gl_.DeleteVertexArrays(1, &m.Vao);
        gl_.DeleteBuffers(1, &m.Vbo);
        gl_.DeleteBuffers(1, &m.Ibo);
        if (m.Skin) gl_.DeleteBuffers(1, &m.Skin);
    });
    sweep(textures_, [this](TextureObject& t) { gl_.DeleteTextures(1, &t.Id); });
    // Goes through DeleteFramebuffer so that a borrowed colour texture is not deleted.
    sweep(targets_, [this](Framebuffer& fb) { DeleteFramebuffer(fb); });
}

bool GlRenderer::ReadOutput(Bitmap& out, std::string& error) {
    if (!output_.Framebuffer) {
        error = "nothing has been drawn yet";
        return false;
    }
    return ReadFramebuffer(output_, out, error);
}

bool GlRenderer::ReadTarget(const RenderTexture& target, Bitmap& out, std::string& error) {
    // Looks in the cache directly, because GetTarget would create a missing target and its pixels
    // would be undefined.
    auto it = targets_.find(target.GetId());
    if (it == targets_.end() || !it->second.Framebuffer) {
        error = "the render texture has not been drawn into";
        return false;
    }
    return ReadFramebuffer(it->second, out, error);
}

bool GlRenderer::ReadFramebuffer(const Framebuffer& fb, Bitmap& out, std::string& error) {
    // out is replaced before the read, so its old content is gone even on failure.
    out = Bitmap(fb.Width, fb.Height);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fb.Framebuffer);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, fb.Width, fb.Height, GL_RGBA, GL_UNSIGNED_BYTE, out.GetData());
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first, so the rows are turned over to put the top row first.
    out.FlipRows();
    if (gl_.GetError() != GL_NO_ERROR) {
        error = "reading the image back failed";
        return false;
    }
    return true;
}

} // namespace eng::gl
