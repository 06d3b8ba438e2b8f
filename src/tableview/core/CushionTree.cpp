#include "CushionTree.h"

#include "ColumnCodes.h"
#include "ColumnRange.h"
#include "CsmSelection.h"
#include "LargeBlock.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeLevelIterator.h"
#include "TreeNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <sys/mman.h>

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

// The queue is an 8-ary heap: a merge of a million clusters spends most of its
// time waiting for the heap's memory, and the eight 16-byte children of an
// entry fill two adjacent cache lines, fetched together, so a walk down the
// heap waits at a third as many levels as in a binary heap (measured: about
// a tenth faster than four children in one line). Children of i are 8i+1 ..
// 8i+8.
constexpr size_t HeapArity = 8;

bool hasValue(const AttrValue* v) {
    return v && !v->isEmpty();
}

} // namespace

void CushionTree::reset() {
    root = CushionClusterGroup();
    sizeUnit = 1;
    maxSpread = 0;
    leafCount = 0;
    m_leaves.clear();
    m_groups.clear();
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
    const ValueScale scale(minimum, maximum);
    m_missingPenalty = scale.missingPenalty();

    // First the units' values, normalised, and the number of leaves they
    // make: the cluster array is then reserved once for the leaves and the
    // groups the merge adds (2 leaves - 1 in all), and never moved. A missing
    // value is NaN here (a defined one is always finite).
    //
    // Leaves are runs of equal values, compared as values: distinct values
    // can normalise to the same float (texts, whose distance from the
    // minimum is no order and can exceed the range; integers too close for
    // a float), and must still be told apart. Normalised values are kept as
    // they are, outside [0, 1] too; the drawing clamps a position to the
    // cell.
    long long rows = 0;
    for (size_t i = 0; i < count; ++i)
        rows += sizes ? std::max(sizes[i], 0) : 1;
    if (rows > MaxRows) return; // too many rows for a tree: none

    std::vector<float> normalisedValues(count);
    std::vector<char> startsLeaf(count, 0);
    size_t leaves = 0;
    const AttrValue* leafValue = nullptr;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        if (sizes && sizes[i] <= 0) continue;
        const AttrValue* value = values[i];
        const bool defined = hasValue(value);
        normalisedValues[i] = defined ? scale(*value) : NAN;
        const bool same = any && (defined ? leafValue && leafValue->equals(*value) : !leafValue);
        if (!same) {
            ++leaves;
            startsLeaf[i] = 1;
        }
        leafValue = defined ? value : nullptr;
        any = true;
    }
    reserveClusters(leaves);

    int row = 0;
    for (size_t i = 0; i < count; ++i) {
        int s = sizes ? sizes[i] : 1;
        if (s <= 0) continue;
        sizeUnit = sizes ? std::max(sizeUnit, s) : 1;
        const bool defined = !std::isnan(normalisedValues[i]);
        const float v = defined ? normalisedValues[i] : 0.0f;
        if (!m_leaves.empty() && !startsLeaf[i])
            m_leaves.back().last = row + s - 1;
        else
            addLeaf(row + s - 1, v, defined);
        row += s;
    }
    leafCount = static_cast<int>(m_leaves.size());
    root.first = 0;
    root.last = row - 1;
    root.children.resize(m_leaves.size());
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
    columnRange(*selection, column, minimum, maximum);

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

void CushionTree::BuildFromCodes(const ColumnCodes& codes, const std::vector<int>& rows) {
    reset();
    m_missingPenalty = codes.missingPenalty;
    if (rows.size() > static_cast<size_t>(MaxRows)) return; // too many rows for a tree: none
    // The rows' codes in display order, then the runs of equal codes: each
    // is a leaf, and the cluster array is reserved once for the whole tree.
    std::vector<uint32_t> code(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        code[i] = codes.codeOf(static_cast<size_t>(rows[i]));
    size_t leaves = 0;
    for (size_t i = 0; i < code.size(); ++i)
        leaves += i == 0 || code[i] != code[i - 1];
    reserveClusters(leaves);
    for (size_t i = 0; i < code.size(); ++i) {
        if (i > 0 && code[i] == code[i - 1]) {
            m_leaves.back().last = static_cast<int32_t>(i);
            continue;
        }
        const bool valid = code[i] != 0;
        addLeaf(static_cast<int32_t>(i), valid ? codes.normalised[code[i]] : 0.0f, valid);
    }
    leafCount = static_cast<int>(m_leaves.size());
    root.first = 0;
    root.last = static_cast<int32_t>(rows.size()) - 1;
    root.children.resize(m_leaves.size());
    for (int i = 0; i < leafCount; ++i)
        root.children[static_cast<size_t>(i)] = i;
    setRootFromChildren();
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

void CushionTree::reserveClusters(size_t leaves) {
    // The leaves and every group a full merge adds (leaves - 1), reserved
    // once and never moved.
    m_leaves.reserve(leaves);
    m_groups.reserve(leaves > 0 ? leaves - 1 : 0);
    adviseHugePages(m_leaves.data(), m_leaves.capacity() * sizeof(Leaf));
    adviseHugePages(m_groups.data(), m_groups.capacity() * sizeof(CushionCluster));
}

void CushionTree::addLeaf(int32_t last, float mean, bool valid) {
    Leaf leaf;
    leaf.last = last;
    leaf.valid = valid;
    leaf.mean = mean;
    m_leaves.push_back(leaf);
}

void CushionTree::setRootFromChildren() {
    // The root's own value: the count-weighted mean of its children, defined
    // (never 0/0) even without children.
    double sum = 0;
    long long count = 0;
    bool valid = true;
    for (int32_t c : root.children) {
        const CushionCluster k = cluster(c);
        sum += static_cast<double>(k.mean) * k.count();
        count += k.count();
        valid = valid && k.valid;
    }
    root.mean = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    root.valid = valid;
}

uint64_t CushionTree::entryKey(int32_t left) {
    const TopCluster& l = m_top[static_cast<size_t>(left)];
    const TopCluster& r = m_top[static_cast<size_t>(l.next)];
    float distance = 0;
    if (l.valid && r.valid)
        distance = std::fabs(l.mean - r.mean);
    else if (l.valid != r.valid)
        distance = m_missingPenalty;
    return queueKey(distance, m_nextSeq++);
}

void CushionTree::siftUp(size_t i) {
    HeapEntry* h = heap();
    const HeapEntry e = h[i];
    while (i > 0) {
        const size_t parent = (i - 1) / HeapArity;
        if (h[parent].key <= e.key) break;
        h[i] = h[parent];
        i = parent;
    }
    h[i] = e;
}

void CushionTree::siftDown(size_t i) {
    HeapEntry* h = heap();
    const size_t size = m_heapSize;
    const HeapEntry e = h[i];
    for (;;) {
        const size_t child = HeapArity * i + 1;
        if (child >= size) break;
        const size_t end = std::min(child + HeapArity, size);
        size_t best = child;
        for (size_t c = child + 1; c < end; ++c)
            if (h[c].key < h[best].key) best = c;
        if (e.key <= h[best].key) break;
        h[i] = h[best];
        i = best;
    }
    h[i] = e;
}

void CushionTree::prefetchNext() {
    // The next merge's pair is most often one of the top's children (else
    // the pair the merge queues, whose slot is at hand): the slots of all
    // eight are fetched while this merge runs, as they lie anywhere in memory
    // and waiting for them is the largest single cost of a merge. A child
    // stays one for a few merges, so by the time it comes to the top its
    // slot is in the cache (a fifth faster than fetching the smallest
    // child's alone, which misses whenever the top's children change).
    const HeapEntry* h = heap();
    const size_t end = std::min<size_t>(HeapArity + 1, m_heapSize);
    for (size_t c = 1; c < end; ++c)
        __builtin_prefetch(&m_top[static_cast<size_t>(h[c].slot)]);
}

void CushionTree::popTop() {
    HeapEntry* h = heap();
    const size_t last = --m_heapSize;
    if (last == 0) return;
    h[0] = h[last];
    siftDown(0);
}

void CushionTree::push(const HeapEntry& e) {
    if (m_rootFree) { // the entry just merged is still at the top: take its place
        m_rootFree = false;
        heap()[0] = e;
        siftDown(0);
        return;
    }
    if (m_heapSize == m_heapCapacity) growHeap();
    heap()[m_heapSize] = e;
    siftUp(m_heapSize++);
}

void CushionTree::growHeap() {
    // A new store half as large again, its entries placed as startMerge
    // places them.
    std::vector<HeapEntry> store;
    const size_t entries = m_heapSize + m_heapSize / 2 + HeapArity;
    m_heapCapacity = entries;
    store.reserve(entries + HeapArity);
    store.resize(entries + HeapArity);
    const size_t offset = heapOffsetFor(store.data());
    std::copy(heap(), heap() + m_heapSize, store.data() + offset);
    m_heapStore.swap(store);
    m_heapOffset = offset;
}

size_t CushionTree::heapOffsetFor(const HeapEntry* store) {
    // The top's children start a cache line: put the top one entry before a
    // 64-byte boundary.
    const uintptr_t address = reinterpret_cast<uintptr_t>(store + 1);
    return ((64 - address % 64) % 64) / sizeof(HeapEntry);
}

void CushionTree::requeue(int32_t slot) {
    TopCluster& t = m_top[static_cast<size_t>(slot)];
    if (t.next < 0 || !t.belowLeft || !t.belowRight) {
        t.queued = false; // its entry, if any, is now stale
        return;
    }
    if (t.queued) return; // its entry holds its key
    t.queued = true;
    push({t.key, slot, 0});
}

void CushionTree::startMerge() {
    m_merging = true;
    const size_t top = root.children.size();
    m_groups.reserve(top == 0 ? 0 : m_groups.size() + top - 1); // done by the build
    m_top.reserve(top);
    adviseHugePages(m_top.data(), top * sizeof(TopCluster));
    m_top.resize(top);
    for (size_t i = 0; i < top; ++i) {
        const CushionCluster c = cluster(root.children[i]);
        TopCluster& t = m_top[i];
        t.prev = i > 0 ? static_cast<int32_t>(i) - 1 : -1;
        t.next = i + 1 < top ? static_cast<int32_t>(i) + 1 : -1;
        t.index = static_cast<uint32_t>(root.children[i]);
        t.mean = c.mean;
        t.spread = c.spread;
        t.last = c.last;
        t.valid = c.valid;
        t.key = 0;
        t.belowLeft = t.belowRight = t.queued = false;
    }
    m_firstRow = top > 0 ? cluster(root.children[0]).first : 0;
    m_topCount = static_cast<int>(top);
    const size_t pairs = top > 0 ? top - 1 : 0;
    // The pairs of adjacent clusters in row order, keyed oldest first; the
    // local minima among them queued. The heap's store is made for those
    // (about a third of the pairs) and grows when later entries fill it.
    for (size_t i = 0; i < pairs; ++i)
        m_top[i].key = entryKey(static_cast<int32_t>(i));
    size_t minima = 0;
    for (size_t i = 0; i < pairs; ++i) {
        TopCluster& t = m_top[i];
        t.belowLeft = i == 0 || t.key < m_top[i - 1].key;
        t.belowRight = i + 1 == pairs || t.key < m_top[i + 1].key;
        t.queued = t.belowLeft && t.belowRight;
        minima += t.queued;
    }
    const size_t entries = minima + 1;
    m_heapCapacity = entries;
    m_heapStore.reserve(entries + HeapArity);
    // The merge reads the heap and the clusters in random order: with 4 KiB
    // pages nearly every read of a million-cluster merge would also miss the
    // address translation cache.
    adviseHugePages(m_heapStore.data(), (entries + HeapArity) * sizeof(HeapEntry));
    m_heapStore.resize(entries + HeapArity);
    m_heapOffset = heapOffsetFor(m_heapStore.data());
    m_rootFree = false;
    HeapEntry* h = heap();
    m_heapSize = 0;
    for (size_t i = 0; i < pairs; ++i)
        if (m_top[i].queued) h[m_heapSize++] = {m_top[i].key, static_cast<int32_t>(i), 0};
    for (size_t i = m_heapSize / HeapArity + 1; i-- > 0;)
        if (i < m_heapSize) siftDown(i);
}

bool CushionTree::MergeTo(int n, Progress* progress) {
    if (n >= static_cast<int>(root.children.size())) {
        if (root.children.size() <= 1) releaseMergeState(); // nothing left to merge
        return true;
    }
    if (!m_merging) startMerge();
    // A report costs a call; a few thousand merges take about a millisecond,
    // so a stop is seen at once.
    constexpr int ReportEvery = 4096;
    const int toDo = std::max(0, m_topCount - n);
    int sinceReport = 0;
    bool stopped = false;
    while (m_heapSize > 0 && m_topCount > n) {
        // The top entry is the pair to merge when it still is what it was
        // queued for: a local minimum of that very key (keys are never
        // reused). Otherwise it was left behind and goes.
        const HeapEntry top = heap()[0];
        const int32_t ls = top.slot;
        TopCluster& L = m_top[static_cast<size_t>(ls)];
        if (!L.queued || L.key != top.key) {
            popTop();
            continue;
        }
        if (progress && ++sinceReport == ReportEvery) {
            sinceReport = 0;
            if (!progress->report(toDo - (m_topCount - n), toDo)) {
                stopped = true;
                break;
            }
        }
        prefetchNext();
        const int32_t rs = L.next;
        TopCluster& R = m_top[static_cast<size_t>(rs)];
        const int32_t ps = L.prev;
        const int32_t ns = R.next;
        const int32_t lFirst = ps >= 0 ? m_top[static_cast<size_t>(ps)].last + 1 : m_firstRow;

        CushionCluster g;
        g.first = lFirst;
        g.last = R.last;
        g.valid = L.valid && R.valid;
        const double lc = L.last - lFirst + 1, rc = R.last - L.last, c = lc + rc;
        g.mean = static_cast<float>((rc * R.mean + lc * L.mean) / c);
        g.spread = static_cast<float>((lc * (ClusterDistance(g, L.mean, L.valid) + L.spread) +
                                       rc * (ClusterDistance(g, R.mean, R.valid) + R.spread)) /
                                      c);
        g.left = static_cast<int32_t>(L.index);
        g.right = static_cast<int32_t>(R.index);
        const int32_t gi = static_cast<int32_t>(leafCount + m_groups.size());
        m_groups.push_back(g);

        // G takes L's slot between P and N; R's slot is left. Neither P-L nor
        // R-N is queued (each lies above L-R, the smallest of all), so no
        // entry goes with them. The pairs P-G and G-N get new keys, in that
        // order; a pair's place among the local minima changes only beside
        // them: PP-P, P-G, G-N and N-R's old right neighbour N-NN.
        // The top entry is spent: the first entry queued below takes its
        // place, or the last entry does.
        L.queued = false;
        R.queued = false;
        m_rootFree = true;
        L.next = ns;
        L.index = static_cast<uint32_t>(gi);
        L.mean = g.mean;
        L.spread = g.spread;
        L.last = g.last;
        L.valid = g.valid;
        --m_topCount;
        TopCluster* P = ps >= 0 ? &m_top[static_cast<size_t>(ps)] : nullptr;
        TopCluster* N = ns >= 0 ? &m_top[static_cast<size_t>(ns)] : nullptr;
        if (N) N->prev = ls;
        if (P) {
            P->key = entryKey(ps);
            P->queued = false;
        }
        if (N) L.key = entryKey(ls);
        const int32_t pps = P ? P->prev : -1;
        if (P) {
            P->belowLeft = pps < 0 || P->key < m_top[static_cast<size_t>(pps)].key;
            P->belowRight = !N || P->key < L.key;
            if (pps >= 0)
                m_top[static_cast<size_t>(pps)].belowRight =
                    m_top[static_cast<size_t>(pps)].key < P->key;
        }
        if (N) {
            L.belowLeft = !P || L.key < P->key;
            L.belowRight = N->next < 0 || L.key < N->key;
            if (N->next >= 0) N->belowLeft = N->key < L.key;
        }
        if (pps >= 0) requeue(pps);
        if (P) requeue(ps);
        requeue(ls);
        if (N) requeue(ns);
        if (m_rootFree) {
            m_rootFree = false;
            popTop();
        }
        if (g.valid) maxSpread = std::max(maxSpread, g.spread);
        if (static_cast<size_t>(m_topCount) * 4 <= m_top.size() * 3 && m_top.size() >= 64)
            compactTop();
    }

    // The root's list: the survivors in row order (the first slot is always
    // the first cluster).
    root.children.clear();
    if (!m_top.empty())
        for (int32_t s = 0; s >= 0; s = m_top[static_cast<size_t>(s)].next)
            root.children.push_back(static_cast<int32_t>(m_top[static_cast<size_t>(s)].index));
    setRootFromChildren();
    if (root.children.size() <= 1) releaseMergeState();
    return !stopped && m_topCount <= n;
}

void CushionTree::compactTop() {
    // The used slots in row order are in ascending slot order (a group takes
    // its left part's slot), so each moves down to its rank: a slot is
    // written only once every slot below it has been read.
    size_t k = 0;
    for (int32_t s = 0; s >= 0; ++k) {
        const int32_t next = m_top[static_cast<size_t>(s)].next;
        TopCluster& t = m_top[k];
        if (static_cast<size_t>(s) != k) t = m_top[static_cast<size_t>(s)];
        t.prev = k > 0 ? static_cast<int32_t>(k) - 1 : -1;
        t.next = next >= 0 ? static_cast<int32_t>(k) + 1 : -1;
        s = next;
    }
    const size_t used = k;
    const size_t before = m_top.size();
    m_top.resize(used);
    // The heap again, from the queued pairs alone: the entries left behind
    // would only have been dropped.
    m_heapSize = 0;
    m_rootFree = false;
    HeapEntry* h = heap();
    for (size_t i = 0; i < used; ++i)
        if (m_top[i].queued) h[m_heapSize++] = {m_top[i].key, static_cast<int32_t>(i), 0};
    for (size_t i = m_heapSize / HeapArity + 1; i-- > 0;)
        if (i < m_heapSize) siftDown(i);
    // The slots' pages past the used ones go back to the system; they are
    // never touched again.
    const uintptr_t page = 4096;
    const uintptr_t from =
        (reinterpret_cast<uintptr_t>(m_top.data() + used) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(m_top.data() + before) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void CushionTree::releaseMergeState() {
    m_merging = false;
    std::vector<TopCluster>().swap(m_top);
    std::vector<HeapEntry>().swap(m_heapStore);
    m_heapOffset = 0;
    m_heapSize = 0;
    m_heapCapacity = 0;
    m_topCount = 0;
    m_firstRow = 0;
    m_nextSeq = 0;
    m_leaves.shrink_to_fit();
    m_groups.shrink_to_fit();
    root.children.shrink_to_fit();
}

std::vector<CushionCluster> CushionTree::allClusters() const {
    std::vector<CushionCluster> out;
    out.reserve(static_cast<size_t>(clusterCount()));
    for (int i = 0; i < clusterCount(); ++i)
        out.push_back(cluster(i));
    return out;
}

size_t CushionTree::memoryBytes() const {
    return m_leaves.capacity() * sizeof(Leaf) + m_groups.capacity() * sizeof(CushionCluster) +
           root.children.capacity() * sizeof(int32_t) + m_top.capacity() * sizeof(TopCluster) +
           m_heapStore.capacity() * sizeof(HeapEntry);
}
