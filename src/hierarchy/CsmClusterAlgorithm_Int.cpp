#include "CsmClusterAlgorithm_Int.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {
constexpr long long kMaxSteps = 1 << 24;
} // namespace

CsmClusterAlgorithm_Int::CsmClusterAlgorithm_Int(int mode, int method, const std::string& attribute)
    : CsmClusterAlgorithm(mode, method, attribute) {}

bool CsmClusterAlgorithm_Int::intAt(int i, int64_t& v) const {
    const AttrValue* a = valueAt(i);
    if (!a) return false;
    // Dates and times are not numbers here.
    v = (a->kind() == AttrValue::Date || a->kind() == AttrValue::Time) ? 0 : a->toInt();
    return true;
}

int CsmClusterAlgorithm_Int::findRange() {
    return findValueRange([this](int i, int64_t& v) { return intAt(i, v); }, range_min, range_max);
}

int CsmClusterAlgorithm_Int::clusterIntervals() {
    if (mode_ == MapPass || findRange()) return 1;
    int n = interval_count;
    // In double first: the difference of two integers may not fit one.
    float width =
        n >= 1 ? static_cast<float>((static_cast<double>(range_max) - range_min) / n) : 0.0f;
    if (!fillIntervalPoints(split_points, static_cast<float>(range_min), width, n)) return 1;
    return clusterSplitPoints();
}

int CsmClusterAlgorithm_Int::clusterSteps() {
    if (mode_ == MapPass || findRange()) return 1;
    if (step <= 0) // would never reach the end of the range
        return 1;
    // More intervals than any view could show would only exhaust the memory.
    if ((static_cast<__int128>(range_max) - range_min) / step > kMaxSteps) return 1;
    split_points.clear();
    // In 128 bits: range_min + i * step must not overflow on the way to the end.
    for (__int128 p = static_cast<__int128>(range_min) + step; p < range_max; p += step)
        split_points.push_back(static_cast<float>(static_cast<int64_t>(p)));
    return clusterSplitPoints();
}

int CsmClusterAlgorithm_Int::clusterSplitPoints() {
    return clusterBetweenPoints(split_points, [this](int i, float& v) {
        int64_t iv;
        if (!intAt(i, iv) || (mode_ == WithinRange && !inRange(iv))) return false;
        v = static_cast<float>(iv); // compared as reals, like the boundaries
        return true;
    });
}

int CsmClusterAlgorithm_Int::clusterByValueMap() {
    if (mode_ != MapPass) return 1;
    addClusters(static_cast<int>(distinct_values.size()));
    if (readValues() == ReadError) return 1;
    // The first equal entry decides, as a linear search of the list would.
    std::unordered_map<int64_t, int32_t> first;
    for (size_t j = 0; j < distinct_values.size(); ++j)
        first.emplace(distinct_values[j], static_cast<int32_t>(j));
    for (int i = 0, n = inputSize(); i < n; ++i) {
        int64_t v;
        int index = 0;
        if (intAt(i, v)) {
            auto it = first.find(v);
            if (it != first.end()) index = it->second + 1;
        }
        addToCluster(rowidAt(i), index);
    }
    return 0;
}

int CsmClusterAlgorithm_Int::clusterDistinctValues() {
    if (mode_ == MapPass) return 1;
    distinct_values.clear();
    if (readValues() == ReadError) return 1;
    std::unordered_set<int64_t> seen;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        int64_t v;
        if (!intAt(i, v)) v = 0; // a tuple without value takes part as 0
        if (mode_ == WithinRange && !inRange(v)) continue;
        if (seen.insert(v).second) distinct_values.push_back(v);
    }
    return runValueMapPass();
}
