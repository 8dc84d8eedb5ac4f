#pragma once

namespace eng {
class TypeRegistry;
}

// Registers every component type the application's scenes may use: the client, the input layer
// with the player rig and the desktop emulator, the VR UI, physics, rendering, the UI toolkit, audio
// and the scene utilities.
void RegisterAppTypes(eng::TypeRegistry& registry);
