#pragma once
// Clustering on the typed values of a column themselves (ordered and
// compared as sorts order them, see orderCompare). Only distinct-value clustering (and
// its value-map pass) is implemented; the other methods make nothing.

#include "CsmClusterAlgorithm.h"
#include "ValueMemo.h"

#include <map>
#include <string>

/// Strict order of typed values used by the value map: the order of sorts
/// (orderCompare), so integers and reals of a mixed column meet by value and
/// kinds that cannot be compared stay apart.
using AttrValueLess = AttrValueOrder;

class CsmClusterAlgorithm_Attr : public CsmClusterAlgorithm {
public:
    /// mode is a ClusterMode, method a ClusterMethod. Initially the range is
    /// empty (no value lies in it).
    CsmClusterAlgorithm_Attr(int mode, int method, const std::string& attribute);

    /// Second pass of distinct values: one cluster per value-map entry, tuples
    /// by their value's number (no labels).
    int clusterByValueMap() override;
    /// One cluster per distinct value in order of first appearance.
    int clusterDistinctValues() override;
    bool distinctOfOne(const AttrValue& value, std::string_view* label) override;

    /// The range for WithinRange mode (both ends inclusive).
    void setRange(const AttrValue& min, const AttrValue& max) {
        range_min = min;
        range_max = max;
    }
    const AttrValue& rangeMin() const { return range_min; }
    const AttrValue& rangeMax() const { return range_max; }
    /// Distinct values of the last distinct-value run and their numbers in
    /// order of first appearance.
    const std::map<AttrValue, int32_t, AttrValueLess>& valueMap() const;

protected:
    bool inRange(const AttrValue& v) const {
        return orderCompare(v, range_min) >= 0 && orderCompare(range_max, v) >= 0;
    }

    AttrValue range_min, range_max;
    mutable std::map<AttrValue, int32_t, AttrValueLess> value_map;
    // The value of a one-tuple run, entered in the value map only when
    // valueMap() is asked for (a map node per run would cost more than the
    // run).
    mutable AttrValue one_value;
    mutable bool one_pending = false;
    ValueMemo memo; // value identity -> number, for the current pass
};
