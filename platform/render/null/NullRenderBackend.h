#pragma once
// A backend that draws nothing and records what it would have drawn: one entry per draw (blits and
// the overlay included), for tests and headless runs without a GPU. It has no image to read back.
// Recording costs little per draw: the drawn objects' paths are looked up only when the record is
// read, so a headless run that never reads it pays for none.

#include "platform/render/RenderBackend.h"
#include "platform/scene/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class NullRenderBackend final : public RenderBackend {
public:
    struct RecordedDraw {
        DrawKind Kind = DrawKind::Mesh;
        std::string Shader;
        std::string Object;   // path of the drawn object; empty for batches and for objects gone since
        Color MainColor;      // the material's "_Color"
        std::size_t Indices = 0;
        int Pass = 0;         // index of the pass in its frame
        bool ToOutput = true; // drawn to the output rather than a render texture
        std::vector<Mat4> BonePalette;  // a skinned draw's pose
        // A blit's pass and its material's settings (a full-screen effect's line thickness and
        // colours, say); empty for other draws.
        int BlitPass = 0;
        std::map<std::string, float, std::less<>> Floats;
        std::map<std::string, Color, std::less<>> Colors;
    };

    explicit NullRenderBackend(int width = 1280, int height = 720) : width_(width), height_(height) {}

    const char* GetName() const override { return "null"; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    void Execute(const RenderFrame& frame) override;
    const RenderStats& GetLastStats() const override { return stats_; }
    bool ReadPixels(Bitmap& out, std::string& error) override;

    // The draws of the last frame, in order.
    const std::vector<RecordedDraw>& GetLastDraws() const;
    // Whether the last frame drew the object at this path.
    bool DrewObject(const std::string& path) const;
    // The last frame's first draw of the object at this path, or null.
    const RecordedDraw* FindDraw(const std::string& path) const;

private:
    int width_;
    int height_;
    RenderStats stats_;
    // Filled in by Execute but for the objects' paths, which the first read of the record adds.
    mutable std::vector<RecordedDraw> draws_;
    std::vector<Ref<const GameObject>> sources_;  // the object of each draw, for its path
    mutable bool pathsKnown_ = true;
};

std::unique_ptr<RenderBackend> CreateNullBackend(int width = 1280, int height = 720);

} // namespace eng
