#pragma once
// The algorithm that orders tuples instead of splitting them: applied to a
// tree it sorts the selection of every leaf in place and makes no clusters,
// so the order decides the order of the tuple nodes made later and the order
// in which later cluster algorithms meet the tuples.

#include "CsmAlgorithm.h"

#include <string>
#include <vector>

class CsmSortAlgorithm : public CsmAlgorithm {
public:
    /// Sorts on the single column attribute. order: 0 drops any order (the
    /// selection falls back to ascending rowid), 1 ascending, anything else
    /// descending.
    CsmSortAlgorithm(int order, const std::string& attribute);
    /// Sorts on several columns, most significant first. keys should not be
    /// empty; attribute() is its first entry (empty keys give a single-key
    /// sort on the empty name, which reads no value and keeps any order
    /// undefined but complete).
    CsmSortAlgorithm(int order, const std::vector<std::string>& keys);

    /// Sorts selection (on sort_keys when there are any, else on attribute())
    /// with the ordering flag. Returns 1; makes no clusters.
    int run(CsmSelection* selection) override;
    std::vector<std::string> columnsRead() const override;

    int order() const { return order_; }
    /// The keys of a several-key sort (empty for a single-key sort).
    const std::vector<std::string>& sortKeys() const { return sort_keys; }

private:
    int order_;
    std::vector<std::string> sort_keys;
};
