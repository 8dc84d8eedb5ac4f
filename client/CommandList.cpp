#include "client/CommandList.h"

#include "client/ComputerPalette.h"
#include "client/ServiceReply.h"

#include <iterator>

CommandList CommandList::Read(std::string_view body, const CommandOrder& order) {
    CommandList list;
    list.entries_ = ServiceReply::ReadCommandRecords(body, list.error_);
    order.Sort(list.entries_);

    ComputerPalette palette;
    eng::Color32 color;
    list.colors_.reserve(list.entries_.size());
    for (std::size_t i = 0; i < list.entries_.size(); ++i) {
        const std::string& computer = list.entries_[i].computer;
        if (i == 0 || computer != list.entries_[i - 1].computer) color = palette.Next(computer);
        list.colors_.push_back(color);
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
