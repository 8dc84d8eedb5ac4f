/*
 * Flattens a frame into a list of draws and answers lookups by object path from it. Execute
 * replaces the previous record and counts the statistics; the first GetLastDraws afterwards fills
 * in the paths, and FindDraw and DrewObject both go through it. draws_ and sources_ run in
 * parallel: entry i of one belongs to entry i of the other.
 */
#include "platform/render/null/NullRenderBackend.h"

#include "platform/scene/GameObject.h"

#include <algorithm>

namespace eng {

void NullRenderBackend::Execute(const RenderFrame& frame) {
    // References and pointers handed out by GetLastDraws and FindDraw end here, at the next frame.
    draws_.clear();
    sources_.clear();
    pathsKnown_ = false;
    stats_ = {};
    for (std::size_t p = 0; p < frame.Passes.size(); ++p) {
        const RenderPass& pass = frame.Passes[p];
        ++stats_.Passes;
        // A blit pass yields exactly one entry, and its Draws list is not looked at.
        if (pass.BlitSource) {
            RecordedDraw d;
            d.Kind = DrawKind::Blit;
            d.Shader = pass.BlitMaterial ? pass.BlitMaterial->GetShaderName() : std::string();
            d.MainColor = pass.BlitMaterial ? pass.BlitMaterial->GetColor() : Color::White();
            d.Pass = static_cast<int>(p);
            d.ToOutput = pass.Target == nullptr;
            d.BlitPass = pass.BlitPass;
            if (pass.BlitMaterial) {
                d.Floats = pass.BlitMaterial->GetFloats();
                d.Colors = pass.BlitMaterial->GetColors();
            }
            draws_.push_back(std::move(d));
            // The empty reference keeps the two lists in step.
            sources_.emplace_back();
            ++stats_.DrawCalls;
            continue;
        }
        for (const DrawItem& item : pass.Draws) {
            RecordedDraw d;
            d.Kind = item.Kind;
            d.Shader = item.Shader ? item.Shader->Name : std::string();
            d.MainColor = item.Material ? item.Material->GetColor() : Color::White();
            d.Indices = item.StaticMesh ? item.StaticMesh->GetTriangles(item.SubMesh).size() : item.Dynamic.IndexCount;
            d.Pass = static_cast<int>(p);
            d.ToOutput = pass.Target == nullptr;
            d.BonePalette.assign(item.BonePalette.begin(), item.BonePalette.end());
            // Three indices make a triangle, so a quad of 6 adds 2; blits add none.
            stats_.Triangles += d.Indices / 3;
            draws_.push_back(std::move(d));
            sources_.emplace_back(item.Source);
            ++stats_.DrawCalls;
        }
    }
}

const std::vector<NullRenderBackend::RecordedDraw>& NullRenderBackend::GetLastDraws() const {
    if (!pathsKnown_) {
        for (std::size_t i = 0; i < draws_.size(); ++i) {
            // The path is the one the object has at this read, not at the time of the draw.
            if (const GameObject* source = sources_[i].Get()) draws_[i].Object = source->GetPath();
        }
        pathsKnown_ = true;
    }
    return draws_;
}

bool NullRenderBackend::ReadPixels(Bitmap&, std::string& error) {
    error = "the null renderer draws no image";
    return false;
}

bool NullRenderBackend::DrewObject(const std::string& path) const {
    return FindDraw(path) != nullptr;
}

const NullRenderBackend::RecordedDraw* NullRenderBackend::FindDraw(const std::string& path) const {
    const std::vector<RecordedDraw>& draws = GetLastDraws();
    auto it = std::find_if(draws.begin(), draws.end(), [&](const RecordedDraw& d) { return d.Object == path; });
    // An empty path matches the first draw without an object, such as a blit.
    return it == draws.end() ? nullptr : &*it;
}

std::unique_ptr<RenderBackend> CreateNullBackend(int width, int height) {
    return std::make_unique<NullRenderBackend>(width, height);
}

} // namespace eng
