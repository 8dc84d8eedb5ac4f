#pragma once
// The commands a board shows, in the board's order: each record of a command list reply as its
// computer and command names, sorted for people (CommandOrder), each with the colour of its
// computer (ComputerPalette), the same in every run. Read touches nothing but its arguments, so a long list can be read off
// the frame, on another thread; what the list holds costs a few dozen bytes a command, however
// many there are.

#include "client/CommandOrder.h"
#include "platform/core/Color.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CommandList {
public:
    // A list reply's "records", sorted by `order`. Each time the computer changes along the sorted
    // list, the next colour of a ComputerPalette is taken. A body that is not JSON, or has no
    // "records" array, reads as no commands; the first also sets GetError (the parser's reason,
    // which never quotes the body).
    static CommandList Read(std::string_view body, const CommandOrder& order);

    std::size_t Size() const { return entries_.size(); }
    const CommandOrder::Entry& operator[](std::size_t index) const { return entries_[index]; }
    // The highlighted colour of the command's button; its normal and pressed colours are 50 less green.
    eng::Color32 GetColor(std::size_t index) const { return colors_[index]; }
    const std::string& GetError() const { return error_; }

    // The commands of `more` after these.
    void Append(CommandList&& more);
    void Clear();

private:
    std::vector<CommandOrder::Entry> entries_;
    std::vector<eng::Color32> colors_;  // one per entry
    std::string error_;
};
