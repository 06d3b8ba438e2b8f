/*
 * Clusters tuples by distinct typed value in two passes: clusterDistinctValues numbers each value
 * into value_map in order of first appearance, then its value-map pass clusterByValueMap makes one
 * cluster per entry and places the tuples by number; distinctOfOne holds a lone tuple's value back
 * until valueMap() is read.
 */
#include "CsmClusterAlgorithm_Attr.h"

CsmClusterAlgorithm_Attr::CsmClusterAlgorithm_Attr(int mode, int method,
                                                   const std::string& attribute)
    : CsmClusterAlgorithm(mode, method, attribute) {}

int CsmClusterAlgorithm_Attr::clusterByValueMap() {
    // Outside the value-map pass it still clears the memo, so a later pass cannot answer from
    // stale numbers.
    if (mode_ != MapPass) {
        memo.clear();
        return 1;
    }
    addClusters(static_cast<int>(value_map.size()));
    if (readValues() == ReadError) {
        memo.clear();
        return 1;
    }
    // The memo may hold what the distinct-value pass just numbered.
    for (int i = 0, n = inputSize(); i < n; ++i) {
        const AttrValue* v = valueAt(i);
        int index = 0;
        if (v) {
            int32_t number = memoizedNumber(memo, *v, [this](const AttrValue& x) {
                auto it = value_map.find(x);
                return it == value_map.end() ? -1 : it->second;
            });
            // Index 0 is the rest cluster, so number k lands in index k + 1; a value missing from
            // the map leaves its tuple in the rest cluster.
            if (number >= 0) index = number + 1;
        }
        addToCluster(rowidAt(i), index);
    }
    memo.clear();
    return 0;
}

int CsmClusterAlgorithm_Attr::clusterDistinctValues() {
    if (mode_ == MapPass) return 1;
    value_map.clear();
    // Drops a held-back one-tuple value, which valueMap() would otherwise write over this run's
    // map.
    one_pending = false;
    if (readValues() == ReadError) return 1;
    int32_t next = 0;
    numberDistinctValues(
        memo, [this](const AttrValue& v) { return inRange(v); },
        [&](const AttrValue& value) {
            // lower_bound with emplace_hint inserts only a value not yet present, so next advances
            // once per new value: a, b, a numbers a 0 and b 1.
            auto it = value_map.lower_bound(value);
            if (it == value_map.end() || value_map.key_comp()(value, it->first))
                it = value_map.emplace_hint(it, value, next++);
            return it->second;
        });
    return runValueMapPass();
}

// As clusterDistinctValues and its value-map pass for one tuple: the value is
// the only entry; clusters by value carry no label.
bool CsmClusterAlgorithm_Attr::distinctOfOne(const AttrValue& value, std::string_view*) {
    if (!value_map.empty()) value_map.clear();
    one_value = value;
    one_pending = true;
    return true;
}

const std::map<AttrValue, int32_t, AttrValueLess>& CsmClusterAlgorithm_Attr::valueMap() const {
    // The held-back entry is built once with number 0, and the flag is cleared so later calls
    // return the same map.
    if (one_pending) {
        value_map.clear();
        value_map.emplace(one_value, 0);
        one_pending = false;
    }
    return value_map;
}
