#include "TreeNode.h"

#include "Progress.h"

#include "CsmAlgorithm.h"
#include "CsmClusterAlgorithm.h"
#include "CsmSelection.h"
#include "NodePool.h"
#include "SqlTable.h"
#include "StatusLog.h"

#include <mutex>
#include <utility>

// A big tree holds a node and a one-tuple selection per tuple.
static_assert(sizeof(void*) != 8 || sizeof(TreeNode) <= 96, "tree nodes grew");
static_assert(sizeof(void*) != 8 || sizeof(CsmSelection) <= 48, "selections grew");

namespace {

// The tables of tuple nodes whose selections are not made yet. Such a node
// names its table by slot; the slot holds the table (and so its database)
// for as long as a tuple node of it is pending. Slots are shared by every
// tree and thread: taking and freeing them is locked, counting is atomic.
class TupleTables {
public:
    static TupleTables& instance() {
        static TupleTables* tables = new TupleTables; // outlives every node
        return *tables;
    }
    // The slot of table with n more pending tuples counted, or -1 when every
    // slot holds another table (the caller then makes selections at once).
    int acquire(SqlTable* table, int64_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        int free = -1;
        for (int i = 0; i < m_used; ++i) {
            Slot& slot = m_slots[i];
            SqlTable* held = slot.table.load(std::memory_order_relaxed);
            if (held == table) {
                slot.pending.fetch_add(n, std::memory_order_relaxed);
                return i;
            }
            if (!held && free < 0) free = i;
        }
        if (free < 0) {
            if (m_used == kSlots) return -1;
            free = m_used++;
        }
        table->ref();
        m_slots[free].pending.store(n, std::memory_order_relaxed);
        m_slots[free].table.store(table, std::memory_order_release);
        return free;
    }
    // n more pending tuples of a slot that has some.
    void add(int slot, int64_t n) { m_slots[slot].pending.fetch_add(n, std::memory_order_relaxed); }
    // The table of a slot with pending tuples.
    SqlTable* table(int slot) const { return m_slots[slot].table.load(std::memory_order_acquire); }
    // One pending tuple of the slot is gone; the last one lets the table go.
    void drop(int slot) {
        Slot& s = m_slots[slot];
        if (s.pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        SqlTable* gone = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Another tree may have taken the slot again meanwhile.
            if (s.pending.load(std::memory_order_relaxed) == 0) {
                gone = s.table.load(std::memory_order_relaxed);
                s.table.store(nullptr, std::memory_order_relaxed);
            }
        }
        if (gone) gone->release(); // may close the database: not under the lock
    }

private:
    // Tables that have tuple nodes at one time: a handful in practice.
    static constexpr int kSlots = 1024;
    struct Slot {
        std::atomic<SqlTable*> table{nullptr};
        std::atomic<int64_t> pending{0};
    };
    std::mutex m_mutex;
    int m_used = 0;
    Slot m_slots[kSlots];
};

uintptr_t pendingWord(int rowid, int slot) {
    return (static_cast<uintptr_t>(static_cast<uint32_t>(rowid)) << 32) |
           (static_cast<uintptr_t>(slot) << 1) | 1;
}
int pendingRowid(uintptr_t word) {
    return static_cast<int32_t>(static_cast<uint32_t>(word >> 32));
}
int pendingSlot(uintptr_t word) {
    return static_cast<int>((word & 0xffffffffu) >> 1);
}

} // namespace

TreeNode::TreeNode(int32_t size) : size_(size) {}

TreeNode::~TreeNode() {
    // No one else can reach a node being destroyed (its last holder let go
    // with an acquire-release count): a plain read instead of an exchange.
    const uintptr_t old = selection_.load(std::memory_order_acquire);
    if (old & kPendingTuple)
        TupleTables::instance().drop(pendingSlot(old));
    else if (old)
        reinterpret_cast<CsmSelection*>(old)->release();
}

void TreeNode::resetSelection(uintptr_t word) {
    const uintptr_t old = selection_.exchange(word, std::memory_order_acq_rel);
    if (old & kPendingTuple)
        TupleTables::instance().drop(pendingSlot(old));
    else if (old)
        reinterpret_cast<CsmSelection*>(old)->release();
}

CsmSelection* TreeNode::makeTupleSelection() const {
    uintptr_t word = selection_.load(std::memory_order_acquire);
    while (word & kPendingTuple) {
        const int slot = pendingSlot(word);
        auto* made = new CsmSelection(TupleTables::instance().table(slot), pendingRowid(word));
        made->ref();
        if (selection_.compare_exchange_strong(word, reinterpret_cast<uintptr_t>(made),
                                               std::memory_order_acq_rel,
                                               std::memory_order_acquire)) {
            TupleTables::instance().drop(slot);
            return made;
        }
        made->release(); // another thread made it first: word holds theirs
    }
    return reinterpret_cast<CsmSelection*>(word);
}

int TreeNode::tupleId() const {
    const uintptr_t word = selection_.load(std::memory_order_acquire);
    if (word & kPendingTuple) return pendingRowid(word);
    const auto* s = reinterpret_cast<const CsmSelection*>(word);
    return s && s->size() == 1 ? s->tupleAt(0) : -1;
}

bool TreeNode::tupleOf(SqlTable*& table, int& rowid) const {
    const uintptr_t word = selection_.load(std::memory_order_acquire);
    if (word & kPendingTuple) {
        table = TupleTables::instance().table(pendingSlot(word));
        rowid = pendingRowid(word);
        return true;
    }
    const auto* s = reinterpret_cast<const CsmSelection*>(word);
    if (!s || s->size() != 1 || !s->tableHandle()) return false;
    table = s->tableHandle();
    rowid = s->tupleAt(0);
    return true;
}

void TreeNode::tuplesOf(TreeNode* const* nodes, int count, SqlTable** tables, int* rowids) {
    // The tuple nodes of one run nearly always share their table's slot.
    uintptr_t lastSlotBits = 0;
    SqlTable* lastTable = nullptr;
    for (int i = 0; i < count; ++i) {
        const uintptr_t word = nodes[i]->selection_.load(std::memory_order_acquire);
        if (word & kPendingTuple) {
            const uintptr_t slotBits = word & 0xffffffffu;
            if (slotBits != lastSlotBits) {
                lastSlotBits = slotBits;
                lastTable = TupleTables::instance().table(pendingSlot(word));
            }
            tables[i] = lastTable;
            rowids[i] = pendingRowid(word);
        } else if (!nodes[i]->tupleOf(tables[i], rowids[i])) {
            tables[i] = nullptr;
            rowids[i] = 0;
        }
    }
}

void* TreeNode::operator new(size_t size) {
    return NodePool::allocate(size);
}

void TreeNode::operator delete(void* p, size_t size) {
    NodePool::deallocate(p, size);
}

const Ref<TreeNode>* TreeNode::getChildren(int& count) const {
    count = childCount();
    return count ? children.data() : nullptr;
}

const Ref<TreeNode>* TreeNode::getGroupNodes(int& count) const {
    count = groups_valid ? num_groups : 0;
    return count ? children.data() : nullptr;
}

const Ref<TreeNode>* TreeNode::getLeafNodes(int& count) const {
    count = groups_valid ? childCount() - num_groups : 0;
    return count ? children.data() + num_groups : nullptr;
}

void TreeNode::clearChildren() {
    // Move out first: releasing a child may run arbitrary destructors, and the
    // node must already look empty by then.
    NodeList old;
    old.swap(children);
    resetSelection();
    num_groups = 0;
    groups_valid = true;
}

void TreeNode::setSelection(CsmSelection* selection) {
    Ref<CsmSelection> keep(selection); // selection may be the one we drop now
    clearChildren();
    resetSelection(reinterpret_cast<uintptr_t>(keep.detach()));
}

void TreeNode::addChild(TreeNode* child) {
    if (!child) return;
    child->level_ = childLevel();
    children.push_back(Ref<TreeNode>(child));
    groups_valid = false;
}

int TreeNode::applyAlgorithm(CsmAlgorithm* algorithm) {
    if (!algorithm) return 0;
    if (!children.empty()) {
        int total = 0;
        for (const Ref<TreeNode>& c : children)
            if (c->cluster_id_ != RestClusterId) total += c->applyAlgorithm(algorithm);
        return total;
    }
    CsmSelection* own = selection();
    if (!own) return 0;
    algorithm->run(own);
    int n = algorithm->getClusterCount();
    if (n <= 0) return 0;
    children.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int id = 0;
        Ref<CsmSelection> cluster = algorithm->takeCluster(i, id);
        Ref<TreeNode> node(new TreeNode(0));
        node->cluster_id_ = id;
        // A new node has no selection to let go of, and no other thread
        // sees it before the tree is handed over: a plain store.
        node->selection_.store(reinterpret_cast<uintptr_t>(cluster.detach()),
                               std::memory_order_relaxed);
        node->level_ = childLevel();
        children.push_back(std::move(node)); // the count moves with it
    }
    groups_valid = false;
    return n;
}

void TreeNode::partitionGroups() {
    // Stable for the groups: each swap moves the next group to the first leaf
    // position; the leaves may be reordered among themselves.
    size_t n = children.size();
    size_t i = 0;
    while (i < n && children[i]->hasChildren())
        ++i;
    size_t j = i + 1;
    while (i < n) {
        while (j < n && !children[j]->hasChildren())
            ++j;
        if (j >= n) break;
        children[i].swap(children[j]);
        ++i;
        ++j;
    }
    int groups = 0;
    for (const Ref<TreeNode>& c : children)
        if (c->hasChildren()) ++groups;
    num_groups = groups;
    groups_valid = true;
}

int TreeNode::expandTuples() {
    // Counted even when the expansion ends by an exception: every node made
    // is dropped one day.
    struct Counted : HeldTuples {
        ~Counted() {
            if (more > 0) TupleTables::instance().add(slot, more);
        }
    } held;
    return expandTuples(held);
}

int TreeNode::expandTuples(HeldTuples& held) {
    int made = 0;
    if (!children.empty()) {
        for (const Ref<TreeNode>& c : children)
            made += c->expandTuples(held);
        partitionGroups();
        return made;
    }
    // A leaf at a time; a work that wants to stop leaves the rest unexpanded
    // (its caller drops the tree).
    if (stopRequested()) return 0;
    if (CsmSelection* own = selection()) {
        const int n = own->size();
        children.reserve(static_cast<size_t>(n));
        // Each tuple node keeps its rowid and makes its selection when asked.
        SqlTable* table = own->tableHandle();
        int slot = -1;
        if (table && n > 0 && table == held.table) {
            // Held since the first leaf of this call: its count keeps the
            // slot this table's until the nodes made here are counted too.
            slot = held.slot;
            held.more += n;
        } else if (table && n > 0) {
            slot = TupleTables::instance().acquire(table, n);
            if (slot >= 0 && !held.table) {
                held.table = table;
                held.slot = slot;
            }
        }
        for (int i = 0; i < n; ++i) {
            Ref<TreeNode> node(new TreeNode(0));
            if (slot >= 0) {
                node->selection_.store(pendingWord(own->tupleAt(i), slot),
                                       std::memory_order_relaxed);
            } else {
                Ref<CsmSelection> one(new CsmSelection(*own));
                one->add(own->tupleAt(i)); // held inline: no heap block per tuple
                node->resetSelection(reinterpret_cast<uintptr_t>(one.detach()));
            }
            node->level_ = childLevel();
            children.push_back(std::move(node));
        }
        made = n;
    }
    groups_valid = true;
    return made;
}

Ref<TreeNode> TreeNode::clone() const {
    Ref<TreeNode> copy(new TreeNode(size_));
    copy->rect_ = rect_;
    copy->cushion_ = cushion_;
    copy->level_ = level_;
    copy->num_groups = num_groups;
    copy->cluster_id_ = cluster_id_;
    // The copy shares the selection, so a tuple node makes its own first.
    if (CsmSelection* shared = selection()) {
        shared->ref();
        copy->selection_.store(reinterpret_cast<uintptr_t>(shared), std::memory_order_relaxed);
    }
    copy->children.reserve(children.size());
    for (const Ref<TreeNode>& c : children)
        copy->children.push_back(c->clone());
    copy->groups_valid = true;
    return copy;
}

TreeNode* TreeNode::findNodeAt(float x, float y) {
    if (!(x > rect_.x0 && x < rect_.x1 && y > rect_.y0 && y < rect_.y1)) return nullptr;
    if (children.empty()) return this;
    for (const Ref<TreeNode>& c : children)
        if (TreeNode* hit = c->findNodeAt(x, y)) return hit;
    return nullptr;
}

void TreeNode::checkGroups(int& inner, int& leaves) const {
    int reported = 0;
    getGroupNodes(reported);
    if (reported != num_groups)
        statusLog("ERROR: node %lx has num_groups %d but getGroupNodes %d",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), num_groups,
                  reported);
    for (const Ref<TreeNode>& c : children)
        c->checkGroups(inner, leaves);
    if (children.empty())
        ++leaves;
    else
        ++inner;
}
