#pragma once
// Clustering on the values of a column read as single-precision reals:
// integers converted, texts by their leading decimal number (0 when none),
// dates as their instant in seconds, other kinds (times of day included) 0.
// A value beyond the float range counts as the largest finite float of its
// sign, never as infinity. Tuples without a value (SQL NULL
// or no such column) go to the rest cluster.

#include "CsmClusterAlgorithm.h"

#include <map>
#include <string>
#include <vector>

class CsmClusterAlgorithm_Float : public CsmClusterAlgorithm {
public:
    /// mode is a ClusterMode, method a ClusterMethod. Initially: range [0, 0],
    /// 10 intervals, step 1, no split points.
    CsmClusterAlgorithm_Float(int mode, int method, const std::string& attribute);

    /// N clusters of equal width between the range ends: the range is the
    /// data's smallest and largest value in AllValues mode (written back to
    /// rangeMin/rangeMax), the stored range in WithinRange mode. Makes
    /// nothing and returns 1 when no tuple has a value or when all values
    /// are equal and N >= 2. Replaces the split points.
    int clusterIntervals() override;
    /// Clusters of width step() from the range's low end (range found as for
    /// intervals). Returns 1 and makes nothing when no tuple has a value or
    /// the step is not a positive number. Replaces the split points.
    int clusterSteps() override;
    /// k split points give k + 1 clusters, all made up front: cluster 1 holds
    /// v < s1, cluster j holds s(j-1) <= v < sj, cluster k+1 holds v >= sk.
    int clusterSplitPoints() override;
    /// Second pass of distinct values: one cluster per entry of the value
    /// map, tuples by their value's number (others to the rest cluster).
    int clusterByValueMap() override;
    /// One cluster per distinct value in order of first appearance.
    int clusterDistinctValues() override;

    /// The range for WithinRange mode (both ends inclusive).
    void setRange(float min, float max) {
        range_min = min;
        range_max = max;
    }
    float rangeMin() const { return range_min; }
    float rangeMax() const { return range_max; }
    /// N for Intervals (values below 1 make a single cluster).
    void setIntervalCount(int n) { interval_count = n; }
    int intervalCount() const { return interval_count; }
    /// Width for Steps.
    void setStep(float w) { step = w; }
    float getStep() const { return step; }
    /// Boundaries for SplitPoints, ascending (not sorted here: points out of
    /// order make buckets that cannot be reached).
    void setSplitPoints(const std::vector<float>& points) { split_points = points; }
    const std::vector<float>& splitPoints() const { return split_points; }
    /// Distinct values of the last distinct-value run and their numbers in
    /// order of first appearance.
    const std::map<float, int32_t>& valueMap() const { return value_map; }

protected:
    /// The value of tuple i read as a real; false when it has none.
    bool realAt(int i, float& v) const;
    bool inRange(float v) const { return v >= range_min && v <= range_max; }
    /// Sets the range from the data (AllValues) or keeps it (WithinRange).
    /// Returns 1 when the values cannot be read or no tuple has one.
    int findRange();

    float range_min = 0, range_max = 0;
    std::map<float, int32_t> value_map;
    int32_t interval_count = 10;
    float step = 1;
    std::vector<float> split_points;
};
