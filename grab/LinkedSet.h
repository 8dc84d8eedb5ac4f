#pragma once
// A set that remembers insertion order: adding appends (once), removing takes the item out wherever
// it stands, and enumeration runs oldest first. Membership and removal cost a hash look-up.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>

namespace Orvo {

template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>> class LinkedSet {
public:
    LinkedSet() = default;
    explicit LinkedSet(const Equal& comparer) : dictionary(0, Hash(), comparer) {}

    // False when already present; otherwise appended last.
    bool Add(const T& item) {
        if (dictionary.contains(item)) return false;
        list.push_back(item);
        dictionary.emplace(item, std::prev(list.end()));
        return true;
    }
    // False when absent.
    bool Remove(const T& item) {
        auto found = dictionary.find(item);
        if (found == dictionary.end()) return false;
        list.erase(found->second);
        dictionary.erase(found);
        return true;
    }
    void Clear() {
        list.clear();
        dictionary.clear();
    }
    bool Contains(const T& item) const { return dictionary.contains(item); }
    std::size_t Count() const { return list.size(); }

    auto begin() const { return list.begin(); }
    auto end() const { return list.end(); }

private:
    std::list<T> list;
    std::unordered_map<T, typename std::list<T>::iterator, Hash, Equal> dictionary;
};

} // namespace Orvo
