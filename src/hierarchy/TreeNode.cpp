#include "TreeNode.h"

#include "CsmAlgorithm.h"
#include "CsmClusterAlgorithm.h"
#include "CsmSelection.h"
#include "NodePool.h"
#include "StatusLog.h"

#include <utility>

// A big tree holds a node and a one-tuple selection per tuple.
static_assert(sizeof(void*) != 8 || sizeof(TreeNode) <= 96, "tree nodes grew");
static_assert(sizeof(void*) != 8 || sizeof(CsmSelection) <= 48, "selections grew");

TreeNode::TreeNode(int32_t size) : size_(size) {}

TreeNode::~TreeNode() = default;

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
    selection_.reset();
    num_groups = 0;
    groups_valid = true;
}

void TreeNode::setSelection(CsmSelection* selection) {
    Ref<CsmSelection> keep(selection); // selection may be the one we drop now
    clearChildren();
    selection_ = std::move(keep);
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
    if (!selection_) return 0;
    algorithm->run(selection_.get());
    int n = algorithm->getClusterCount();
    if (n <= 0) return 0;
    children.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int id = 0;
        Ref<CsmSelection> cluster = algorithm->takeCluster(i, id);
        Ref<TreeNode> node(new TreeNode(0));
        node->cluster_id_ = id;
        node->selection_ = std::move(cluster);
        addChild(node.get());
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
    int made = 0;
    if (!children.empty()) {
        for (const Ref<TreeNode>& c : children)
            made += c->expandTuples();
        partitionGroups();
        return made;
    }
    if (selection_) {
        int n = selection_->size();
        children.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            Ref<CsmSelection> one(new CsmSelection(*selection_));
            one->add(selection_->tupleAt(i)); // held inline: no heap block per tuple
            Ref<TreeNode> node(new TreeNode(0));
            node->selection_ = std::move(one);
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
    copy->selection_ = selection_;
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
