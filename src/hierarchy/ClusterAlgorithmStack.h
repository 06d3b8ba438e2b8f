#pragma once
// A cluster scenario: a named, ordered list of algorithms that builds a
// hierarchy. Applying it splits the tree's leaves once per cluster algorithm
// (one level each), reorders leaf selections where a sort algorithm stands,
// and finally gives every leaf its tuple nodes.
//
// A stack is counted and lives as long as its last reference: the scenario
// catalogue that offers it, a view clustered by it, or the job that made it.

#include "CsmAlgorithm.h"
#include "RefCount.h"

#include <string>
#include <vector>

class Progress;
class TreeData;

class ClusterAlgorithmStack : public RefCount {
public:
    /// An empty stack named "Cluster scenario".
    ClusterAlgorithmStack();
    /// Releases the algorithms.
    ~ClusterAlgorithmStack() override;
    ClusterAlgorithmStack(const ClusterAlgorithmStack&) = delete;
    ClusterAlgorithmStack& operator=(const ClusterAlgorithmStack&) = delete;

    /// The name shown in the scenario chooser.
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    /// Appends algorithm (counted; null is ignored).
    void addAlgorithm(CsmAlgorithm* algorithm);
    /// The algorithms in the order they are applied.
    const std::vector<Ref<CsmAlgorithm>>& getAlgorithms() const { return algorithms_; }
    int algorithmCount() const { return static_cast<int>(algorithms_.size()); }
    /// Algorithm i (0 <= i < algorithmCount()), not counted for the caller.
    CsmAlgorithm* algorithm(int i) const { return algorithms_[static_cast<size_t>(i)].get(); }

    /// Every column the algorithms read, each once, in the order they first
    /// appear.
    std::vector<std::string> columnsRead() const;

    /// Builds tree: applyAlgorithm for each algorithm in order, then
    /// expandTuples once. A stack without algorithms does nothing at all (nor
    /// does a null tree). Reports to `progress` (null: nobody) before each
    /// step (one per algorithm, then the tuple expansion) with the steps done
    /// so far and the step count, and once more with done == steps at the
    /// end. When a report before a step asks to stop, or the progress asks
    /// inside a step (Progress::stopRequested, asked every few thousand rows
    /// or tuples while loading columns, clustering and expanding tuples),
    /// apply returns false at once and the tree is left half built (the
    /// caller drops it; the table's loaded columns stay whole: a stopped load
    /// leaves its column not loaded); otherwise it returns true.
    bool apply(TreeData* tree, Progress* progress = nullptr);

private:
    std::vector<Ref<CsmAlgorithm>> algorithms_;
    std::string name_;
};
