#pragma once
// A key for a type that compares as one pointer, for the scene's look-ups of its systems and
// services by type: the address of a variable that each type has once in the program.

namespace eng {

using TypeKey = const void*;

namespace detail {
template <class T> inline char typeKeyAnchor = 0;  // never read; only its address is used
} // namespace detail

template <class T> TypeKey TypeKeyOf() { return &detail::typeKeyAnchor<T>; }

} // namespace eng
