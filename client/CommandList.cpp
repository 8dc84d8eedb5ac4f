#include "client/CommandList.h"

#include "client/ServiceReply.h"

#include <iterator>
#include <random>

CommandList CommandList::Read(std::string_view body, std::uint32_t seed, const CommandOrder& order) {
    CommandList list;
    list.entries_ = ServiceReply::ReadCommandRecords(body, list.error_);
    order.Sort(list.entries_);

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> anyChannel(0, 254);
    std::uniform_int_distribution<int> brightChannel(100, 254);
    eng::Color32 color = FirstColor;
    std::string_view previousComputer;  // the empty name before the first command
    list.colors_.reserve(list.entries_.size());
    for (const CommandOrder::Entry& entry : list.entries_) {
        if (entry.computer != previousComputer) {
            // In this order: red, green, blue.
            color.r = static_cast<std::uint8_t>(anyChannel(random));
            color.g = static_cast<std::uint8_t>(brightChannel(random));
            color.b = static_cast<std::uint8_t>(anyChannel(random));
        }
        list.colors_.push_back(color);
        previousComputer = entry.computer;
    }
    return list;
}

void CommandList::Append(CommandList&& more) {
    if (entries_.empty()) {
        entries_ = std::move(more.entries_);
        colors_ = std::move(more.colors_);
    } else {
        entries_.insert(entries_.end(), std::make_move_iterator(more.entries_.begin()), std::make_move_iterator(more.entries_.end()));
        colors_.insert(colors_.end(), more.colors_.begin(), more.colors_.end());
    }
    more.Clear();
}

void CommandList::Clear() {
    entries_.clear();
    colors_.clear();
    error_.clear();
}
