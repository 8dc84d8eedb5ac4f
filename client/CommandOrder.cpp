/*
 * Sorts command entries by ICU sort keys in the user's language. The locale comes from the
 * environment or the caller, the constructor makes one collator from it, and Sort uses that
 * collator for every entry it is given.
 */
#include "client/CommandOrder.h"

#include "platform/core/Log.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace {

std::unique_ptr<icu::Collator> MakeCollator(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where = locale.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(locale.c_str());
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
    if (U_FAILURE(status) || !collator) {
        eng::Log::Warning("No collation for locale \"" + locale + "\"; using the root collation.");
        // ICU calls return at once when the status passed in already holds a failure, so it must
        // be cleared before the second attempt.
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    return collator;
}

} // namespace

struct CommandOrder::Collation {
    std::unique_ptr<icu::Collator> collator;
};

// The first variable that is set and not empty decides, even when it says "C": LC_ALL=C gives the
// root collation whatever LANG holds.
std::string CommandOrder::LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));  // drop the encoding and modifier
        // Tested after the cut, so that "C.UTF-8" counts as "C" too.
        if (locale == "C" || locale == "POSIX") return {};
        return locale;
    }
    return {};
}

CommandOrder::CommandOrder() : CommandOrder(LocaleFromEnvironment()) {}

CommandOrder::CommandOrder(const std::string& locale) : collation_(std::make_unique<Collation>(Collation {MakeCollator(locale)})) {}

// Defined here because unique_ptr can delete a Collation only where the type is complete.
CommandOrder::~CommandOrder() = default;

void CommandOrder::Sort(std::vector<Entry>& entries) const {
    // Sort keys once per entry, then compare bytes: n log n comparisons stay cheap.
    std::vector<std::string> keys(entries.size());
    std::vector<uint8_t> buffer(256);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(entries[i].computer + "&" + entries[i].command);
        // getSortKey returns the length the whole key needs, even if the buffer is too small. A
        // 300-byte key reports 300 against 256, the buffer grows, and the second call writes it in
        // full.
        int32_t length = collation_->collator->getSortKey(text, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (length > static_cast<int32_t>(buffer.size())) {
            buffer.resize(static_cast<std::size_t>(length));
            length = collation_->collator->getSortKey(text, buffer.data(), length);
        }
        keys[i].assign(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
    }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted instead of entries, so keys[i] still belongs to entries[i] during the
    // sort. std::string compares chars as unsigned bytes, which is the order sort keys are made
    // for.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}
