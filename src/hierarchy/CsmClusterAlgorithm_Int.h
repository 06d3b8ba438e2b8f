#pragma once
// Clustering on the values of a column read as 64-bit integers: reals
// truncated toward zero (saturated at the 64-bit limits), texts by their
// leading decimal integer (0 when none), other kinds (dates included) 0. Tuples without a value
// (SQL NULL or no such column) go to the rest cluster.

#include "CsmClusterAlgorithm.h"

#include <string>
#include <vector>

class CsmClusterAlgorithm_Int : public CsmClusterAlgorithm {
public:
    /// mode is a ClusterMode, method a ClusterMethod. Initially: range [0, 0],
    /// 10 intervals, step 1, no split points, no distinct values.
    CsmClusterAlgorithm_Int(int mode, int method, const std::string& attribute);

    /// N clusters of equal width (computed as a real) between the range ends
    /// (the data's range in AllValues mode, written back; the stored one in
    /// WithinRange mode). Nothing and 1 when no tuple has a value, or all
    /// values are equal and N >= 2.
    int clusterIntervals() override;
    /// Clusters of width step() from the range's low end; nothing and 1 when
    /// no tuple has a value, the step is not positive or it would make more
    /// than 2^24 clusters.
    int clusterSteps() override;
    /// k split points (reals) give k + 1 clusters, as for reals.
    int clusterSplitPoints() override;
    /// Second pass of distinct values: one cluster per entry of
    /// distinctValues(); a tuple goes to the cluster of the first equal entry.
    int clusterByValueMap() override;
    /// Fills distinctValues() in order of first appearance, then runs the
    /// value-map pass.
    int clusterDistinctValues() override;

    void setRange(int64_t min, int64_t max) {
        range_min = min;
        range_max = max;
    }
    int64_t rangeMin() const { return range_min; }
    int64_t rangeMax() const { return range_max; }
    void setIntervalCount(int n) { interval_count = n; }
    int intervalCount() const { return interval_count; }
    void setStep(int64_t w) { step = w; }
    int64_t getStep() const { return step; }
    /// Boundaries for SplitPoints, ascending.
    void setSplitPoints(const std::vector<float>& points) { split_points = points; }
    const std::vector<float>& splitPoints() const { return split_points; }
    /// The values known to the value-map pass (set by hand, or filled by
    /// clusterDistinctValues in order of first appearance).
    void setDistinctValues(const std::vector<int64_t>& values) { distinct_values = values; }
    const std::vector<int64_t>& distinctValues() const { return distinct_values; }

protected:
    bool intAt(int i, int64_t& v) const;
    bool inRange(int64_t v) const { return v >= range_min && v <= range_max; }
    int findRange();

    int64_t range_min = 0, range_max = 0;
    std::vector<int64_t> distinct_values;
    int32_t interval_count = 10;
    int64_t step = 1;
    std::vector<float> split_points;
};
