#include "TreeLevelIterator.h"

#include "TreeNode.h"

TreeLevelIterator::TreeLevelIterator(TreeNode* root, int depth) : depth(depth) {
    if (root && depth >= 0) queue.push_back(root);
}

TreeNode* TreeLevelIterator::next() {
    while (head < queue.size()) {
        TreeNode* node = queue[head++];
        if (current_depth == depth) return node;
        int count = 0;
        const Ref<TreeNode>* kids = node->getChildren(count);
        for (int i = 0; i < count; ++i)
            queue.push_back(kids[i].get());
        if (--left_at_depth == 0) {
            ++current_depth;
            left_at_depth = queue.size() - head;
            // The levels above are done: drop them so a walk over a deep level
            // holds only two levels at a time.
            queue.erase(queue.begin(), queue.begin() + static_cast<long>(head));
            head = 0;
        }
    }
    return nullptr;
}
