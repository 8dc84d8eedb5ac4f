#include "client/ClientTypes.h"

#include "client/ButtonToText.h"
#include "client/PairCode.h"
#include "client/PopulateGrid.h"
#include "client/RoomStatus.h"
#include "client/RunCommand.h"
#include "client/TextInputArea.h"
#include "platform/reflect/TypeRegistry.h"

void RegisterClientTypes(eng::TypeRegistry& registry) {
    registry.RegisterEnum<PairingState>("PairingState", {{"Checking", PairingState::Checking},
                                                         {"Requesting", PairingState::Requesting},
                                                         {"WaitingToRetry", PairingState::WaitingToRetry},
                                                         {"Polling", PairingState::Polling},
                                                         {"Paired", PairingState::Paired}});
    registry.Register<PopulateGrid>("PopulateGrid");
    registry.Register<PairCode>("PairCode");
    registry.Register<RunCommand>("RunCommand");
    registry.Register<RoomStatus>("RoomStatus");
    registry.Register<TextInputArea>("TextInputArea");
    registry.Register<ButtonToText>("ButtonToText");
}
