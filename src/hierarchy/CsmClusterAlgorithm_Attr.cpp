#include "CsmClusterAlgorithm_Attr.h"

CsmClusterAlgorithm_Attr::CsmClusterAlgorithm_Attr(int mode, int method,
                                                   const std::string& attribute)
    : CsmClusterAlgorithm(mode, method, attribute) {}

int CsmClusterAlgorithm_Attr::clusterByValueMap() {
    if (mode_ != MapPass) return 1;
    addClusters(static_cast<int>(value_map.size()));
    if (readValues() == ReadError) return 1;
    memo.clear();
    for (int i = 0, n = inputSize(); i < n; ++i) {
        const AttrValue* v = valueAt(i);
        int index = 0;
        if (v) {
            int32_t number = memo.find(*v);
            if (number < 0) {
                auto it = value_map.find(*v);
                if (it != value_map.end()) {
                    number = it->second;
                    memo.remember(*v, number);
                }
            }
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
    if (readValues() == ReadError) return 1;
    memo.clear();
    int32_t next = 0;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        const AttrValue* v = valueAt(i);
        const AttrValue& value = v ? *v : emptyValue(); // no value takes part as empty
        if (memo.find(value) >= 0) continue;            // seen before, hence in range
        if (mode_ == WithinRange && !inRange(value)) continue;
        auto it = value_map.find(value);
        if (it == value_map.end()) it = value_map.emplace(value, next++).first;
        memo.remember(value, it->second);
    }
    memo.clear();
    return runValueMapPass();
}
