#include "NodeList.h"

#include "TreeNode.h"

#include <new>
#include <utility>

void NodeList::reserve(size_t n) {
    if (n <= capacity) return;
    auto* fresh = static_cast<Ref<TreeNode>*>(::operator new(n * sizeof(Ref<TreeNode>)));
    for (uint32_t i = 0; i < count; ++i) {
        new (&fresh[i]) Ref<TreeNode>(std::move(items[i]));
        items[i].~Ref<TreeNode>();
    }
    ::operator delete(items);
    items = fresh;
    capacity = static_cast<uint32_t>(n);
}

void NodeList::push_back(Ref<TreeNode>&& node) {
    if (count == capacity) reserve(capacity ? size_t(capacity) * 2 : 4);
    new (&items[count]) Ref<TreeNode>(std::move(node));
    ++count;
}

void NodeList::clear() {
    // Detach the array first: releasing a child may reach code that looks at
    // this list again.
    Ref<TreeNode>* old = items;
    uint32_t n = count;
    items = nullptr;
    count = capacity = 0;
    for (uint32_t i = 0; i < n; ++i)
        old[i].~Ref<TreeNode>();
    ::operator delete(old);
}

void NodeList::swap(NodeList& other) noexcept {
    std::swap(items, other.items);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
}
