/*
 * Walks a CushionTree depth first with an explicit stack of cluster numbers. Only children
 * overlapping the row range are pushed. Each leaf, and each cluster the subclass's stopsAt
 * accepts, is yielded instead of being descended.
 */
#include "CushionCutIterator.h"

CushionCutIterator::CushionCutIterator(const CushionTree& tree, int first, int last)
    : m_tree(tree), m_first(first), m_last(last) {
    if (tree.root.count() > 0 && first <= last) m_stack.push_back(RootIndex);
}

void CushionCutIterator::pushIfOverlapping(int32_t index) {
    const CushionCluster c = m_tree.cluster(index);
    if (c.first <= m_last && c.last >= m_first) m_stack.push_back(index);
}

const CushionCluster* CushionCutIterator::next() {
    while (!m_stack.empty()) {
        int32_t index = m_stack.back();
        m_stack.pop_back();
        if (index == RootIndex) {
            if (stopsAt(m_tree.root)) {
                m_index = RootIndex;
                return &m_tree.root;
            }
            for (int32_t child : m_tree.root.children)
                pushIfOverlapping(child);
            continue;
        }
        // Copied because leaves are not stored as clusters, so the pointer returned stays valid
        // only until the next call.
        m_current = m_tree.cluster(index);
        if (m_current.IsLeaf() || stopsAt(m_current)) {
            m_index = index;
            return &m_current;
        }
        pushIfOverlapping(m_current.left);
        pushIfOverlapping(m_current.right);
    }
    return nullptr;
}
