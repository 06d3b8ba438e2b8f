#include "CushionTree.h"

#include "CsmSelection.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeLevelIterator.h"
#include "TreeNode.h"
#include "ValueDifference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The key of a queue entry is one integer: the distance's bits above the
// entry's sequence number. Distances are never negative (nor NaN), and the
// bits of non-negative floats order as the floats do, so comparing keys
// orders by distance and then by insertion with one integer compare.
uint64_t queueKey(float distance, uint32_t seq) {
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    return (static_cast<uint64_t>(bits) << 32) | seq;
}

// The queue is a 4-ary min-heap: a merge of a million clusters spends most of
// its time waiting for the heap's memory, and four children side by side
// halve the levels a pop walks down compared with a binary heap.
template <class Entry> void siftUp(std::vector<Entry>& heap, size_t i) {
    const Entry e = heap[i];
    while (i > 0) {
        size_t parent = (i - 1) / 4;
        if (heap[parent].key <= e.key) break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

template <class Entry> void siftDown(std::vector<Entry>& heap, size_t i) {
    const size_t size = heap.size();
    const Entry e = heap[i];
    for (;;) {
        size_t child = 4 * i + 1;
        if (child >= size) break;
        size_t best = child;
        const size_t end = std::min(child + 4, size);
        for (size_t c = child + 1; c < end; ++c)
            if (heap[c].key < heap[best].key) best = c;
        if (e.key <= heap[best].key) break;
        heap[i] = heap[best];
        i = best;
    }
    heap[i] = e;
}

bool hasValue(const AttrValue* v) {
    return v && !v->isEmpty();
}

} // namespace

void CushionTree::reset() {
    root = CushionClusterGroup();
    sizeUnit = 1;
    maxSpread = 0;
    leafCount = 0;
    clusters.clear();
    m_missingPenalty = 1;
    releaseMergeState();
}

float CushionTree::ClusterDistance(const CushionCluster& cluster, float v, bool defined) const {
    if (cluster.valid && defined) return std::fabs(cluster.mean - v);
    if (cluster.valid != defined) return m_missingPenalty;
    return 0;
}

void CushionTree::buildUnits(const AttrValue* const* values, const int* sizes, size_t count,
                             const AttrValue& minimum, const AttrValue& maximum) {
    // A column whose values are all equal has range 0: every value then
    // normalises to 0. The penalty of a missing value is the range in the
    // column's own units, kept positive so that missing values never join
    // defined ones as equal.
    double range = ValueDifference(maximum, minimum);
    bool normalised = std::isfinite(range) && range > 0;
    m_missingPenalty = normalised ? static_cast<float>(std::min(range, double(FLT_MAX))) : 1.0f;

    clusters.reserve(count); // at most one leaf per unit; trimmed by the merge
    int row = 0;
    for (size_t i = 0; i < count; ++i) {
        int s = sizes ? sizes[i] : 1;
        if (s <= 0) continue;
        sizeUnit = sizes ? std::max(sizeUnit, s) : 1;
        const AttrValue* value = values[i];
        bool defined = hasValue(value);
        float v = 0;
        if (defined && normalised) {
            double x = ValueDifference(*value, minimum) / range;
            // Texts are not ordered by their distance from the minimum, and a
            // value read as another kind can fall outside the range.
            v = std::isfinite(x) ? static_cast<float>(std::clamp(x, 0.0, 1.0)) : 0.0f;
        }
        if (!clusters.empty() && ClusterDistance(clusters.back(), v, defined) == 0) {
            clusters.back().last = row + s - 1;
        } else {
            CushionCluster leaf;
            leaf.first = row;
            leaf.last = row + s - 1;
            leaf.mean = v;
            leaf.valid = defined;
            clusters.push_back(leaf);
        }
        row += s;
    }
    leafCount = static_cast<int>(clusters.size());
    root.first = 0;
    root.last = row - 1;
    root.children.resize(clusters.size());
    for (int i = 0; i < leafCount; ++i)
        root.children[static_cast<size_t>(i)] = i;
    setRootFromChildren();
}

void CushionTree::BuildFromValues(const AttrValue* const* values, size_t count,
                                  const AttrValue& minimum, const AttrValue& maximum) {
    reset();
    buildUnits(values, nullptr, count, minimum, maximum);
}

bool CushionTree::BuildFromRows(CsmSelection* selection, const std::vector<int>& rows,
                                const std::string& column) {
    reset();
    if (!selection) return false;
    AttrValue minimum, maximum;
    selection->range(column, minimum, maximum);

    // Values are read as pointers into the table's row cache: a million rows
    // cost a million lookups, not a million copies of texts.
    std::vector<const AttrValue*> values(rows.size(), nullptr);
    SqlDatabase* db = selection->database();
    SqlTable* table = db ? db->tableHandle(selection->tableName()) : nullptr;
    if (table) {
        RowCache& cache = table->cache();
        int status = 0;
        int index = cache.columnIndex(column, &status);
        if (index >= 0) {
            if (rows.size() >= 256) cache.loadColumn(index);
            for (size_t i = 0; i < rows.size(); ++i) {
                const AttrValue* v = cache.value(rows[i], index, &status);
                values[i] = status == ReadOk ? v : nullptr;
            }
        }
    }
    buildUnits(values.data(), nullptr, values.size(), minimum, maximum);
    return true;
}

bool CushionTree::BuildFromNodes(TreeNode* node, int level, const std::string& column) {
    reset();
    if (!node) return false;
    sizeUnit = 0;
    std::vector<const AttrValue*> values;
    std::vector<int> sizes;
    const AttrValue* minimum = nullptr;
    const AttrValue* maximum = nullptr;
    TreeLevelIterator it(node, level);
    while (TreeNode* n = it.next()) {
        CsmSelection* s = n->selection();
        int size = s ? s->size() : 0;
        const AttrValue* v = nullptr;
        if (size > 0) {
            SqlDatabase* db = s->database();
            SqlTable* table = db ? db->tableHandle(s->tableName()) : nullptr;
            if (table) {
                RowCache& cache = table->cache();
                int status = 0;
                int index = cache.columnIndex(column, &status);
                if (index >= 0) {
                    v = cache.value(s->tupleAt(0), index, &status);
                    if (status != ReadOk || v->isEmpty()) v = nullptr;
                }
            }
        }
        if (v) {
            if (!minimum || v->less(*minimum)) minimum = v;
            if (!maximum || maximum->less(*v)) maximum = v;
        }
        values.push_back(v);
        sizes.push_back(size);
    }
    AttrValue none;
    buildUnits(values.data(), sizes.data(), values.size(), minimum ? *minimum : none,
               maximum ? *maximum : none);
    return true;
}

void CushionTree::setRootFromChildren() {
    // The root's own value: the count-weighted mean of its children, defined
    // (never 0/0) even without children.
    double sum = 0;
    long long count = 0;
    bool valid = true;
    for (int32_t c : root.children) {
        const CushionCluster& k = cluster(c);
        sum += static_cast<double>(k.mean) * k.count();
        count += k.count();
        valid = valid && k.valid;
    }
    root.mean = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    root.valid = valid;
}

void CushionTree::queue(int32_t left) {
    TopLink& t = m_top[static_cast<size_t>(left)];
    const CushionCluster& l = cluster(left);
    const CushionCluster& r = cluster(t.next);
    t.entry = m_nextSeq++;
    m_queue.push_back({queueKey(ClusterDistance(l, r.mean, r.valid), t.entry), left});
    siftUp(m_queue, m_queue.size() - 1);
}

void CushionTree::startMerge() {
    m_merging = true;
    const size_t top = root.children.size();
    const size_t total = top == 0 ? 0 : clusters.size() + top - 1;
    clusters.reserve(total);
    m_top.assign(total, TopLink());
    for (size_t i = 0; i < top; ++i) {
        TopLink& t = m_top[static_cast<size_t>(root.children[i])];
        t.prev = i > 0 ? root.children[i - 1] : -1;
        t.next = i + 1 < top ? root.children[i + 1] : -1;
    }
    m_topCount = static_cast<int>(top);
    m_head = top > 0 ? root.children[0] : -1;
    // The pairs of adjacent clusters in row order, queued oldest first.
    m_queue.clear();
    m_queue.reserve(top);
    for (size_t i = 0; i + 1 < top; ++i) {
        const int32_t left = root.children[i];
        const CushionCluster& l = cluster(left);
        const CushionCluster& r = cluster(root.children[i + 1]);
        const uint32_t seq = m_nextSeq++;
        m_top[static_cast<size_t>(left)].entry = seq;
        m_queue.push_back({queueKey(ClusterDistance(l, r.mean, r.valid), seq), left});
    }
    for (size_t i = m_queue.size() / 4 + 1; i-- > 0;)
        if (i < m_queue.size()) siftDown(m_queue, i);
}

void CushionTree::MergeTo(int n) {
    if (n >= static_cast<int>(root.children.size())) {
        if (root.children.size() <= 1) releaseMergeState(); // nothing left to merge
        return;
    }
    if (!m_merging) startMerge();
    while (!m_queue.empty() && m_topCount > n) {
        const QueueEntry e = m_queue.front();
        m_queue.front() = m_queue.back();
        m_queue.pop_back();
        if (!m_queue.empty()) {
            siftDown(m_queue, 0);
            // The next round starts by looking up the next entry's cluster:
            // fetch it while this round works.
            __builtin_prefetch(&m_top[static_cast<size_t>(m_queue.front().left)]);
        }
        const int32_t li = e.left;
        const size_t l = static_cast<size_t>(li);
        if (m_top[l].entry != static_cast<uint32_t>(e.key)) continue; // made stale by a merge
        const int32_t ri = m_top[l].next;
        const int32_t p = m_top[l].prev;
        const int32_t nx = m_top[static_cast<size_t>(ri)].next;

        const CushionCluster L = cluster(li);
        const CushionCluster R = cluster(ri);
        CushionCluster g;
        g.first = std::min(L.first, R.first);
        g.last = std::max(L.last, R.last);
        g.valid = L.valid && R.valid;
        const double lc = L.count(), rc = R.count(), c = lc + rc;
        g.mean = static_cast<float>((rc * R.mean + lc * L.mean) / c);
        g.spread = static_cast<float>((lc * (ClusterDistance(g, L.mean, L.valid) + L.spread) +
                                       rc * (ClusterDistance(g, R.mean, R.valid) + R.spread)) /
                                      c);
        g.left = li;
        g.right = ri;
        const int32_t gi = static_cast<int32_t>(clusters.size());
        clusters.push_back(g);

        // L and R leave the top level (their entries die with them); G takes
        // their place between P and N.
        m_top[l].entry = NoEntry;
        m_top[static_cast<size_t>(ri)].entry = NoEntry;
        m_top[static_cast<size_t>(gi)].prev = p;
        m_top[static_cast<size_t>(gi)].next = nx;
        if (p >= 0)
            m_top[static_cast<size_t>(p)].next = gi;
        else
            m_head = gi;
        if (nx >= 0) m_top[static_cast<size_t>(nx)].prev = gi;
        --m_topCount;
        if (p >= 0) queue(p);
        if (nx >= 0) queue(gi);
        if (g.valid) maxSpread = std::max(maxSpread, g.spread);
    }

    // The root's list: the survivors in row order.
    root.children.clear();
    for (int32_t c = m_head; c >= 0; c = m_top[static_cast<size_t>(c)].next)
        root.children.push_back(c);
    setRootFromChildren();
    if (root.children.size() <= 1) releaseMergeState();
}

void CushionTree::releaseMergeState() {
    m_merging = false;
    std::vector<QueueEntry>().swap(m_queue);
    std::vector<TopLink>().swap(m_top);
    m_nextSeq = 0;
    m_topCount = 0;
    m_head = -1;
    clusters.shrink_to_fit();
    root.children.shrink_to_fit();
}

size_t CushionTree::memoryBytes() const {
    return clusters.capacity() * sizeof(CushionCluster) +
           root.children.capacity() * sizeof(int32_t) + m_queue.capacity() * sizeof(QueueEntry) +
           m_top.capacity() * sizeof(TopLink);
}
