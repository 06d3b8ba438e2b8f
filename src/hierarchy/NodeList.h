#pragma once
// The children of a tree node: a compact array of counted node references
// (16 bytes in the node instead of a vector's 24; every tuple node carries
// one, mostly empty). Holds one count per entry and releases them when
// cleared or destroyed.

#include "RefCount.h"

#include <cstddef>
#include <cstdint>

class TreeNode;

class NodeList {
public:
    NodeList() = default;
    ~NodeList() { clear(); }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    /// The entries (null when there are none); valid until the list changes.
    const Ref<TreeNode>* data() const { return items; }
    Ref<TreeNode>* data() { return items; }
    Ref<TreeNode>& operator[](size_t i) { return items[i]; }
    const Ref<TreeNode>& operator[](size_t i) const { return items[i]; }
    const Ref<TreeNode>* begin() const { return items; }
    const Ref<TreeNode>* end() const { return items + count; }

    /// Makes room for n entries in total (never shrinks).
    void reserve(size_t n);
    /// Appends a counted reference (moved in).
    void push_back(Ref<TreeNode>&& node);
    /// Releases every entry and frees the array.
    void clear();
    void swap(NodeList& other) noexcept;

private:
    Ref<TreeNode>* items = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
};
