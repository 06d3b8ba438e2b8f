#include "TreeData.h"

#include "CsmAlgorithm.h"
#include "CsmSelection.h"
#include "NodePool.h"
#include "SqlDatabase.h"
#include "SqlTable.h"

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Below this many tuples, reading values row by row is cheaper than loading a
// whole column of the table.
constexpr int BulkLoadThreshold = 4096;

} // namespace

TreeData::TreeData(TreeNode* root) : root(root) {}

TreeData::TreeData(CsmSelection* selection) : root(new TreeNode(0)) {
    root->setSelection(selection);
}

TreeData::~TreeData() = default;

void TreeData::setSelection(CsmSelection* selection) {
    if (root) root->setSelection(selection);
}

void TreeData::preloadColumns(const std::vector<std::string>& columns) {
    CsmSelection* selection = root ? root->selection() : nullptr;
    if (!selection || selection->size() < BulkLoadThreshold) return;
    SqlDatabase* db = selection->database();
    if (!db) return;
    RowCache& cache = db->tableHandle(selection->tableName())->cache();
    std::vector<int> wanted;
    for (const std::string& column : columns) {
        int index = cache.columnIndex(column);
        if (index >= 0) wanted.push_back(index);
    }
    if (!wanted.empty()) cache.loadColumns(wanted);
}

int TreeData::applyAlgorithm(CsmAlgorithm* algorithm) {
    if (!root || !algorithm) return 0;
    preloadColumns(algorithm->columnsRead());
    return root->applyAlgorithm(algorithm);
}

int TreeData::expandTuples() {
    if (!root) return 0;
    // A big tree gets a node per tuple: most of their cost is the system
    // clearing fresh memory on its first touch. A second thread makes that
    // memory ready a little ahead while this one builds the nodes.
    const CsmSelection* all = root->selection();
    const size_t tuples = all ? static_cast<size_t>(all->size()) : 0;
    if (tuples < kNodesAhead) return root->expandTuples();
    std::atomic<bool> stop{false};
    std::thread ahead([&stop, tuples] {
        try {
            NodePool::prepare(tuples, &stop);
        } catch (...) {
            // Out of memory ahead: the nodes are made without it.
        }
    });
    // Joined however the expansion ends; what it made and no node took goes.
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() {
            stop.store(true, std::memory_order_relaxed);
            thread.join();
            NodePool::dropPrepared();
        }
    } join{stop, ahead};
    return root->expandTuples();
}

Ref<TreeData> TreeData::clone() const {
    if (!root) return Ref<TreeData>(new TreeData());
    Ref<TreeNode> copy = root->clone();
    return Ref<TreeData>(new TreeData(copy.get()));
}

void TreeData::countNodes(int& inner, int& leaves) const {
    inner = 0;
    leaves = 0;
    if (root) root->checkGroups(inner, leaves);
}

void TreeData::truncate(int levels) {
    if (!root) return;
    std::vector<TreeNode*> current{root.get()};
    for (int depth = 0; depth < levels - 1; ++depth) {
        std::vector<TreeNode*> below;
        for (TreeNode* node : current)
            for (int i = 0; i < node->childCount(); ++i)
                below.push_back(node->child(i));
        current.swap(below);
    }
    for (TreeNode* node : current) {
        // clearChildren drops the selection too; the node keeps it.
        Ref<CsmSelection> keep(node->selection());
        node->setSelection(keep.get());
    }
}
