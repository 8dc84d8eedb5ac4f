/*
 * Turns a scene into one frame of passes and hands it to the backend. Render gathers drawables and
 * lights, then draws requested cameras, cameras with their own textures and last the output
 * camera, so later passes can sample earlier images. DrawCamera builds one view: its draws, shadow
 * map, command buffers and the image handlers' blits. Nothing reaches the backend until Execute,
 * so passes hold raw pointers, and keepAlive_ shares ownership of what blits and command buffers
 * use until the next frame starts. Handlers may ask for further cameras midway, which nest inside
 * the current one and add to the same frame.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderFeature.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlineRenderFeature.h"
#include "platform/render/ParticleRenderFeature.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The outermost camera counts as depth one, so three more can nest inside it. Deeper requests are
// dropped, which stops two cameras that render each other from recursing without end.
constexpr int kMaxCameraNesting = 4;
// Lights besides the one directional light; further ones are left out of the frame.
constexpr int kMaxOtherLights = 4;
// How far beyond the shadowed view, towards the light, casters still throw shadows into it.
constexpr float kShadowCasterReach = 10.0f;

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Orders a pass's draws: by queue; opaque ones grouped by shader and material, near to far;
// blended ones far to near.
void SortDraws(std::vector<DrawItem>& draws) {
    // Stable, so draws that tie on every key keep the order they were collected in.
    std::stable_sort(draws.begin(), draws.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue) return a.Queue < b.Queue;
        if (a.Queue >= RenderQueue::Transparent) return a.Distance > b.Distance;
        // Addresses serve only to bring equal shaders and materials together. Near to far
        // therefore holds within one material, not across the whole queue.
        if (a.Shader != b.Shader) return a.Shader < b.Shader;
        if (a.Material != b.Material) return a.Material < b.Material;
        return a.Distance < b.Distance;
    });
}

} // namespace

// What render-image handlers use: blits and temporaries of this system's frame. `target` is the
// camera's own target (null: the output).
class RenderSystem::ImageCommands final : public RenderImageCommands {
public:
    // Lives on DrawCamera's stack for a single OnRenderImage call, so a handler must not keep a
    // reference to it.
    ImageCommands(RenderSystem& system, std::shared_ptr<RenderTexture> target) : system_(system), target_(std::move(target)) {}

    void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
              std::shared_ptr<Material> material, int pass) override {
        system_.AddBlit(source, destination ? destination : target_, std::move(material), pass);
    }
    std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits) override {
        return system_.GetTemporary(width, height, depthBits);
    }

private:
    RenderSystem& system_;
    std::shared_ptr<RenderTexture> target_;
};

// The backend must not be null, as Render uses it unchecked. Features run in the order they were
// added at each stage of the frame, so these three come before those added later.
RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), copyMaterial_(std::make_shared<Material>(Shaders::BlitCopy)) {
    // The engine's own drawables besides meshes; more come with AddFeature.
    AddFeature(std::make_unique<LineRenderFeature>());
    AddFeature(std::make_unique<ParticleRenderFeature>());
    AddFeature(std::make_unique<OutlineRenderFeature>());
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::AddFeature(std::unique_ptr<RenderFeature> feature) {
    if (feature) features_.push_back(std::move(feature));
}

// A camera set explicitly wins for as long as its reference resolves; otherwise the scene's main
// camera is used. The result may be null, and Render then clears the output to black.
Camera* RenderSystem::GetOutputCamera(const Scene& scene) const {
    if (Camera* set = camera_.Get()) return set;
    return Camera::Main(scene);
}

// While a camera is being drawn, the request is carried out at once. From OnPreRender its passes
// land ahead of the outer camera's, which are appended later, so the outer camera can sample the
// result. At other times the request waits for the next Render.
void RenderSystem::RenderCamera(Camera& camera) {
    if (scene_ && drawDepth_ > 0) {
        if (drawDepth_ < kMaxCameraNesting) DrawCamera(camera, camera.TargetTexture);
        return;
    }
    // Held as a Ref, since the camera may be gone by the time the next frame is drawn.
    pendingRenders_.emplace_back(&camera);
}

// When drawing is off this returns before touching anything: waiting requests stay queued and the
// last frame's number stands.
void RenderSystem::Render(Scene& scene) {
    if (!drawing_) return;
    frame_.Clear();
    // Counted up before ReleaseTemporaries, which compares each texture's last use with the new
    // number.
    frame_.FrameNumber = ++frames_;
    // Only after frame_.Clear, because the old passes point at what these owners hold.
    keepAlive_.clear();
    ReleaseTemporaries();
    Gather(scene);
    GatherLights();
    for (const auto& feature : features_) feature->BeginFrame(scene, *drawables_);
    frame_.Ambient = ambient_;
    // DrawCamera passes the scene on to the features, so this must be set before the first camera
    // is drawn.
    scene_ = &scene;

    std::vector<Ref<Camera>> requested;
    // Swapped out so the loop walks a list that nothing can append to while cameras draw.
    requested.swap(pendingRenders_);
    for (const Ref<Camera>& camera : requested) {
        if (Camera* c = camera.Get()) DrawCamera(*c, c->TargetTexture);
    }
    Camera* output = GetOutputCamera(scene);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    for (Camera* camera : cameras_) {
        // A camera with no texture that is not the output camera is skipped here, so just one
        // camera draws to the output by itself.
        if (camera != output && camera->TargetTexture) DrawCamera(*camera, camera->TargetTexture);
    }
    std::vector<EyeView> eyes;
    // BeginEyes comes last in the chain, so it is called only when the output camera really goes
    // to the eyes. EndEyes below is paired with a true result from it.
    const bool stereo = output && !output->TargetTexture && stereo_ && stereo_->BeginEyes(eyes);
    if (stereo) {
        // Both eyes share one shadow map, fitted to what either of them sees.
        eyeCorners_.clear();
        eyeShadow_ = -1;
        const Transform& head = output->GetTransform();
        // All eyes' corners are needed before the first eye is drawn, because that draw creates
        // the shared shadow map.
        for (const EyeView& eye : eyes) {
            const Mat4 view = eye.GetEyeToWorld(head.GetPosition(), head.GetRotation()).Inverse();
            AddShadowedCorners(eye.GetProjectionMatrix(output->NearClipPlane, output->FarClipPlane) * view, output->NearClipPlane,
                               output->FarClipPlane, eyeCorners_);
        }
        for (const EyeView& eye : eyes) DrawCamera(*output, eye.Target, &eye);
    } else if (output) {
        DrawCamera(*output, output->TargetTexture);
    }
    // Has to come before the mirror, which clears nothing itself and relies on this black for its
    // borders.
    if (!output || output->TargetTexture || stereo) {
        // Nothing draws the output itself: black rather than whatever the last frame left.
        AddClearOutput();
    }
    if (stereo && !eyes.empty()) AddMirror(eyes.front());
    RenderOutput outputView{frame_, backend_->GetWidth(), backend_->GetHeight()};
    // Added last, so these passes go over the cameras' images and the mirror.
    for (const auto& feature : features_) feature->AddOutputPasses(outputView);
    // From here on RenderCamera queues its requests again instead of drawing into a finished
    // frame.
    scene_ = nullptr;

    backend_->Execute(frame_);
    if (stereo) stereo_->EndEyes();
}

// Target stays null, meaning the backend's output, and without draws the pass does nothing but
// clear.
void RenderSystem::AddClearOutput() {
    RenderPass pass;
    pass.TargetWidth = pass.ViewportWidth = backend_->GetWidth();
    pass.TargetHeight = pass.ViewportHeight = backend_->GetHeight();
    pass.ClearColor = pass.ClearDepth = true;
    pass.Background = Color::Black();
    frame_.Passes.push_back(std::move(pass));
}

// The eye's image over the middle of the output, as large as it fits unstretched.
void RenderSystem::AddMirror(const EyeView& eye) {
    if (!eye.Target) return;
    const int width = backend_->GetWidth();
    const int height = backend_->GetHeight();
    // The smaller ratio makes both sides fit. A 2000x2000 eye on a 1920x1080 output gives
    // min(0.96, 0.54) = 0.54, so the image is 1080x1080, placed at x = (1920 - 1080) / 2 = 420 and
    // y = 0.
    const float scale = std::min(static_cast<float>(width) / static_cast<float>(eye.Target->GetWidth()),
                                 static_cast<float>(height) / static_cast<float>(eye.Target->GetHeight()));
    RenderPass blit;
    blit.TargetWidth = width;
    blit.TargetHeight = height;
    blit.ViewportWidth = std::clamp(Round(static_cast<float>(eye.Target->GetWidth()) * scale), 1, width);
    blit.ViewportHeight = std::clamp(Round(static_cast<float>(eye.Target->GetHeight()) * scale), 1, height);
    blit.ViewportX = (width - blit.ViewportWidth) / 2;
    blit.ViewportY = (height - blit.ViewportHeight) / 2;
    // Copied as stored: an eye's image may be sRGB, which sampling would decode.
    blit.BlitSource = eye.Target.get();
    keepAlive_.push_back(eye.Target);
    frame_.Passes.push_back(std::move(blit));
}

void RenderSystem::Gather(Scene& scene) {
    drawables_ = &DrawableRegistry::Of(scene);
    // Members leave their lists when switched off, and destruction switches them off first, so
    // every listed one is live and enabled. Copied, as handlers may enable drawables mid-frame.
    auto copy = [](auto list, auto& into) { into.assign(list.begin(), list.end()); };
    copy(drawables_->Get<MeshRenderer>(), meshes_);
    copy(drawables_->Get<Light>(), lights_);
    copy(drawables_->Get<Camera>(), cameras_);
}

// Puts at most one directional light in the frame, the one with the highest Intensity; on a tie
// the first listed wins. The others are taken in list order up to the limit, not by brightness or
// distance.
void RenderSystem::GatherLights() {
    const Light* sun = nullptr;
    for (const Light* light : lights_) {
        if (light->Type == LightType::Directional && (!sun || light->Intensity > sun->Intensity)) sun = light;
    }
    // Only the chosen light can cast shadows. If its shadows are off, a dimmer directional light
    // does not take over, and no shadow view is made this frame.
    shadowLight_ = shadows_ && sun && sun->Shadows != LightShadows::None && sun->ShadowStrength > 0.0f ? sun : nullptr;
    auto add = [this](const Light& light) {
        LightData d;
        d.Type = light.Type;
        d.Position = light.GetTransform().GetPosition();
        d.Direction = light.GetTransform().GetForward();
        d.Color = light.Color;
        d.Intensity = light.Intensity;
        d.Range = light.Range;
        // SpotAngle is the full cone in degrees: 60 gives cos(30 degrees), about 0.866. The -1 for
        // other types is the cosine of 180 degrees, a cone that excludes nothing.
        d.SpotCosHalfAngle = light.Type == LightType::Spot ? std::cos(light.SpotAngle * 0.5f * Mathf::Deg2Rad) : -1.0f;
        frame_.Lights.push_back(d);
    };
    if (sun) add(*sun);
    int others = 0;
    for (const Light* light : lights_) {
        if (light->Type == LightType::Directional || others >= kMaxOtherLights) continue;
        add(*light);
        ++others;
    }
}

// Fills in what follows from the camera's settings and the target's size; the matrices, draws and
// shadow are left to DrawCamera.
RenderPass RenderSystem::BeginPass(const Camera& camera, const RenderTexture* target, int width, int height) const {
    RenderPass pass;
    pass.Target = target;
    pass.TargetWidth = width;
    pass.TargetHeight = height;
    const ViewportRect& v = camera.Viewport;
    pass.ViewportX = Round(Mathf::Clamp01(v.X) * static_cast<float>(width));
    pass.ViewportY = Round(Mathf::Clamp01(v.Y) * static_cast<float>(height));
    // Cut off at the target's edge and kept at least one pixel wide, so the aspect ratio never
    // divides by zero. With width 1920, X 0.5 and Width 0.75, the viewport starts at 960 and is
    // min(960, 1440) = 960 wide.
    pass.ViewportWidth = std::max(1, std::min(width - pass.ViewportX, Round(v.Width * static_cast<float>(width))));
    pass.ViewportHeight = std::max(1, std::min(height - pass.ViewportY, Round(v.Height * static_cast<float>(height))));
    // Skybox clears to the background colour just as SolidColor does.
    pass.ClearColor = camera.ClearFlags == CameraClearFlags::SolidColor || camera.ClearFlags == CameraClearFlags::Skybox;
    pass.ClearDepth = camera.ClearFlags != CameraClearFlags::Nothing;
    pass.Background = camera.BackgroundColor;
    pass.CameraPosition = camera.GetTransform().GetPosition();
    return pass;
}

// Appends the passes of one view to the frame. With `eye` set, place and projection come from the
// eye and the camera supplies the remaining settings. It can be re-entered through handlers that
// call RenderCamera, and drawDepth_ tracks how deep.
void RenderSystem::DrawCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target, const EyeView* eye) {
    ++drawDepth_;
    const int width = target ? target->GetWidth() : backend_->GetWidth();
    const int height = target ? target->GetHeight() : backend_->GetHeight();
    RenderPass pass = BeginPass(camera, target.get(), width, height);
    Vec3 forward = camera.GetTransform().GetForward();
    Mat4 view = camera.GetViewMatrix();
    Mat4 projection;
    if (eye) {
        // An eye fills its whole image, from its own place beside the head.
        pass.ViewportX = pass.ViewportY = 0;
        pass.ViewportWidth = width;
        pass.ViewportHeight = height;
        const Transform& head = camera.GetTransform();
        const Mat4 eyeToWorld = eye->GetEyeToWorld(head.GetPosition(), head.GetRotation());
        pass.CameraPosition = eyeToWorld.MultiplyPoint3x4(Vec3::Zero());
        forward = eyeToWorld.MultiplyVector(Vec3::Forward());
        view = eyeToWorld.Inverse();
        projection = eye->GetProjectionMatrix(camera.NearClipPlane, camera.FarClipPlane);
    }
    // The camera's pixel size first: handlers read it, and the projection follows from the aspect.
    camera.PixelWidth = pass.ViewportWidth;
    camera.PixelHeight = pass.ViewportHeight;

    std::vector<IRenderImageHandler*> handlers;
    for (const auto& component : camera.GetGameObject().GetComponentList()) {
        auto* handler = dynamic_cast<IRenderImageHandler*>(component.get());
        if (handler && component->IsActiveAndEnabled()) handlers.push_back(handler);
    }
    for (IRenderImageHandler* handler : handlers) handler->OnPreRender(camera);

    // With handlers present the scene goes to an offscreen image of the target's full size, so the
    // viewport computed above still fits. It needs its own depth buffer, since the final target's
    // is not used while the scene is drawn.
    std::shared_ptr<RenderTexture> drawTarget = handlers.empty() ? target : GetTemporary(width, height, 24);
    pass.Target = drawTarget.get();
    pass.View = view;
    pass.Projection = eye ? projection : camera.GetProjectionMatrix();
    AddSceneDraws(camera, pass);
    const Mat4 viewProjection = pass.Projection * pass.View;
    RenderView cameraView{camera, pass.CameraPosition, forward, viewProjection,
                          camera.PixelWidth, camera.PixelHeight, frame_, pass, *drawables_};
    // Before the shadow view and the sort, so that draws added to the pass here can cast shadows
    // and take their place in the order.
    for (const auto& feature : features_) feature->Collect(*scene_, cameraView);
    if (shadowLight_ && eye) {
        // The first eye makes the map and the second reuses its index. Casters are copied from the
        // first eye's draws, which serve both, as AddSceneDraws filters by layer and not by what
        // is in view.
        if (eyeShadow_ < 0) eyeShadow_ = AddShadowView(eyeCorners_, pass);
        pass.Shadow = eyeShadow_;
    } else if (shadowLight_) {
        // Outside stereo each camera gets a shadow map of its own, fitted to its own view.
        std::vector<Vec3> corners;
        AddShadowedCorners(viewProjection, camera.NearClipPlane, camera.FarClipPlane, corners);
        pass.Shadow = AddShadowView(corners, pass);
    }
    SortDraws(pass.Draws);
    // Copied before the pass is moved into the frame. It still names the offscreen target, so
    // command buffers draw into the image that the handlers then receive.
    RenderPass header = pass;  // the camera's settings, for the command buffers and features that follow
    header.Draws.clear();
    frame_.Passes.push_back(std::move(pass));
    AddCommandBuffers(camera, header);
    RenderView finished{camera, header.CameraPosition, forward, viewProjection, camera.PixelWidth, camera.PixelHeight, frame_, header, *drawables_};
    for (const auto& feature : features_) feature->FinishView(*scene_, finished);

    std::shared_ptr<RenderTexture> source = drawTarget;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const bool last = i + 1 == handlers.size();
        // Each handler reads what the one before it wrote. With two handlers the scene is in A,
        // the first goes from A to a new temporary B, and the second from B to the camera's
        // target. These temporaries have no depth, as blits only write colour.
        std::shared_ptr<RenderTexture> destination = last ? target : GetTemporary(width, height, 0);
        ImageCommands commands(*this, target);
        handlers[i]->OnRenderImage(source, destination, commands);
        source = destination;
    }
    --drawDepth_;
}

void RenderSystem::AddSceneDraws(const Camera& camera, RenderPass& pass) {
    const Vec3 eye = pass.CameraPosition;
    for (MeshRenderer* renderer : meshes_) {
        const GameObject& go = renderer->GetGameObject();
        if (!camera.CullingMask.Contains(go.GetLayer())) continue;
        std::shared_ptr<const Mesh> mesh = renderer->GetDrawnMesh();
        if (!mesh || mesh->Vertices.empty()) continue;
        const Mat4& model = go.GetTransform().GetLocalToWorldMatrix();
        // Measured to the centre of the mesh's bounds in world space and shared by all its
        // sub-meshes, which therefore tie on distance when sorted.
        const float distance = Vec3::Distance(eye, model.MultiplyPoint3x4(mesh->GetBounds().GetCenter()));
        for (int sub = 0; sub < mesh->GetSubMeshCount(); ++sub) {
            if (mesh->GetTriangles(sub).empty()) continue;
            pass.Draws.push_back(DrawItem::OfMesh(*mesh, sub, model, renderer->GetDrawMaterial(sub), &go, distance));
        }
    }
}

// Appends eight points, the corners of the part of the view that receives shadows. It does not
// empty `corners`, so Render can collect several eyes into one list.
void RenderSystem::AddShadowedCorners(const Mat4& viewProjection, float nearPlane, float farPlane, std::vector<Vec3>& corners) const {
    const Mat4 clipToWorld = viewProjection.Inverse();
    // Along each corner ray, view depth grows linearly from the near plane to the far plane.
    const float reach = std::clamp((std::min(shadowDistance_, farPlane) - nearPlane) / std::max(farPlane - nearPlane, 1e-6f), 0.0f, 1.0f);
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            const Vec3 nearCorner = clipToWorld.MultiplyPoint({x, y, -1.0f});
            const Vec3 farCorner = clipToWorld.MultiplyPoint({x, y, 1.0f});
            corners.push_back(nearCorner);
            corners.push_back(nearCorner + (farCorner - nearCorner) * reach);
        }
    }
}

// Fits an orthographic map round the corners as the shadow light sees them and returns its index
// in frame_.Shadows, or -1 for no corners. shadowLight_ must be set; both callers check it.
int RenderSystem::AddShadowView(const std::vector<Vec3>& corners, const RenderPass& pass) {
    if (corners.empty()) return -1;
    ShadowView shadow;
    shadow.Resolution = std::max(shadowResolution_, 16);
    shadow.Strength = Mathf::Clamp01(shadowLight_->ShadowStrength);
    shadow.Soft = shadowLight_->Shadows == LightShadows::Soft;
    // A sphere round the view's corners: its size does not change as the view turns, so neither
    // does the size of a texel, and the map moves in whole texels, so shadow edges stand still.
    Vec3 center = Vec3::Zero();
    for (const Vec3& c : corners) center += c;
    center = center / static_cast<float>(corners.size());
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, Vec3::Distance(c, center));
    // Rounded up to a sixteenth so that float noise between frames does not alter the texel size:
    // 10.03 becomes 161 / 16 = 10.0625.
    radius = std::ceil(std::max(radius, 0.1f) * 16.0f) / 16.0f;
    // LookRotation needs an up vector that is not parallel to the direction, so a light pointing
    // almost straight up or down uses Forward instead.
    const Quat rotation = Quat::LookRotation(shadowLight_->GetTransform().GetForward(),
                                             std::abs(shadowLight_->GetTransform().GetForward().y) > 0.99f ? Vec3::Forward() : Vec3::Up());
    shadow.TexelSize = 2.0f * radius / static_cast<float>(shadow.Resolution);
    // In the light's own axes x and y run along the map, so rounding them down moves the map in
    // whole texels. With texels of 0.5, an x of 5.03 becomes 5.0. Depth is not rounded, as it does
    // not shift the texel grid.
    Vec3 local = Quat::Inverse(rotation) * center;
    local.x = std::floor(local.x / shadow.TexelSize) * shadow.TexelSize;
    local.y = std::floor(local.y / shadow.TexelSize) * shadow.TexelSize;
    center = rotation * local;
    const float depth = 2.0f * radius + kShadowCasterReach;
    // The light's eye sits behind the sphere by the caster reach. With radius 16 it is 26 from the
    // centre, and the depth of 42 ends exactly at the sphere's far side.
    const Vec3 eye = center - rotation * Vec3::Forward() * (radius + kShadowCasterReach);
    const Mat4 view = Mat4::TRS(eye, rotation, Vec3::One()).Inverse();
    Mat4 projection;  // orthographic: x and y over the sphere, depth from the light's eye on
    projection.At(0, 0) = 1.0f / radius;
    projection.At(1, 1) = 1.0f / radius;
    // Maps depth 0 to -1 and the full depth to 1: at 42, 2 / 42 * 42 - 1 = 1.
    projection.At(2, 2) = 2.0f / depth;
    projection.At(2, 3) = -1.0f;
    shadow.ViewProjection = projection * view;
    for (const DrawItem& item : pass.Draws) {
        // Only opaque, lit meshes cast shadows. They come from the pass's own draws, so an object
        // the camera's culling mask hides throws no shadow in that camera's view.
        if (item.Kind == DrawKind::Mesh && item.StaticMesh && item.Queue < RenderQueue::Transparent && item.Shader && item.Shader->Lit) {
            shadow.Casters.push_back(item);
        }
    }
    frame_.Shadows.push_back(std::move(shadow));
    return static_cast<int>(frame_.Shadows.size() - 1);
}

// Replays each buffer as passes that start from the camera's matrices, target and shadow. Clearing
// is turned off first, or the buffer would wipe the image the camera has just drawn.
void RenderSystem::AddCommandBuffers(const Camera& camera, const RenderPass& cameraPass) {
    for (const auto& buffer : camera.GetCommandBuffers()) {
        keepAlive_.push_back(buffer);
        RenderPass pass = cameraPass;
        pass.ClearColor = pass.ClearDepth = false;
        // A pass has one target and clears before it draws, so a change of target or a new clear
        // must close the current pass. Empty passes are left out; target and viewport carry over
        // to the next.
        auto flush = [&] {
            if (!pass.Draws.empty() || pass.ClearColor || pass.ClearDepth) frame_.Passes.push_back(pass);
            pass.Draws.clear();
            pass.ClearColor = pass.ClearDepth = false;
        };
        for (const CommandBuffer::Command& command : buffer->GetCommands()) {
            switch (command.Type) {
            case CommandBuffer::CommandType::SetRenderTarget:
                flush();
                pass.Target = command.Target ? command.Target.get() : cameraPass.Target;
                pass.TargetWidth = command.Target ? command.Target->GetWidth() : cameraPass.TargetWidth;
                pass.TargetHeight = command.Target ? command.Target->GetHeight() : cameraPass.TargetHeight;
                // Covers the whole target, also when a null Target returns to the camera's own, so
                // the camera's viewport does not come back within this buffer.
                pass.ViewportX = pass.ViewportY = 0;
                pass.ViewportWidth = pass.TargetWidth;
                pass.ViewportHeight = pass.TargetHeight;
                break;
            case CommandBuffer::CommandType::ClearRenderTarget:
                flush();
                // Only noted here; the draws that follow join the same pass and come after its
                // clear.
                pass.ClearColor = command.ClearColor;
                pass.ClearDepth = command.ClearDepth;
                pass.Background = command.Background;
                break;
            case CommandBuffer::CommandType::DrawRenderer: {
                Renderer* renderer = command.Renderer.Get();
                auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
                // Covers a reference that no longer resolves as well as renderers that are not
                // meshes, since dynamic_cast of null gives null.
                if (!meshRenderer) break;
                std::shared_ptr<const Mesh> mesh = meshRenderer->GetDrawnMesh();
                if (!mesh || command.SubMeshIndex < 0 || command.SubMeshIndex >= mesh->GetSubMeshCount()) break;
                DrawItem item;
                item.Kind = DrawKind::Mesh;
                item.StaticMesh = mesh.get();
                item.SubMesh = command.SubMeshIndex;
                item.Model = renderer->GetTransform().GetLocalToWorldMatrix();
                item.Material = command.Material ? command.Material.get() : &renderer->GetDrawMaterial(command.SubMeshIndex);
                item.Shader = &item.Material->GetShader();
                item.Queue = item.Material->GetRenderQueue();
                item.Source = &renderer->GetGameObject();
                if (command.Material) keepAlive_.push_back(command.Material);
                // The item holds bare pointers, and the local `mesh` owner ends with this case, so
                // the frame needs an owner of its own.
                keepAlive_.push_back(mesh);
                // Not sorted afterwards: the draws of a buffer keep the order of its commands,
                // whatever their queues.
                pass.Draws.push_back(item);
                break;
            }
            }
        }
        // Writes out what followed the last target change or clear, which no later command would
        // flush.
        flush();
    }
}

// Adds a pass covering the whole destination, or the backend's output when that is null. A null
// source adds nothing. The raw pointers are taken before `material` is moved into keepAlive_,
// which leaves the object itself in place.
void RenderSystem::AddBlit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                           std::shared_ptr<Material> material, int pass) {
    if (!source) return;
    RenderPass blit;
    blit.Target = destination.get();
    blit.TargetWidth = blit.ViewportWidth = destination ? destination->GetWidth() : backend_->GetWidth();
    blit.TargetHeight = blit.ViewportHeight = destination ? destination->GetHeight() : backend_->GetHeight();
    blit.BlitSource = source.get();
    blit.BlitMaterial = material ? material.get() : copyMaterial_.get();
    blit.BlitPass = pass;
    keepAlive_.push_back(source);
    if (destination) keepAlive_.push_back(destination);
    if (material) keepAlive_.push_back(std::move(material));
    frame_.Passes.push_back(std::move(blit));
}

// Hands out a free texture of exactly this size and depth, or makes one. It stays in use until the
// next frame begins, so two equal requests in one frame get different textures. A reused texture
// is not cleared here.
std::shared_ptr<RenderTexture> RenderSystem::GetTemporary(int width, int height, int depthBits) {
    for (Temporary& t : temporaries_) {
        if (!t.InUse && t.Texture->GetWidth() == width && t.Texture->GetHeight() == height && t.Texture->GetDepthBits() == depthBits) {
            t.InUse = true;
            t.LastUsed = frames_;
            return t.Texture;
        }
    }
    temporaries_.push_back({std::make_shared<RenderTexture>(width, height, depthBits), frames_, true});
    return temporaries_.back().Texture;
}

void RenderSystem::ReleaseTemporaries() {
    // Textures not used in the last frame go; the others are free for this one.
    std::erase_if(temporaries_, [this](const Temporary& t) { return t.LastUsed < frames_ - 1; });
    for (Temporary& t : temporaries_) t.InUse = false;
}

// Before the first frame there is nothing to read, so this fails with a message and leaves `out`
// untouched.
bool RenderSystem::ReadLastFrame(Bitmap& out, std::string& error) const {
    if (frames_ == 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    return backend_->ReadPixels(out, error);
}

// `error` comes from whichever step failed, reading the pixels or writing the PNG; no file is
// written if the reading fails.
bool RenderSystem::SaveScreenshot(const std::filesystem::path& path, std::string& error) const {
    Bitmap image;
    if (!ReadLastFrame(image, error)) return false;
    return image.SavePng(path, error);
}

} // namespace eng
