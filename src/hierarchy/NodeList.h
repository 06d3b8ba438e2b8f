#pragma once
// The children of a tree node: a compact array of counted node references
// (16 bytes in the node instead of a vector's 24; every tuple node carries
// one, mostly empty). Holds one count per entry and releases them when
// cleared or destroyed.
//
// A list with room for one entry keeps it in place of the array pointer: in a
// tree of distinct values most inner nodes have a single child, and an array
// of one, allocated and freed per node, would cost more than the node.

#include "RefCount.h"

#include <cstddef>
#include <cstdint>
#include <new>

class TreeNode;

class NodeList {
public:
    NodeList() { store.items = nullptr; }
    ~NodeList() { clear(); }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    /// The entries (null when there are none); valid until the list changes.
    const Ref<TreeNode>* data() const { return count ? entries() : nullptr; }
    Ref<TreeNode>* data() { return count ? entries() : nullptr; }
    Ref<TreeNode>& operator[](size_t i) { return entries()[i]; }
    const Ref<TreeNode>& operator[](size_t i) const { return entries()[i]; }
    const Ref<TreeNode>* begin() const { return entries(); }
    const Ref<TreeNode>* end() const { return entries() + count; }

    /// Makes room for n entries in total (never shrinks).
    void reserve(size_t n);
    /// Appends a counted reference (moved in).
    void push_back(Ref<TreeNode>&& node);
    /// Releases every entry and frees the array.
    void clear();
    void swap(NodeList& other) noexcept;

private:
    // Capacity 1: the entry lives in `one`; otherwise `items` is the array
    // (null while the capacity is 0).
    bool inPlace() const { return capacity == 1; }
    Ref<TreeNode>* entries() const {
        if (inPlace())
            return std::launder(
                reinterpret_cast<Ref<TreeNode>*>(const_cast<unsigned char*>(store.one)));
        return store.items;
    }

    union Storage {
        Ref<TreeNode>* items;
        alignas(Ref<TreeNode>) unsigned char one[sizeof(Ref<TreeNode>)];
    } store;
    uint32_t count = 0;
    uint32_t capacity = 0;
};
