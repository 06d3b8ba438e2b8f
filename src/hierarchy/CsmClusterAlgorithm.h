#pragma once
// Base of the cluster algorithms: splits a selection into clusters by the
// values of one column. The typed subclasses (_Attr, _Float, _Int, _Str)
// decide how a value is read and implement the methods.
//
// A run starts with the rest cluster (id -1, index 0) for tuples that fit no
// bucket; the method then makes numbered clusters (ids 2, 3, ... in creation
// order, starting again at 2 on every run). A rest cluster that stays empty
// is dropped at the end of the run, so index 0 is then the first numbered
// cluster.

#include "CsmAlgorithm.h"
#include "ValueMemo.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Which tuples take part in clustering.
enum ClusterMode {
    AllValues = 0,   ///< every tuple with a value
    WithinRange = 1, ///< only values in [range min, range max]; others go to the rest cluster
    MapPass = 2,     ///< internal: the second pass of distinct-value clustering
};

/// Which clustering method computeClusters() runs (0 to 2 are not used).
enum ClusterMethod {
    Intervals = 3,      ///< N intervals (equal width on numbers, equal count on texts)
    Steps = 4,          ///< intervals of a given width (numbers) or count (texts)
    SplitPoints = 5,    ///< buckets between given boundaries
    ValueMap = 6,       ///< one cluster per value of the value map (second pass only)
    DistinctValues = 7, ///< one cluster per distinct value, in order of first appearance
};

/// The id of the rest cluster.
constexpr int32_t RestClusterId = -1;
/// The id of the first numbered cluster of every run.
constexpr int32_t FirstClusterId = 2;

class CsmClusterAlgorithm : public CsmAlgorithm {
public:
    /// mode is a ClusterMode, method a ClusterMethod, attribute the column.
    CsmClusterAlgorithm(int mode, int method, const std::string& attribute);
    ~CsmClusterAlgorithm() override;

    /// Clusters selection: drops the clusters of the last run, adds the rest
    /// cluster, runs computeClusters() and drops the rest cluster again when
    /// it holds no tuple. Returns the result of computeClusters(). The
    /// selection is read during the call only.
    int run(CsmSelection* selection) override;
    int getClusterCount() override;
    Ref<CsmSelection> takeCluster(int index, int& id) override;

    /// Runs the method selected by method(); an unknown method makes nothing
    /// and returns 1.
    virtual int computeClusters();
    /// The distinct-value clustering of an input of one tuple with a value
    /// (AllValues mode): fills the value map as clusterDistinctValues() and
    /// its value-map pass would, and sets *label to the label they would give
    /// the tuple's cluster (left empty for none; valid until the next run). False when the
    /// algorithm has no such shortcut (the base), so that run() takes the general way. A big tree
    /// has hundreds of thousands of one-tuple nodes, and the general passes cost maps, vectors and
    /// a rest cluster per run.
    virtual bool distinctOfOne(const AttrValue& value, std::string_view* label);
    // The methods: 0 done, 1 nothing done or stopped. The base versions make
    // nothing and return 0.
    virtual int clusterIntervals();
    virtual int clusterSteps();
    virtual int clusterSplitPoints();
    virtual int clusterByValueMap();
    virtual int clusterDistinctValues();

    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    int method() const { return method_; }
    void setMethod(int method) { method_ = method; }
    /// The selection being clustered (null outside run()).
    CsmSelection* input() const { return input_; }
    /// The selection of cluster index without handing it over (null when
    /// taken or out of range). Owned by the algorithm.
    CsmSelection* cluster(int index) const;
    /// The id of cluster index (0 when out of range).
    int32_t clusterId(int index) const;

protected:
    /// Appends a new empty cluster on the input's table with the given id; id
    /// 0 means "the next number" (2, 3, ...).
    void addCluster(int id);
    /// addCluster(0) count times.
    void addClusters(int count);
    /// Puts the tuple rowid into cluster index (ignored for a bad index).
    /// Every few thousand tuples also a stop point (see stopPoint).
    void addToCluster(int rowid, int index);
    /// In a loop over the input's tuples (i the tuple's position): every few
    /// thousand tuples, asks whether the work wants to stop (stopRequested in
    /// Progress.h) and if so ends the run at once, without clusters.
    void stopPoint(int i) {
        if ((i & (kStopTuples - 1)) == kStopTuples - 1) stopIfRequested();
    }
    /// Sets the label of cluster index's selection.
    void setClusterLabel(int index, std::string_view label);

    /// Outcome of reading the attribute over the input.
    enum ReadOutcome { ReadValues, ReadNoValues, ReadError };
    /// Reads the attribute for every tuple of the input in tuple order (once
    /// per run; later calls answer from memory). ReadValues: values() holds
    /// one pointer per tuple (an empty value for a tuple without value).
    /// ReadNoValues: the table lacks the column, so no tuple has a value
    /// (values() is empty). ReadError: the values cannot be read at all.
    ReadOutcome readValues();
    /// The values of the last readValues(), in tuple order; owned by the
    /// table's row cache.
    const std::vector<const AttrValue*>& values() const { return values_; }
    /// Rowid of tuple i of the input (tuple order).
    int rowidAt(int i) const { return input_->tupleAt(i); }
    /// Number of tuples of the input (0 without input).
    int inputSize() const { return input_ ? input_->size() : 0; }
    /// The value of tuple i, or null when it has none (no such column, SQL
    /// NULL). Only after readValues() gave ReadValues or ReadNoValues.
    const AttrValue* valueAt(int i) const {
        if (values_.empty()) return nullptr;
        const AttrValue* v = values_[static_cast<size_t>(i)];
        return v->isEmpty() ? nullptr : v;
    }

    /// The second pass of distinct-value clustering: runs computeClusters()
    /// as a value-map pass over the value map just filled, then restores the
    /// mode and the DistinctValues method. Returns what that pass returned.
    int runValueMapPass();
    /// The value a tuple without value stands for where every tuple takes
    /// part (an empty value; static, never null).
    static const AttrValue& emptyValue();

    /// Numbers the distinct values of the tuples that take part, in order of
    /// first appearance: every tuple (one without value as emptyValue()), in
    /// WithinRange mode only those whose value passes inRange(value).
    /// number(value) gives a value's number, numbering it when it is new; the
    /// memo keeps it by value identity so that number() is asked once per
    /// stored value. The memo is cleared before and left filled for the
    /// value-map pass, which must follow (it answers from the memo and clears
    /// it). Call after readValues() succeeded.
    template <typename InRange, typename Number>
    void numberDistinctValues(ValueMemo& memo, InRange inRange, Number number);
    /// The number of value: the one the memo holds, else lookup(value) (-1
    /// when the value has none), which the memo then keeps.
    template <typename Lookup>
    static int32_t memoizedNumber(ValueMemo& memo, const AttrValue& value, Lookup lookup);

    /// Sets min and max to the smallest and largest value over the tuples
    /// for which read(i, v) gives true (AllValues mode); keeps them in
    /// WithinRange mode. Returns 1, leaving them alone, when the values
    /// cannot be read or no tuple has one; else 0.
    template <typename T, typename Read> int findValueRange(Read read, T& min, T& max);
    /// Makes points.size() + 1 clusters and puts each tuple in the first
    /// whose upper split point is above its value: cluster 1 holds v < p1,
    /// cluster j holds p(j-1) <= v < pj, the last v >= pk. A tuple for which
    /// read(i, v) gives false goes to the rest cluster. With points out of
    /// order the first point above v is found by a scan from the start (a
    /// binary search would answer at random). Returns 1 in MapPass mode or
    /// when the values cannot be read.
    template <typename Read> int clusterBetweenPoints(const std::vector<float>& points, Read read);
    /// Fills points with the n - 1 inner boundaries of n intervals of width
    /// from low. False, leaving points alone, when the width is 0 and
    /// n >= 2 (all values equal: the intervals would be empty but one).
    static bool fillIntervalPoints(std::vector<float>& points, float low, float width, int n);

    CsmSelection* input_ = nullptr;
    int mode_;
    int method_;

private:
    bool clusterOneTuple();
    void flushClusters();
    void resetRun();

    // The clusters' selections; null once taken.
    std::vector<Ref<CsmSelection>> clusters;
    // Tuples added since the last flush, as (cluster index, rowid) in the
    // order they came: handed to the selections in bulk, bucketed by cluster
    // in one pass (a list per cluster would cost an allocation per cluster).
    // Tuples between two stop points; a power of two.
    static constexpr int kStopTuples = 4096;
    // Thrown by a stop point, caught by run().
    struct Stopped {};
    static void stopIfRequested();
    struct PendingTuple {
        int32_t index;
        int32_t rowid;
    };
    std::vector<PendingTuple> pending;
    std::vector<int32_t> cluster_ids;
    int32_t next_id = FirstClusterId;
    std::vector<const AttrValue*> values_;
    int read_state = -1; // -1 not read, else a ReadOutcome
};

template <typename T, typename Read>
int CsmClusterAlgorithm::findValueRange(Read read, T& min, T& max) {
    if (readValues() == ReadError) return 1;
    if (mode_ == WithinRange) return 0;
    bool found = false;
    T lo{}, hi{};
    for (int i = 0, n = inputSize(); i < n; ++i) {
        T v;
        if (!read(i, v)) continue;
        if (!found) {
            lo = hi = v;
            found = true;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (!found) return 1;
    min = lo;
    max = hi;
    return 0;
}

template <typename Read>
int CsmClusterAlgorithm::clusterBetweenPoints(const std::vector<float>& points, Read read) {
    if (mode_ == MapPass) return 1;
    const size_t k = points.size();
    addClusters(static_cast<int>(k + 1));
    if (readValues() == ReadError) return 1;
    const bool sorted = std::is_sorted(points.begin(), points.end());
    for (int i = 0, n = inputSize(); i < n; ++i) {
        float v;
        int index = 0;
        if (read(i, v)) {
            size_t pos;
            if (sorted) {
                pos = static_cast<size_t>(std::upper_bound(points.begin(), points.end(), v) -
                                          points.begin());
            } else {
                pos = 0;
                while (pos < k && !(v < points[pos]))
                    ++pos;
            }
            index = static_cast<int>(pos) + 1;
        }
        addToCluster(rowidAt(i), index);
    }
    return 0;
}

template <typename InRange, typename Number>
void CsmClusterAlgorithm::numberDistinctValues(ValueMemo& memo, InRange inRange, Number number) {
    memo.clear();
    for (int i = 0, n = inputSize(); i < n; ++i) {
        stopPoint(i);
        const AttrValue* v = valueAt(i);
        const AttrValue& value = v ? *v : emptyValue();
        if (memo.find(value) >= 0) continue; // seen before, hence in range
        if (mode_ == WithinRange && !inRange(value)) continue;
        memo.remember(value, number(value));
    }
}

template <typename Lookup>
int32_t CsmClusterAlgorithm::memoizedNumber(ValueMemo& memo, const AttrValue& value,
                                            Lookup lookup) {
    int32_t number = memo.find(value);
    if (number < 0) {
        number = lookup(value);
        if (number >= 0) memo.remember(value, number);
    }
    return number;
}
