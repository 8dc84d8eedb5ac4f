#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr int kMaxCameraNesting = 4;
constexpr int kMaxOtherLights = 4;

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Orders a pass's draws: by queue; opaque ones grouped by shader and material, near to far;
// blended ones far to near.
void SortDraws(std::vector<DrawItem>& draws) {
    std::stable_sort(draws.begin(), draws.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue) return a.Queue < b.Queue;
        if (a.Queue >= RenderQueue::Transparent) return a.Distance > b.Distance;
        if (a.Shader != b.Shader) return a.Shader < b.Shader;
        if (a.Material != b.Material) return a.Material < b.Material;
        return a.Distance < b.Distance;
    });
}

Mat4 PixelProjection(int width, int height) {
    Mat4 m;
    m.At(0, 0) = 2.0f / static_cast<float>(width);
    m.At(1, 1) = 2.0f / static_cast<float>(height);
    m.At(0, 3) = -1.0f;
    m.At(1, 3) = -1.0f;
    return m;
}

} // namespace

// What render-image handlers use: blits and temporaries of this system's frame. `target` is the
// camera's own target (null: the output).
class RenderSystem::ImageCommands final : public RenderImageCommands {
public:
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

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)), copyMaterial_(std::make_shared<Material>(Shaders::BlitCopy)) {
    if (Font* font = Font::GetDefault()) {
        overlayMaterial_ = std::make_shared<Material>(Shaders::UI);
        overlayMaterial_->SetMainTexture(font->GetAtlas());
    }
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::AddFeature(std::unique_ptr<RenderFeature> feature) {
    if (feature) features_.push_back(std::move(feature));
}

Camera* RenderSystem::GetOutputCamera(const Scene& scene) const {
    if (Camera* set = camera_.Get()) return set;
    return Camera::Main(scene);
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (scene_ && drawDepth_ > 0) {
        if (drawDepth_ < kMaxCameraNesting) DrawCamera(camera, camera.TargetTexture);
        return;
    }
    pendingRenders_.emplace_back(&camera);
}

void RenderSystem::Render(Scene& scene) {
    frame_.Clear();
    frame_.FrameNumber = ++frames_;
    keepAlive_.clear();
    ReleaseTemporaries();
    Gather(scene);
    GatherLights();
    frame_.Ambient = ambient_;
    scene_ = &scene;

    std::vector<Ref<Camera>> requested;
    requested.swap(pendingRenders_);
    for (const Ref<Camera>& camera : requested) {
        if (Camera* c = camera.Get()) DrawCamera(*c, c->TargetTexture);
    }
    Camera* output = GetOutputCamera(scene);
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    for (Camera* camera : cameras_) {
        if (camera != output && camera->TargetTexture) DrawCamera(*camera, camera->TargetTexture);
    }
    if (output) {
        DrawCamera(*output, output->TargetTexture);
    }
    if (!output || output->TargetTexture) {
        // Nothing draws to the output: show black rather than whatever the last frame left.
        RenderPass pass;
        pass.TargetWidth = pass.ViewportWidth = backend_->GetWidth();
        pass.TargetHeight = pass.ViewportHeight = backend_->GetHeight();
        pass.ClearColor = pass.ClearDepth = true;
        pass.Background = Color::Black();
        frame_.Passes.push_back(std::move(pass));
    }
    if (!overlayText_.empty()) AddOverlay();
    scene_ = nullptr;

    backend_->Execute(frame_);
}

void RenderSystem::Gather(Scene& scene) {
    meshes_.clear();
    lines_.clear();
    particles_.clear();
    lights_.clear();
    cameras_.clear();
    // Depth first through the active objects, skipping inactive subtrees whole.
    std::vector<const Transform*> stack(scene.GetRoots().rbegin(), scene.GetRoots().rend());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        const GameObject& go = t->GetGameObject();
        if (!go.GetActiveInHierarchy() || go.IsBeingDestroyed()) continue;
        for (const auto& component : go.GetComponentList()) {
            Component* c = component.get();
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* renderer = dynamic_cast<Renderer*>(c)) {
                if (auto* mesh = dynamic_cast<MeshRenderer*>(renderer)) {
                    meshes_.push_back(mesh);
                } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
                    lines_.push_back(line);
                } else if (auto* particles = dynamic_cast<ParticleSystem*>(renderer)) {
                    particles_.push_back(particles);
                }
            } else if (auto* light = dynamic_cast<Light*>(c)) {
                lights_.push_back(light);
            } else if (auto* camera = dynamic_cast<Camera*>(c)) {
                cameras_.push_back(camera);
            }
        }
        for (int i = t->GetChildCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
}

void RenderSystem::GatherLights() {
    const Light* sun = nullptr;
    for (const Light* light : lights_) {
        if (light->Type == LightType::Directional && (!sun || light->Intensity > sun->Intensity)) sun = light;
    }
    auto add = [this](const Light& light) {
        LightData d;
        d.Type = light.Type;
        d.Position = light.GetTransform().GetPosition();
        d.Direction = light.GetTransform().GetForward();
        d.Color = light.Color * light.Intensity;
        d.Range = light.Range;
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

RenderPass RenderSystem::BeginPass(const Camera& camera, const RenderTexture* target, int width, int height) const {
    RenderPass pass;
    pass.Target = target;
    pass.TargetWidth = width;
    pass.TargetHeight = height;
    const ViewportRect& v = camera.Viewport;
    pass.ViewportX = Round(Mathf::Clamp01(v.X) * static_cast<float>(width));
    pass.ViewportY = Round(Mathf::Clamp01(v.Y) * static_cast<float>(height));
    pass.ViewportWidth = std::max(1, std::min(width - pass.ViewportX, Round(v.Width * static_cast<float>(width))));
    pass.ViewportHeight = std::max(1, std::min(height - pass.ViewportY, Round(v.Height * static_cast<float>(height))));
    pass.ClearColor = camera.ClearFlags == CameraClearFlags::SolidColor || camera.ClearFlags == CameraClearFlags::Skybox;
    pass.ClearDepth = camera.ClearFlags != CameraClearFlags::Nothing;
    pass.Background = camera.BackgroundColor;
    pass.CameraPosition = camera.GetTransform().GetPosition();
    return pass;
}

void RenderSystem::DrawCamera(Camera& camera, const std::shared_ptr<RenderTexture>& target) {
    ++drawDepth_;
    const int width = target ? target->GetWidth() : backend_->GetWidth();
    const int height = target ? target->GetHeight() : backend_->GetHeight();
    RenderPass pass = BeginPass(camera, target.get(), width, height);
    // The camera's pixel size first: handlers read it, and the projection follows from the aspect.
    camera.PixelWidth = pass.ViewportWidth;
    camera.PixelHeight = pass.ViewportHeight;

    std::vector<IRenderImageHandler*> handlers;
    for (const auto& component : camera.GetGameObject().GetComponentList()) {
        auto* handler = dynamic_cast<IRenderImageHandler*>(component.get());
        if (handler && component->IsActiveAndEnabled()) handlers.push_back(handler);
    }
    for (IRenderImageHandler* handler : handlers) handler->OnPreRender(camera);

    std::shared_ptr<RenderTexture> drawTarget = handlers.empty() ? target : GetTemporary(width, height, 24);
    pass.Target = drawTarget.get();
    pass.View = camera.GetViewMatrix();
    pass.Projection = camera.GetProjectionMatrix();
    AddSceneDraws(camera, pass);
    const Mat4 viewProjection = pass.Projection * pass.View;
    RenderView view{camera, pass.CameraPosition, camera.GetTransform().GetForward(), viewProjection,
                    camera.PixelWidth, camera.PixelHeight, frame_, pass};
    for (const auto& feature : features_) feature->Collect(*scene_, view);
    SortDraws(pass.Draws);
    RenderPass header = pass;  // the camera's settings, for the command buffers that follow
    header.Draws.clear();
    frame_.Passes.push_back(std::move(pass));
    AddCommandBuffers(camera, header);

    std::shared_ptr<RenderTexture> source = drawTarget;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const bool last = i + 1 == handlers.size();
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
        const float distance = Vec3::Distance(eye, model.MultiplyPoint3x4(mesh->GetBounds().GetCenter()));
        for (int sub = 0; sub < mesh->GetSubMeshCount(); ++sub) {
            if (mesh->GetTriangles(sub).empty()) continue;
            DrawItem item;
            item.Kind = DrawKind::Mesh;
            item.StaticMesh = mesh.get();
            item.SubMesh = sub;
            item.Model = model;
            item.Material = &renderer->GetDrawMaterial(sub);
            item.Shader = &item.Material->GetShader();
            item.Queue = item.Material->GetRenderQueue();
            item.Source = &go;
            item.Distance = distance;
            pass.Draws.push_back(item);
        }
    }
    for (LineRenderer* line : lines_) {
        if (camera.CullingMask.Contains(line->GetGameObject().GetLayer())) AddLine(camera, *line, pass);
    }
    for (ParticleSystem* system : particles_) {
        if (camera.CullingMask.Contains(system->GetGameObject().GetLayer())) AddParticles(camera, *system, pass);
    }
}

void RenderSystem::AddLine(const Camera& camera, LineRenderer& line, RenderPass& pass) {
    const std::vector<Vec3> points = line.GetWorldPositions();
    if (points.size() < 2) return;
    std::vector<float> along(points.size(), 0.0f);  // fraction of the length at each point
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vec3::Distance(points[i - 1], points[i]);
    const float length = along.back();
    if (length <= 0.0f) return;
    for (float& a : along) a /= length;

    const Vec3 eye = pass.CameraPosition;
    const Vec3 facing = line.GetTransform().GetForward();
    const Vec3 fallbackSide = camera.GetTransform().GetRight();
    auto sideAt = [&](std::size_t i, Vec3 tangent) {
        Vec3 normal = line.Alignment == LineAlignment::View ? (eye - points[i]) : -facing;
        Vec3 side = Vec3::Cross(tangent, normal).Normalized();
        return side.SqrMagnitude() > 0.5f ? side : fallbackSide;
    };
    const std::uint32_t firstIndex = frame_.GetIndexCount();
    std::uint32_t previousLeft = 0, previousRight = 0;
    Vec3 firstTangent, lastTangent, firstSide, lastSide;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec3 tangent = (points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0]).Normalized();
        Vec3 side = sideAt(i, tangent);
        const float half = 0.5f * Mathf::LerpUnclamped(line.StartWidth, line.EndWidth, along[i]);
        const Color32 color = Color32::From(Color::Lerp(line.StartColor, line.EndColor, along[i]));
        std::uint32_t left = frame_.AddVertex({points[i] - side * half, side, {along[i], 0.0f}, color});
        std::uint32_t right = frame_.AddVertex({points[i] + side * half, side, {along[i], 1.0f}, color});
        if (i > 0) frame_.AddQuad(previousLeft, left, right, previousRight);
        previousLeft = left;
        previousRight = right;
        if (i == 0) {
            firstTangent = tangent;
            firstSide = side * half;
        }
        lastTangent = tangent;
        lastSide = side * half;
    }
    // Round caps: half discs of NumCapVertices segments beyond each end.
    const int caps = std::max(0, line.NumCapVertices);
    for (int end = 0; end < 2 && caps > 0; ++end) {
        const Vec3 center = end == 0 ? points.front() : points.back();
        const Vec3 side = end == 0 ? firstSide : lastSide;
        const Vec3 outward = (end == 0 ? -firstTangent : lastTangent) * side.Magnitude();
        const Color32 color = Color32::From(end == 0 ? line.StartColor : line.EndColor);
        std::uint32_t hub = frame_.AddVertex({center, side, {end == 0 ? 0.0f : 1.0f, 0.5f}, color});
        std::uint32_t previous = frame_.AddVertex({center + side, side, {0.0f, 0.0f}, color});
        for (int k = 1; k <= caps + 1; ++k) {
            float a = Mathf::Pi * static_cast<float>(k) / static_cast<float>(caps + 1);
            std::uint32_t next = frame_.AddVertex({center + side * std::cos(a) + outward * std::sin(a), side, {0.0f, 0.0f}, color});
            frame_.AddTriangle(hub, previous, next);
            previous = next;
        }
    }
    DrawItem item;
    item.Kind = DrawKind::Line;
    item.Dynamic = frame_.RangeSince(firstIndex);
    item.Material = &line.GetDrawMaterial();
    item.Shader = &item.Material->GetShader();
    item.Queue = item.Material->GetRenderQueue();
    item.Source = &line.GetGameObject();
    item.Distance = Vec3::Distance(eye, (points.front() + points.back()) * 0.5f);
    pass.Draws.push_back(item);
}

void RenderSystem::AddParticles(const Camera& camera, ParticleSystem& system, RenderPass& pass) {
    if (system.GetParticleCount() == 0) return;
    const Vec3 right = camera.GetTransform().GetRight();
    const Vec3 up = camera.GetTransform().GetUp();
    const Vec3 normal = -camera.GetTransform().GetForward();
    const std::uint32_t firstIndex = frame_.GetIndexCount();
    for (const ParticleSystem::Particle& p : system.GetParticles()) {
        Color c = p.Color;
        if (system.FadeOut && p.Lifetime > 0.0f) c.a *= Mathf::Clamp01(1.0f - p.Age / p.Lifetime);
        const Color32 color = Color32::From(c);
        const Vec3 center = system.ToWorld(p);
        const Vec3 r = right * (p.Size * 0.5f);
        const Vec3 u = up * (p.Size * 0.5f);
        std::uint32_t a = frame_.AddVertex({center - r - u, normal, {0, 0}, color});
        std::uint32_t b = frame_.AddVertex({center - r + u, normal, {0, 1}, color});
        std::uint32_t c2 = frame_.AddVertex({center + r + u, normal, {1, 1}, color});
        std::uint32_t d = frame_.AddVertex({center + r - u, normal, {1, 0}, color});
        frame_.AddQuad(a, b, c2, d);
    }
    DrawItem item;
    item.Kind = DrawKind::Particles;
    item.Dynamic = frame_.RangeSince(firstIndex);
    item.Material = &system.GetDrawMaterial();
    item.Shader = &item.Material->GetShader();
    item.Queue = item.Material->GetRenderQueue();
    item.Source = &system.GetGameObject();
    item.Distance = Vec3::Distance(pass.CameraPosition, system.GetTransform().GetPosition());
    pass.Draws.push_back(item);
}

void RenderSystem::AddCommandBuffers(const Camera& camera, const RenderPass& cameraPass) {
    for (const auto& buffer : camera.GetCommandBuffers()) {
        keepAlive_.push_back(buffer);
        RenderPass pass = cameraPass;
        pass.ClearColor = pass.ClearDepth = false;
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
                pass.ViewportX = pass.ViewportY = 0;
                pass.ViewportWidth = pass.TargetWidth;
                pass.ViewportHeight = pass.TargetHeight;
                break;
            case CommandBuffer::CommandType::ClearRenderTarget:
                flush();
                pass.ClearColor = command.ClearColor;
                pass.ClearDepth = command.ClearDepth;
                pass.Background = command.Background;
                break;
            case CommandBuffer::CommandType::DrawRenderer: {
                Renderer* renderer = command.Renderer.Get();
                auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer);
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
                keepAlive_.push_back(mesh);
                pass.Draws.push_back(item);
                break;
            }
            }
        }
        flush();
    }
}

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

void RenderSystem::AddOverlay() {
    Font* font = Font::GetDefault();
    if (!font || !overlayMaterial_) return;
    const int width = backend_->GetWidth();
    const int height = backend_->GetHeight();
    const float size = std::max(16.0f, static_cast<float>(height) / 40.0f);
    const float margin = size * 0.6f;
    TextLayoutSettings settings;
    settings.FontSize = size;
    settings.HorizontalAlignment = 0.0f;
    settings.VerticalAlignment = 1.0f;
    std::vector<LaidOutGlyph> glyphs;
    const TextBox box{margin * 2.0f, 0.0f, static_cast<float>(width) - margin * 4.0f, static_cast<float>(height) - margin * 2.0f};
    TextLayout::Layout(*font, overlayText_, settings, box, glyphs);
    if (glyphs.empty()) return;
    Vec2 lo = glyphs.front().Min, hi = glyphs.front().Max;
    for (const LaidOutGlyph& g : glyphs) {
        lo = {std::min(lo.x, g.Min.x), std::min(lo.y, g.Min.y)};
        hi = {std::max(hi.x, g.Max.x), std::max(hi.y, g.Max.y)};
    }
    const std::uint32_t firstIndex = frame_.GetIndexCount();
    auto quad = [this](Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, Color32 color) {
        std::uint32_t a = frame_.AddVertex({{min.x, min.y, 0}, {0, 0, -1}, {uv0.x, uv0.y}, color});
        std::uint32_t b = frame_.AddVertex({{min.x, max.y, 0}, {0, 0, -1}, {uv0.x, uv1.y}, color});
        std::uint32_t c = frame_.AddVertex({{max.x, max.y, 0}, {0, 0, -1}, {uv1.x, uv1.y}, color});
        std::uint32_t d = frame_.AddVertex({{max.x, min.y, 0}, {0, 0, -1}, {uv1.x, uv0.y}, color});
        frame_.AddQuad(a, b, c, d);
    };
    const Vec2 solid = font->GetSolidUV();
    quad({lo.x - margin, lo.y - margin}, {hi.x + margin, hi.y + margin}, solid, solid, {0, 0, 0, 170});
    for (const LaidOutGlyph& g : glyphs) quad(g.Min, g.Max, g.UV0, g.UV1, {255, 255, 255, 255});

    RenderPass pass;
    pass.TargetWidth = pass.ViewportWidth = width;
    pass.TargetHeight = pass.ViewportHeight = height;
    pass.ClearDepth = true;  // over everything drawn before
    pass.Projection = PixelProjection(width, height);
    DrawItem item;
    item.Kind = DrawKind::Overlay;
    item.Dynamic = frame_.RangeSince(firstIndex);
    item.Material = overlayMaterial_.get();
    item.Shader = &overlayMaterial_->GetShader();
    item.Queue = RenderQueue::Overlay;
    pass.Draws.push_back(item);
    frame_.Passes.push_back(std::move(pass));
}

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

bool RenderSystem::ReadLastFrame(Bitmap& out, std::string& error) const {
    if (frames_ == 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    return backend_->ReadPixels(out, error);
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path, std::string& error) const {
    Bitmap image;
    if (!ReadLastFrame(image, error)) return false;
    return image.SavePng(path, error);
}

} // namespace eng
