#pragma once

namespace eng {
class TypeRegistry;
// Registers AudioSource and AudioListener.
void RegisterAudioTypes(TypeRegistry& registry);
} // namespace eng
