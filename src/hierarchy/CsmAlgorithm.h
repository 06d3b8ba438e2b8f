#pragma once
// Base of the algorithms a ClusterAlgorithmStack applies to the leaves of a
// tree: cluster algorithms split a leaf's selection into clusters, sort
// algorithms reorder it in place.
//
// One algorithm object serves every leaf of a tree: TreeNode calls run() once
// per leaf and then takes the clusters of that run.

#include "CsmSelection.h"
#include "RefCount.h"

#include <string>
#include <vector>

class CsmAlgorithm : public RefCount {
public:
    /// An algorithm on the column attribute, described as "Default clustering".
    explicit CsmAlgorithm(const std::string& attribute);
    ~CsmAlgorithm() override;

    /// Clusters or sorts selection (not held beyond the call). Returns 0 when
    /// done, 1 when nothing was done or the work stopped early (the clusters
    /// made so far stay available).
    virtual int run(CsmSelection* selection) = 0;
    /// Number of clusters of the last run (taken ones included). Base: 0.
    virtual int getClusterCount();
    /// Hands over the selection of cluster index (0 <= index <
    /// getClusterCount()) and sets id to its cluster id. The algorithm gives
    /// up its reference, so a second call for the same index, or an index out
    /// of range, returns null (id then 0). Base: null.
    virtual Ref<CsmSelection> takeCluster(int index, int& id);

    /// The columns this algorithm reads (for loading them in bulk before a
    /// large tree is built). Default: attribute().
    virtual std::vector<std::string> columnsRead() const;

    /// Name of the column the algorithm works on.
    const std::string& attribute() const { return attribute_; }
    /// Text shown for the algorithm ("Default clustering" unless replaced,
    /// e.g. "Cluster on days").
    const std::string& description() const { return description_; }
    void setDescription(const std::string& text) { description_ = text; }

protected:
    std::string attribute_;
    std::string description_;
};
