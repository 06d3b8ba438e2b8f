#include "ClusterAlgorithmStack.h"

#include "CsmAlgorithm.h"
#include "TreeData.h"

#include <algorithm>
#include <string>
#include <utility>

ClusterAlgorithmStack::ClusterAlgorithmStack() : name_("Cluster scenario") {}

ClusterAlgorithmStack::~ClusterAlgorithmStack() = default;

void ClusterAlgorithmStack::addAlgorithm(CsmAlgorithm* algorithm) {
    if (algorithm) algorithms.emplace_back(algorithm);
}

ClusterAlgorithmStack::StepHook& ClusterAlgorithmStack::stepHook() {
    static StepHook hook;
    return hook;
}

std::vector<std::string> ClusterAlgorithmStack::columnsRead() const {
    std::vector<std::string> columns;
    for (const Ref<CsmAlgorithm>& a : algorithms)
        for (const std::string& column : a->columnsRead())
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    return columns;
}

void ClusterAlgorithmStack::apply(TreeData* tree) {
    if (algorithms.empty() || !tree) return;
    const int steps = algorithmCount() + 1;
    // A copy: the hook may be replaced while it runs.
    const StepHook hook = stepHook();
    if (hook) hook(0, steps);
    // Every column the stack reads, loaded with one scan of the table rather
    // than one scan per algorithm (part of the first step).
    tree->preloadColumns(columnsRead());
    int done = 0;
    for (const Ref<CsmAlgorithm>& a : algorithms) {
        if (hook && done > 0) hook(done, steps);
        tree->applyAlgorithm(a.get());
        ++done;
    }
    if (hook) hook(done, steps);
    tree->expandTuples();
    if (hook) hook(steps, steps);
}
