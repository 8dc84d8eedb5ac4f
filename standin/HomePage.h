#pragma once
// The stand-in's web page: the user's name (click it to open the pair form), the pair code field and its
// Pair button, the outcome of the last pairing, the account's computers and commands, and the runs
// received. Self-contained (no scripts, no outside resources); every piece of text is HTML-escaped.

#include "standin/Account.h"
#include "standin/StandinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct HomePage {
    const Account& account;
    const std::vector<RunRecord>& runs;
    std::string notice;  // the outcome of a pairing, shown above the form; empty for none

    std::string Render() const;
};

// A page of its own for a refused request: a heading and one line saying what to do.
std::string RenderRefusalPage(std::string_view heading, std::string_view advice);

// text with &, <, >, " and ' replaced by character references, safe in element content and attributes.
std::string EscapeHtml(std::string_view text);

} // namespace standin
