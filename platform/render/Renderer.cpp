/*
 * Keeps a renderer's material list and turns its entries into private copies on demand. Reading
 * for drawing leaves the list untouched and falls back to the default material for a missing
 * entry; asking for a changeable material first passes through MakeOwn, which replaces the entry
 * and records the copy in own_. Replacing materials through the setters clears that record, so the
 * next request copies again.
 */
#include "platform/render/Renderer.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/RenderFields.h"

#include <algorithm>

namespace eng {

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
    return SharedMaterials.empty() || !SharedMaterials.front() ? GetDefaultMaterial() : SharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (SharedMaterials.empty()) {
        SharedMaterials.push_back(std::move(material));
    } else {
        SharedMaterials.front() = std::move(material);
    }
    own_.clear();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    SharedMaterials = std::move(materials);
    own_.clear();
}

void Renderer::MakeOwn(std::size_t index) {
    std::shared_ptr<Material>& slot = SharedMaterials[index];
    // The null test must come first: an expired weak_ptr locks to null and would otherwise match
    // an empty slot, leaving it unfilled.
    if (slot && std::any_of(own_.begin(), own_.end(), [&](const std::weak_ptr<Material>& w) { return w.lock() == slot; })) return;
    // An empty slot gets a copy of the default, so edits never reach the default that other
    // renderers share.
    slot = std::make_shared<Material>(slot ? *slot : *GetDefaultMaterial());
    own_.push_back(slot);
}

Material& Renderer::GetMaterial() {
    if (SharedMaterials.empty()) SharedMaterials.push_back(nullptr);
    MakeOwn(0);
    return *SharedMaterials.front();
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials() {
    if (SharedMaterials.empty()) SharedMaterials.push_back(nullptr);
    for (std::size_t i = 0; i < SharedMaterials.size(); ++i) MakeOwn(i);
    return SharedMaterials;
}

const Material& Renderer::GetDrawMaterial(int index) const {
    if (SharedMaterials.empty()) return *GetDefaultMaterial();
    // Clamped to zero before the cast, since a negative index would become huge and pick the last
    // entry. With two materials, -1 gives 0 and 5 gives 1.
    std::size_t i = std::min(static_cast<std::size_t>(std::max(index, 0)), SharedMaterials.size() - 1);
    return SharedMaterials[i] ? *SharedMaterials[i] : *GetDefaultMaterial();
}

const std::shared_ptr<Material>& Renderer::GetDefaultMaterial() const {
    static const std::shared_ptr<Material> standard = std::make_shared<Material>(Shaders::Standard);
    return standard;
}

void Renderer::Reflect(TypeBuilder<Renderer>& t) { t.Field("Materials", &Renderer::SharedMaterials); }

} // namespace eng
