#pragma once
// Draws the scene each frame (its Render hook runs after LateUpdate): cameras that were asked to
// render, enabled cameras with a target texture (by depth), then the output camera (the one set
// with SetCamera, else the main camera) into the backend's output (or into a headset's eyes, see
// SetStereoDisplay), with the render-image step for cameras that have handlers, and then what the
// features draw over the output. The system draws
// mesh renderers itself; every other kind of drawable (lines and particles, which are there from
// the start, the UI canvases, a status overlay) is a feature that adds its draws to every camera
// view. Cameras, lights and drawables are read from the scene's DrawableRegistry, which they join
// when enabled, so a frame costs what is drawn, not what the scene holds.
//
//   auto& render = scene.AddSystem<eng::RenderSystem>(eng::CreateOffscreenBackend(1832, 1920, error));
//   render.AddFeature(std::make_unique<eng::UiRenderFeature>());
//   ... scene.Step(dt) ...
//   render.SaveScreenshot("room.png", error);

#include "platform/core/Color.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFeature.h"
#include "platform/render/RenderImageHandler.h"
#include "platform/render/StereoDisplay.h"
#include "platform/scene/SceneSystem.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class DrawableRegistry;
class Light;
class MeshRenderer;

class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    RenderBackend& GetBackend() const { return *backend_; }
    // The backend's window, or nullptr for offscreen and null backends.
    RenderWindow* GetWindow() const { return backend_->GetWindow(); }

    void AddFeature(std::unique_ptr<RenderFeature> feature);
    template <class T> T* GetFeature() const {
        for (const auto& f : features_) {
            if (auto* t = dynamic_cast<T*>(f.get())) return t;
        }
        return nullptr;
    }

    // A headset to draw the output camera to, once per eye, whenever it asks for a frame; the output
    // then mirrors the first eye. nullptr (the default): none. The display outlives the system.
    void SetStereoDisplay(StereoDisplay* display) { stereo_ = display; }

    // The camera drawn to the output; nullptr (the default) follows the scene's main camera.
    void SetCamera(Camera* camera) { camera_ = camera; }
    Camera* GetOutputCamera(const Scene& scene) const;

    // Light that reaches every lit surface from all sides.
    Color GetAmbientLight() const { return ambient_; }
    void SetAmbientLight(Color c) { ambient_ = c; }

    // Shadows of the main directional light (when its Shadows are on); on by default. Off, nothing
    // casts or receives a shadow and no shadow map is drawn.
    void SetShadows(bool shadows) { shadows_ = shadows; }
    bool GetShadows() const { return shadows_; }
    // How far from the camera shadows reach, in metres: the shadow map covers the view up to there.
    void SetShadowDistance(float metres) { shadowDistance_ = metres; }
    float GetShadowDistance() const { return shadowDistance_; }
    // The shadow map's size in pixels a side.
    void SetShadowResolution(int pixels) { shadowResolution_ = pixels; }
    int GetShadowResolution() const { return shadowResolution_; }

    // While drawing is off, Render does nothing: for runs that keep only some frames (headless
    // screenshots), the others cost no drawing.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool IsDrawing() const { return drawing_; }

    void Render(Scene& scene) override;
    // Draws a camera once (see Camera::Render).
    void RenderCamera(Camera& camera);

    const RenderStats& GetLastStats() const { return backend_->GetLastStats(); }
    int GetLastDrawCalls() const { return GetLastStats().DrawCalls; }
    // Frames drawn so far.
    std::int64_t GetFrameCount() const { return frames_; }
    // The last frame's output image; false with the reason when there is none.
    bool ReadLastFrame(Bitmap& out, std::string& error) const;
    // Writes the last frame's output as a PNG; false with the reason on failure.
    bool SaveScreenshot(const std::filesystem::path& path, std::string& error) const;

private:
    class ImageCommands;
    struct Temporary {
        std::shared_ptr<RenderTexture> Texture;
        std::int64_t LastUsed = 0;
        bool InUse = false;
    };

    void Gather(Scene& scene);
    void GatherLights();
    // `eye`: draw the camera as that eye of a headset instead of with its own view and projection.
    void DrawCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target, const EyeView* eye = nullptr);
    void AddClearOutput();
    void AddMirror(const EyeView& eye);
    RenderPass BeginPass(const Camera& camera, const RenderTexture* target, int width, int height) const;
    void AddSceneDraws(const Camera& camera, RenderPass& pass);
    // The corners of the part of a view within the shadow distance, in world space.
    void AddShadowedCorners(const Mat4& viewProjection, float nearPlane, float farPlane, std::vector<Vec3>& corners) const;
    // A shadow map of the main light over `corners`, cast by the pass's opaque lit draws; -1 when
    // the main light casts none.
    int AddShadowView(const std::vector<Vec3>& corners, const RenderPass& pass);
    void AddCommandBuffers(const Camera& camera, const RenderPass& cameraPass);
    void AddBlit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                 std::shared_ptr<Material> material, int pass);
    std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits);
    void ReleaseTemporaries();

    std::unique_ptr<RenderBackend> backend_;
    std::vector<std::unique_ptr<RenderFeature>> features_;
    Ref<Camera> camera_;
    StereoDisplay* stereo_ = nullptr;
    Color ambient_{0.45f, 0.45f, 0.48f, 1.0f};
    std::int64_t frames_ = 0;
    bool drawing_ = true;
    bool shadows_ = true;
    float shadowDistance_ = 10.0f;
    int shadowResolution_ = 2048;

    // This frame's build.
    RenderFrame frame_;
    Scene* scene_ = nullptr;
    DrawableRegistry* drawables_ = nullptr;
    int drawDepth_ = 0;  // nesting of DrawCamera (cameras drawn from render-image handlers)
    const Light* shadowLight_ = nullptr;  // the main light, when it casts shadows this frame
    std::vector<Vec3> eyeCorners_;        // both eyes' shadowed views, for the one map they share
    int eyeShadow_ = -1;                  // that map, once the first eye made it
    std::vector<Ref<Camera>> pendingRenders_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<Temporary> temporaries_;
    std::vector<std::shared_ptr<const void>> keepAlive_;  // what this frame's blits refer to
    std::shared_ptr<Material> copyMaterial_;
};

} // namespace eng
