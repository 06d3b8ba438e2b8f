#include "CsmClusterAlgorithm_Float.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

CsmClusterAlgorithm_Float::CsmClusterAlgorithm_Float(int mode, int method,
                                                     const std::string& attribute)
    : CsmClusterAlgorithm(mode, method, attribute) {}

bool CsmClusterAlgorithm_Float::realAt(int i, float& v) const {
    const AttrValue* a = valueAt(i);
    if (!a) return false;
    double d = a->toReal();
    // NaN has no place in any ordering.
    if (std::isnan(d)) return false;
    // Boundaries and ranges are single precision: a real beyond its reach
    // (1e300) is taken as the largest finite float of its sign rather than
    // becoming infinite, so bounds and widths stay numbers.
    v = d > FLT_MAX ? FLT_MAX : (d < -FLT_MAX ? -FLT_MAX : static_cast<float>(d));
    return true;
}

int CsmClusterAlgorithm_Float::findRange() {
    return findValueRange([this](int i, float& v) { return realAt(i, v); }, range_min, range_max);
}

int CsmClusterAlgorithm_Float::clusterIntervals() {
    if (mode_ == MapPass || findRange()) return 1;
    int n = interval_count;
    float width = n >= 1 ? (range_max - range_min) / static_cast<float>(n) : 0.0f;
    if (!fillIntervalPoints(split_points, range_min, width, n)) return 1;
    return clusterSplitPoints();
}

int CsmClusterAlgorithm_Float::clusterSteps() {
    if (mode_ == MapPass || findRange()) return 1;
    // A step that is not positive, or an endless range, would never end.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(range_min) ||
        !std::isfinite(range_max))
        return 1;
    split_points.clear();
    for (int i = 1;; ++i) {
        float p = range_min + static_cast<float>(i) * step;
        if (!(p < range_max)) break;
        split_points.push_back(p);
    }
    return clusterSplitPoints();
}

int CsmClusterAlgorithm_Float::clusterSplitPoints() {
    return clusterBetweenPoints(split_points, [this](int i, float& v) {
        return realAt(i, v) && (mode_ != WithinRange || inRange(v));
    });
}

int CsmClusterAlgorithm_Float::clusterByValueMap() {
    if (mode_ != MapPass) return 1;
    addClusters(static_cast<int>(value_map.size()));
    if (readValues() == ReadError) return 1;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        float v;
        int index = 0;
        if (realAt(i, v)) {
            auto it = value_map.find(v);
            if (it != value_map.end()) index = it->second + 1;
        }
        addToCluster(rowidAt(i), index);
    }
    return 0;
}

int CsmClusterAlgorithm_Float::clusterDistinctValues() {
    if (mode_ == MapPass) return 1;
    value_map.clear();
    if (readValues() == ReadError) return 1;
    int32_t next = 0;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        float v;
        if (!realAt(i, v)) v = 0; // a tuple without value takes part as 0
        if (mode_ == WithinRange && !inRange(v)) continue;
        if (value_map.emplace(v, next).second) ++next;
    }
    return runValueMapPass();
}
