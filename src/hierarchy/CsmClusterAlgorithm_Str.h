#pragma once
// Clustering on the values of a column read as text: the value's display
// text (integers "%d", reals "%f", dates "YYYY-MM-DD", times "HH:MM", texts as
// they are). Texts compare byte-wise. Tuples without a value go to the rest
// cluster. Clusters made per distinct value are labelled with the value.
//
// Boundaries (split points, range ends) written as dates ("05-2-1") or times
// ("9:30") are compared with date and time values as dates and times, not as
// texts: a stored date formats as "2005-02-01", which would not compare with
// "05-2-1" the way the boundary means it.

#include "CsmClusterAlgorithm.h"
#include "TextNumbers.h"
#include "ValueMemo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CsmClusterAlgorithm_Str : public CsmClusterAlgorithm {
public:
    /// mode is a ClusterMode, method a ClusterMethod. Initially: empty range,
    /// 10 intervals, step 1, no split points.
    CsmClusterAlgorithm_Str(int mode, int method, const std::string& attribute);

    /// N groups of equal count in tuple order: sets step() to count / N + 1
    /// (one less when count >= N and N divides it) and runs clusterSteps();
    /// when fewer than N tuples take part, adds empty clusters up to N.
    /// Returns 1 in WithinRange mode, 0 in AllValues mode, and 1 with nothing
    /// made when N < 1.
    int clusterIntervals() override;
    /// Groups of step() consecutive valued (and in-range) tuples in tuple
    /// order. Returns 1 in WithinRange mode, 0 in AllValues mode; 1 with
    /// nothing made when the step is below 1.
    int clusterSteps() override;
    /// k split points give k + 1 clusters, all made up front: cluster 1 holds
    /// v < s1, cluster j holds s(j-1) <= v < sj, cluster k+1 holds v >= sk.
    int clusterSplitPoints() override;
    /// Second pass of distinct values: one cluster per value-map entry,
    /// labelled with its text.
    int clusterByValueMap() override;
    /// One cluster per distinct text in order of first appearance.
    int clusterDistinctValues() override;
    bool distinctOfOne(const AttrValue& value, std::string_view* label) override;

    /// The range for WithinRange mode (both ends inclusive).
    void setRange(const std::string& min, const std::string& max);
    const std::string& rangeMin() const { return range_min.text; }
    const std::string& rangeMax() const { return range_max.text; }
    void setIntervalCount(int n) { interval_count = n; }
    int intervalCount() const { return interval_count; }
    /// Group size K for Steps (also set by Intervals).
    void setStep(int k) { step = k; }
    int getStep() const { return step; }
    /// Boundaries for SplitPoints, ascending.
    void setSplitPoints(const std::vector<std::string>& points);
    std::vector<std::string> splitPoints() const;
    /// Distinct texts of the last distinct-value run and their numbers in
    /// order of first appearance.
    /// (Made on demand from the numbered texts.)
    const std::map<std::string, int32_t, std::less<>>& valueMap() const;

    /// A boundary text; a date or time text also keeps its instant.
    struct Bound {
        std::string text;
        int kind = 3; // AttrValue kind the text reads as: 3 text, 4 date, 5 time
        int64_t instant = 0;
    };
    /// Whether value (never null) comes before bound: as instants when value
    /// is a date (time) and bound a date (time) text, else as texts byte-wise.
    static bool lessThanBound(const AttrValue& value, const Bound& bound);
    /// Whether bound comes before value (same rules).
    static bool boundLessThan(const Bound& bound, const AttrValue& value);
    static Bound makeBound(const std::string& text);

protected:
    /// The text of a value (stringValue for texts, else formatted into buf).
    static const char* textOf(const AttrValue& value, char* buf, size_t size);
    bool inRange(const AttrValue& v) const {
        return !lessThanBound(v, range_min) && !boundLessThan(range_max, v);
    }
    /// Whether tuple i takes part (has a value, and is in range in
    /// WithinRange mode).
    bool counts(int i) const;

    Bound range_min, range_max;
    void dropTupleNumbers();

    TextNumbers distinct; // texts of the last distinct-value run, by number
    // The number of each input tuple (-1: none), from the distinct-value
    // pass to its value-map pass.
    std::vector<int32_t> tuple_numbers;
    mutable std::map<std::string, int32_t, std::less<>> value_map; // made by valueMap()
    mutable bool value_map_made = true;
    ValueMemo memo; // value identity -> number, for the distinct-value pass
    int32_t interval_count = 10;
    int32_t step = 1;
    std::vector<Bound> split_points;
};
