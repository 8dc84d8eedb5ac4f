/*
 * Keeps a left and right controller in one private simulated backend, which queues their
 * connection changes until the next poll.
 */
#include "platform/xr/simulated/SimulatedControllers.h"

namespace eng {
namespace {

SimulatedDevice& MakeHand(SimulatedXRBackend& devices, InputDeviceCharacteristics side) {
    SimulatedDevice& hand = devices.AddController(side, "", "");
    // Left in at rest, the pose would read as the origin; setting either feature later gives it
    // back.
    hand.RemoveFeature(XRFeature::DevicePosition);
    hand.RemoveFeature(XRFeature::DeviceRotation);
    hand.SetHapticCapabilities(std::nullopt);
    return hand;
}

} // namespace

// devices_ is declared before both pointers, so it exists when MakeHand adds to it.
SimulatedControllers::SimulatedControllers()
    : left_(&MakeHand(devices_, InputDeviceCharacteristics::Left)),
      right_(&MakeHand(devices_, InputDeviceCharacteristics::Right)) {}

void SimulatedControllers::Connect() {
    left_->Connect();
    right_->Connect();
}

void SimulatedControllers::Disconnect() {
    left_->Disconnect();
    right_->Disconnect();
}

} // namespace eng
