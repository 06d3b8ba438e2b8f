#include "ClusterAlgorithmStack.h"

#include "CsmAlgorithm.h"
#include "Progress.h"
#include "TreeData.h"

#include <algorithm>
#include <string>
#include <utility>

ClusterAlgorithmStack::ClusterAlgorithmStack() : name_("Cluster scenario") {}

ClusterAlgorithmStack::~ClusterAlgorithmStack() = default;

void ClusterAlgorithmStack::addAlgorithm(CsmAlgorithm* algorithm) {
    if (algorithm) algorithms_.emplace_back(algorithm);
}

std::vector<std::string> ClusterAlgorithmStack::columnsRead() const {
    std::vector<std::string> columns;
    for (const Ref<CsmAlgorithm>& a : algorithms_)
        for (const std::string& column : a->columnsRead())
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    return columns;
}

bool ClusterAlgorithmStack::apply(TreeData* tree, Progress* progress) {
    if (algorithms_.empty() || !tree) return true;
    const int steps = algorithmCount() + 1;
    // Long steps (a column load, one algorithm over many tuples, the tuple
    // expansion) also stop inside when the progress asks them to.
    StopScope stops(progress);
    auto goOn = [progress, steps](int done) {
        return !stopRequested() && (!progress || progress->report(done, steps));
    };
    if (!goOn(0)) return false;
    // Every column the stack reads, loaded with one scan of the table rather
    // than one scan per algorithm (part of the first step).
    tree->preloadColumns(columnsRead());
    int done = 0;
    for (const Ref<CsmAlgorithm>& a : algorithms_) {
        if (done > 0 ? !goOn(done) : stopRequested()) return false;
        tree->applyAlgorithm(a.get());
        ++done;
    }
    if (!goOn(done)) return false;
    tree->expandTuples();
    if (stopRequested()) return false;
    if (progress) progress->report(steps, steps);
    return true;
}
