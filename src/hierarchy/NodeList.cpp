#include "NodeList.h"

#include "TreeNode.h"

#include <cstring>
#include <new>
#include <utility>

void NodeList::reserve(size_t n) {
    if (n <= capacity) return;
    if (n == 1) { // capacity 0: the one entry goes in place
        capacity = 1;
        return;
    }
    auto* fresh = static_cast<Ref<TreeNode>*>(::operator new(n * sizeof(Ref<TreeNode>)));
    Ref<TreeNode>* old = entries();
    for (uint32_t i = 0; i < count; ++i) {
        new (&fresh[i]) Ref<TreeNode>(std::move(old[i]));
        old[i].~Ref<TreeNode>();
    }
    if (!inPlace()) ::operator delete(store.items);
    store.items = fresh;
    capacity = static_cast<uint32_t>(n);
}

void NodeList::push_back(Ref<TreeNode>&& node) {
    if (count == capacity) reserve(capacity == 0 ? 1 : capacity == 1 ? 4 : size_t(capacity) * 2);
    new (&entries()[count]) Ref<TreeNode>(std::move(node));
    ++count;
}

void NodeList::clear() {
    // Detach the entries first: releasing a child may reach code that looks
    // at this list again.
    if (inPlace()) {
        Ref<TreeNode> last;
        if (count) {
            last = std::move(entries()[0]);
            entries()[0].~Ref<TreeNode>();
        }
        store.items = nullptr;
        count = capacity = 0;
        return; // last goes here
    }
    Ref<TreeNode>* old = store.items;
    uint32_t n = count;
    store.items = nullptr;
    count = capacity = 0;
    for (uint32_t i = 0; i < n; ++i)
        old[i].~Ref<TreeNode>();
    ::operator delete(old);
}

void NodeList::swap(NodeList& other) noexcept {
    // An entry held in place is a single pointer: it moves with its bytes.
    Storage tmp;
    std::memcpy(&tmp, &store, sizeof store);
    std::memcpy(&store, &other.store, sizeof store);
    std::memcpy(&other.store, &tmp, sizeof store);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
}
