#pragma once
// What the OpenXR entry points share: finding the objects behind handles, checking the structures
// they are given, and answering in the two-call idiom.

#include "xr-sim/SimHandleTable.h"
#include "xr-sim/SimRuntime.h"

#include <openxr/openxr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace xrsim {

// The live object of type T behind an OpenXR handle, or null.
template <class T, class XrHandle> std::shared_ptr<T> Lookup(XrHandle handle) {
    return SimRuntime::Get().GetHandles().Find<T>(HandleValue(handle));
}

// Whether `s` is a structure of `type` (OpenXR's structures begin with their type).
template <class T> bool IsA(const T* s, XrStructureType type) { return s && s->type == type; }

// The two-call idiom: the count alone when `capacity` is 0, else the items when there is room.
template <class T, class Item, class Assign>
XrResult Fill(std::uint32_t capacity, std::uint32_t* count, T* out, const std::vector<Item>& items, Assign assign) {
    if (!count || (capacity > 0 && !out)) return XR_ERROR_VALIDATION_FAILURE;
    *count = static_cast<std::uint32_t>(items.size());
    if (capacity == 0) return XR_SUCCESS;
    if (capacity < items.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    for (std::size_t i = 0; i < items.size(); ++i) assign(out[i], items[i]);
    return XR_SUCCESS;
}

template <class T> XrResult FillCopies(std::uint32_t capacity, std::uint32_t* count, T* out, const std::vector<T>& items) {
    return Fill(capacity, count, out, items, [](T& to, const T& from) { to = from; });
}

// A string in the two-call idiom: its length with the terminating zero, then its characters.
inline XrResult FillText(std::uint32_t capacity, std::uint32_t* count, char* out, std::string_view text) {
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back('\0');
    return FillCopies(capacity, count, out, chars);
}

// Copies `text` into a fixed-size field, cut to fit with its terminating zero.
inline void CopyText(char* field, std::size_t size, std::string_view text) {
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

constexpr XrSystemId SimSystemId = 1;

} // namespace xrsim
