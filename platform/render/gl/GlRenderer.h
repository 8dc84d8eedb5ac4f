#pragma once
// Executes render frames with OpenGL 3.3 core on the current context: keeps GPU copies of meshes,
// textures and render textures (by id and version, dropped when unused for a while), compiles a
// program per shader (and a skinned one for shaders that draw skinned meshes, which are moved by
// their draw's bone palette in the vertex program), draws every pass into its target, and keeps the output in a framebuffer of
// its own that the caller can read back or show. The context must be current for every call,
// destruction included.

#include "platform/render/Bitmap.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlFunctions.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {
class Texture2D;
}

namespace eng::gl {

class GlRenderer {
public:
    explicit GlRenderer(const Functions& gl);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Checks the context and makes the fixed objects; false with the reason.
    bool Initialize(std::string& error);
    // Draws the frame into the output framebuffer, resized to width x height when it differs.
    void Execute(const RenderFrame& frame, int width, int height);
    const RenderStats& GetStats() const { return stats_; }
    // The output as an image, rows from the top.
    bool ReadOutput(Bitmap& out, std::string& error);
    // A render texture's image, rows from the top; false when it was never drawn into.
    bool ReadTarget(const RenderTexture& target, Bitmap& out, std::string& error);
    GLuint GetOutputFramebuffer() const { return output_.Framebuffer; }
    int GetOutputWidth() const { return output_.Width; }
    int GetOutputHeight() const { return output_.Height; }

private:
    struct Uniform {
        std::string Name;
        GLint Location = -1;
        GLenum Type = 0;
        int Unit = -1;  // samplers: the texture unit
    };
    struct Program {
        GLuint Id = 0;
        std::string Source;  // fragment source it was built from (custom shaders may be replaced)
        std::vector<Uniform> MaterialUniforms;
        GLint Model = -1, ViewProjection = -1, NormalMatrix = -1, CameraPosition = -1, Pass = -1;
        GLint Ambient = -1, MainLightDirection = -1, MainLightColor = -1, LightCount = -1;
        GLint LightPosition = -1, LightColor = -1, LightSpot = -1;
        GLint ShadowMatrix = -1, ShadowParams = -1;
    };
    // The vertex program a fragment program is paired with.
    enum class VertexProgram { Scene, Skinned, Blit };
    struct MeshBuffers {
        GLuint Vao = 0, Vbo = 0, Ibo = 0;
        GLuint Skin = 0;  // the bone weights of a skinned mesh (attributes 4 and 5)
        std::uint64_t Version = 0;
        std::vector<std::pair<std::size_t, std::size_t>> SubMeshes;  // first index, count
        std::int64_t LastUsed = 0;
    };
    struct TextureObject {
        GLuint Id = 0;
        std::uint64_t Version = 0;
        std::int64_t LastUsed = 0;
    };
    struct Framebuffer {
        GLuint Framebuffer = 0, Color = 0, Depth = 0;
        bool ColorIsTexture = false;
        bool ColorIsBorrowed = false;  // an image made outside the renderer, never deleted here
        int Width = 0, Height = 0;
        std::int64_t LastUsed = 0;
    };
    // A shadow map: a depth texture the lit programs sample with comparison.
    struct ShadowMap {
        GLuint Framebuffer = 0, Depth = 0;
        int Size = 0;
    };
    struct DrawState {
        bool Blend = false;
        BlendFactor Src = BlendFactor::One, Dst = BlendFactor::Zero;
        bool ZWrite = true, ZTest = true;
        CullMode Cull = CullMode::Back;
    };

    Program* GetProgram(const Shader& shader, VertexProgram vertex);
    bool Build(Program& program, const char* vertex, const char* fragment, const std::string& name);
    const MeshBuffers& GetMesh(const Mesh& mesh);
    // `srgb`: the texture holds colours, sampled into linear light.
    GLuint GetTexture(const Texture& texture, bool srgb = false);
    GLuint UploadTexture(const Texture2D& texture, bool srgb, TextureObject& object);
    Framebuffer& GetTarget(const RenderTexture& target);
    // `borrowedColor`: an existing texture to draw into (0: make the colour image).
    bool MakeFramebuffer(Framebuffer& fb, int width, int height, bool colorTexture, int depthBits, GLuint borrowedColor = 0);
    void DeleteFramebuffer(Framebuffer& fb);
    void UploadDynamic(const RenderFrame& frame);
    void BindTarget(const RenderPass& pass);
    void ApplyState(const DrawState& state);
    DrawState StateFor(const Shader& shader, const Material& material) const;
    void SetMaterialUniforms(const Program& program, const Shader& shader, const Material& material, const Texture* mainTexture);
    void SetLights(const Program& program, const RenderFrame& frame);
    // The shadow the pass's lit draws receive (the frame's ShadowView `index`, none for -1).
    void SetShadow(const Program& program, const RenderFrame& frame, int index);
    void RenderShadows(const RenderFrame& frame);
    void DeleteShadowMap(ShadowMap& map);
    // Loads a skinned draw's palette into the skin block; false when it holds too many bones.
    bool SetBonePalette(const DrawItem& item);
    void Draw(const RenderFrame& frame, const RenderPass& pass, const DrawItem& item);
    void DrawShadowCaster(const ShadowView& shadow, const DrawItem& item);
    // Binds a draw's mesh (or the frame's dynamic geometry) and issues it.
    void DrawGeometry(const DrawItem& item);
    void Blit(const RenderPass& pass);
    void CopyStored(const RenderPass& pass);
    bool ReadFramebuffer(const Framebuffer& fb, Bitmap& out, std::string& error);
    void Evict();

    const Functions& gl_;
    std::unordered_map<std::string, Program> programs_;
    std::unordered_map<std::uint64_t, MeshBuffers> meshes_;
    std::unordered_map<std::uint64_t, TextureObject> textures_;
    std::unordered_map<std::uint64_t, Framebuffer> targets_;
    Framebuffer output_;
    GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0;
    GLuint blitVao_ = 0, blitVbo_ = 0;
    GLuint white_ = 0;
    GLuint flatNormal_ = 0;  // what an unset normal map reads: straight out of the surface
    GLuint noShadow_ = 0;    // a depth texture for lit draws that receive no shadow
    std::vector<ShadowMap> shadowMaps_;  // one per ShadowView of the frame
    GLuint skinBlock_ = 0;  // the uniform buffer behind every skinned program's u_Skin block
    std::unordered_set<std::uint64_t> oversizeSkins_;  // meshes already reported for too many bones
    RenderStats stats_;
    std::int64_t frame_ = 0;
    DrawState state_;
    bool stateKnown_ = false;
};

} // namespace eng::gl
