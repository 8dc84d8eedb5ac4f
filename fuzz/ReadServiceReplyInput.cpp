// Reply bodies of the remote-command service through what the client reads of them: as a pair reply,
// as a pair lookup, and as a command list whose records the board turns into buttons made from the
// application's own button template. (The run reply is not read: its body goes to the log as it is.)

#include "client/CommandList.h"
#include "client/CommandOrder.h"
#include "client/PopulateGrid.h"
#include "client/ServiceReply.h"
#include "fuzz/FuzzEntries.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {
namespace {

// The application's button template, from its assets folder, loaded once.
struct BoardTemplates {
    BoardTemplates() { RegisterModules(eng::TypeRegistry::Global()); }
    eng::ResourceStore store {eng::ResourceStore::DefaultAssetsRoot()};
};

eng::GameObject& ButtonTemplate() {
    static BoardTemplates templates;
    std::string error;
    eng::GameObject* button = templates.store.LoadTemplate("CommandButton", error);
    if (!button) {
        std::fprintf(stderr, "the CommandButton template does not load: %s\n", error.c_str());
        std::abort();
    }
    return *button;
}

void BuildBoard(std::string_view body) {
    static const CommandOrder order;
    CommandList list = CommandList::Read(body, order);
    const std::size_t records = list.Size();
    eng::Scene scene("fuzz");
    eng::GameObject& board = scene.CreateObject("Board");
    auto& grid = board.AddComponent<PopulateGrid>();
    grid.buttonTemplate = &ButtonTemplate();
    grid.AddCommands(std::move(list), "account-token");  // without a pager, every command shows
    if (board.GetTransform().GetChildCount() != static_cast<int>(records)) {
        std::fprintf(stderr, "the board made %d buttons for %zu records\n", board.GetTransform().GetChildCount(), records);
        std::abort();
    }
}

} // namespace

void ReadServiceReplyInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)ServiceReply::ReadPair(body, error);
    (void)ServiceReply::ReadLookupToken(body, error);
    BuildBoard(body);
}

} // namespace fuzzing
