#include "CsmClusterAlgorithm_Int.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

CsmClusterAlgorithm_Int::CsmClusterAlgorithm_Int(int mode, int method, const std::string& attribute)
    : CsmClusterAlgorithm(mode, method, attribute) {}

bool CsmClusterAlgorithm_Int::intAt(int i, int& v) const {
    const AttrValue* a = valueAt(i);
    if (!a) return false;
    // Dates and times are not numbers here.
    v = (a->kind() == AttrValue::Date || a->kind() == AttrValue::Time) ? 0 : a->toInt();
    return true;
}

int CsmClusterAlgorithm_Int::findRange() {
    if (readValues() == ReadError) return 1;
    if (mode_ == WithinRange) return 0;
    bool found = false;
    int lo = 0, hi = 0;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        int v;
        if (!intAt(i, v)) continue;
        if (!found) {
            lo = hi = v;
            found = true;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (!found) return 1;
    range_min = lo;
    range_max = hi;
    return 0;
}

int CsmClusterAlgorithm_Int::clusterIntervals() {
    if (mode_ == MapPass || findRange()) return 1;
    int n = interval_count;
    // In double first: the difference of two ints may not fit an int.
    float width =
        n >= 1 ? static_cast<float>((static_cast<double>(range_max) - range_min) / n) : 0.0f;
    if (width == 0 && n >= 2) return 1;
    split_points.clear();
    for (int i = 1; i < n; ++i)
        split_points.push_back(static_cast<float>(range_min) + static_cast<float>(i) * width);
    return clusterSplitPoints();
}

int CsmClusterAlgorithm_Int::clusterSteps() {
    if (mode_ == MapPass || findRange()) return 1;
    if (step <= 0) // would never reach the end of the range
        return 1;
    split_points.clear();
    for (long long i = 1;; ++i) {
        long long p = static_cast<long long>(range_min) + i * step;
        if (p >= range_max) break;
        split_points.push_back(static_cast<float>(p));
    }
    return clusterSplitPoints();
}

int CsmClusterAlgorithm_Int::clusterSplitPoints() {
    if (mode_ == MapPass) return 1;
    const size_t k = split_points.size();
    addClusters(static_cast<int>(k + 1));
    if (readValues() == ReadError) return 1;
    const bool sorted = std::is_sorted(split_points.begin(), split_points.end());
    for (int i = 0, n = inputSize(); i < n; ++i) {
        int v;
        int index = 0;
        if (intAt(i, v) && (mode_ != WithinRange || inRange(v))) {
            // Compared as reals, like the boundaries.
            float fv = static_cast<float>(v);
            size_t pos;
            if (sorted) {
                pos = static_cast<size_t>(
                    std::upper_bound(split_points.begin(), split_points.end(), fv) -
                    split_points.begin());
            } else {
                pos = 0;
                while (pos < k && !(fv < split_points[pos]))
                    ++pos;
            }
            index = static_cast<int>(pos) + 1;
        }
        addToCluster(rowidAt(i), index);
    }
    return 0;
}

int CsmClusterAlgorithm_Int::clusterByValueMap() {
    if (mode_ != MapPass) return 1;
    addClusters(static_cast<int>(distinct_values.size()));
    if (readValues() == ReadError) return 1;
    // The first equal entry decides, as a linear search of the list would.
    std::unordered_map<int32_t, int32_t> first;
    for (size_t j = 0; j < distinct_values.size(); ++j)
        first.emplace(distinct_values[j], static_cast<int32_t>(j));
    for (int i = 0, n = inputSize(); i < n; ++i) {
        int v;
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
    std::unordered_set<int32_t> seen;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        int v;
        if (!intAt(i, v)) v = 0; // a tuple without value takes part as 0
        if (mode_ == WithinRange && !inRange(v)) continue;
        if (seen.insert(v).second) distinct_values.push_back(v);
    }
    int saved = mode_;
    mode_ = MapPass;
    method_ = ValueMap;
    int result = computeClusters();
    mode_ = saved;
    method_ = DistinctValues;
    return result;
}
