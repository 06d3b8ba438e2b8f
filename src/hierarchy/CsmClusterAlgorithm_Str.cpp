#include "CsmClusterAlgorithm_Str.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte-wise, unsigned (strcmp compares as unsigned char).
int compareText(const char* a, const char* b) {
    return std::strcmp(a, b);
}

// Whether the value and the bound are compared as instants.
bool byInstant(const AttrValue& value, const CsmClusterAlgorithm_Str::Bound& bound) {
    return bound.kind != AttrValue::String && value.kind() == bound.kind;
}

} // namespace

CsmClusterAlgorithm_Str::CsmClusterAlgorithm_Str(int mode, int method, const std::string& attribute)
    : CsmClusterAlgorithm(mode, method, attribute) {}

CsmClusterAlgorithm_Str::Bound CsmClusterAlgorithm_Str::makeBound(const std::string& text) {
    Bound b;
    b.text = text;
    if (isDateText(text.c_str()) || isTimeText(text.c_str())) {
        AttrValue v;
        v.setFromText(text.c_str(), isDateText(text.c_str()) ? AttrValue::Date : AttrValue::Time);
        if (v.kind() == AttrValue::Date || v.kind() == AttrValue::Time) {
            b.kind = v.kind();
            b.instant = v.instant();
        }
    }
    return b;
}

const char* CsmClusterAlgorithm_Str::textOf(const AttrValue& value, char* buf, size_t size) {
    if (const char* s = value.stringValue()) return s;
    return value.formatTo(buf, size);
}

bool CsmClusterAlgorithm_Str::lessThanBound(const AttrValue& value, const Bound& bound) {
    if (byInstant(value, bound)) return value.instant() < bound.instant;
    char buf[AttrValue::FormatBufferSize];
    return compareText(textOf(value, buf, sizeof buf), bound.text.c_str()) < 0;
}

bool CsmClusterAlgorithm_Str::boundLessThan(const Bound& bound, const AttrValue& value) {
    if (byInstant(value, bound)) return bound.instant < value.instant();
    char buf[AttrValue::FormatBufferSize];
    return compareText(bound.text.c_str(), textOf(value, buf, sizeof buf)) < 0;
}

void CsmClusterAlgorithm_Str::setRange(const std::string& min, const std::string& max) {
    range_min = makeBound(min);
    range_max = makeBound(max);
}

void CsmClusterAlgorithm_Str::setSplitPoints(const std::vector<std::string>& points) {
    split_points.clear();
    for (const std::string& p : points)
        split_points.push_back(makeBound(p));
}

std::vector<std::string> CsmClusterAlgorithm_Str::splitPoints() const {
    std::vector<std::string> out;
    for (const Bound& b : split_points)
        out.push_back(b.text);
    return out;
}

bool CsmClusterAlgorithm_Str::counts(int i) const {
    const AttrValue* v = valueAt(i);
    return v && (mode_ != WithinRange || inRange(*v));
}

int CsmClusterAlgorithm_Str::clusterIntervals() {
    if (mode_ == MapPass || interval_count < 1) return 1;
    if (readValues() == ReadError) return 1;
    int count = 0;
    for (int i = 0, n = inputSize(); i < n; ++i)
        if (counts(i)) ++count;
    const int n = interval_count;
    step = count / n + 1;
    if (count >= n && count % n == 0) --step;
    int result = clusterSteps();
    if (count < n) addClusters(n - count);
    return result;
}

int CsmClusterAlgorithm_Str::clusterSteps() {
    if (mode_ == MapPass || step < 1) return 1;
    if (readValues() == ReadError) return 1;
    int c = 0, m = 0;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        if (!counts(i)) {
            addToCluster(rowidAt(i), 0);
            continue;
        }
        if (c % step == 0) {
            ++m;
            addCluster(0);
        }
        ++c;
        addToCluster(rowidAt(i), m);
    }
    return mode_ == WithinRange ? 1 : 0;
}

int CsmClusterAlgorithm_Str::clusterSplitPoints() {
    if (mode_ == MapPass) return 1;
    const size_t k = split_points.size();
    addClusters(static_cast<int>(k + 1));
    if (readValues() == ReadError) return 1;
    for (int i = 0, n = inputSize(); i < n; ++i) {
        const AttrValue* v = valueAt(i);
        int index = 0;
        if (v && (mode_ != WithinRange || inRange(*v))) {
            // The smallest i with v < s(i), found by a scan: the points are
            // few, and a scan stays right when they are out of order.
            size_t pos = 0;
            while (pos < k && !lessThanBound(*v, split_points[pos]))
                ++pos;
            index = static_cast<int>(pos) + 1;
        }
        addToCluster(rowidAt(i), index);
    }
    return 0;
}

int CsmClusterAlgorithm_Str::clusterByValueMap() {
    if (mode_ != MapPass) {
        dropTupleNumbers();
        return 1;
    }
    const int count = static_cast<int>(distinct.size());
    addClusters(count);
    if (readValues() == ReadError) {
        dropTupleNumbers();
        return 1;
    }
    const bool numbered = tuple_numbers.size() == static_cast<size_t>(inputSize());
    std::vector<bool> labelled(static_cast<size_t>(count), false);
    char buf[AttrValue::FormatBufferSize];
    for (int i = 0, n = inputSize(); i < n; ++i) {
        const AttrValue* v = valueAt(i);
        int index = 0;
        if (v) {
            // The number the distinct-value pass gave the tuple; a tuple it
            // left out (out of range) may still share the text of one it
            // numbered.
            int32_t number = numbered ? tuple_numbers[static_cast<size_t>(i)] : -1;
            if (number < 0) number = distinct.find(std::string_view(textOf(*v, buf, sizeof buf)));
            if (number >= 0) {
                index = number + 1;
                if (!labelled[static_cast<size_t>(number)]) {
                    labelled[static_cast<size_t>(number)] = true;
                    setClusterLabel(index, distinct.text(static_cast<size_t>(number)));
                }
            }
        }
        addToCluster(rowidAt(i), index);
    }
    dropTupleNumbers();
    return 0;
}

// Numbers the texts in order of first appearance and keeps each tuple's
// number for the value-map pass. Texts of the table are compared by their
// characters; the cache's text of the tuple before is recognised by its
// address (sorted or grouped input repeats it). Other values are formatted
// once per distinct value through the memo.
int CsmClusterAlgorithm_Str::clusterDistinctValues() {
    if (mode_ == MapPass) return 1;
    distinct.clear();
    value_map_made = false;
    dropTupleNumbers();
    if (readValues() == ReadError) return 1;
    const int n = inputSize();
    tuple_numbers.assign(static_cast<size_t>(n), -1);
    memo.clear();
    const char* lastText = nullptr;
    int32_t lastNumber = -1;
    char buf[AttrValue::FormatBufferSize];
    for (int i = 0; i < n; ++i) {
        stopPoint(i);
        // A tuple without value takes part as "".
        const AttrValue* v = valueAt(i);
        const AttrValue& value = v ? *v : emptyValue();
        int32_t number;
        if (const char* text = value.stringValue()) {
            if (text == lastText) {
                number = lastNumber;
            } else {
                if (mode_ == WithinRange && !inRange(value)) continue;
                number = distinct.number(std::string_view(text));
                lastText = text;
                lastNumber = number;
            }
        } else {
            number = memo.find(value); // seen before, hence in range
            if (number < 0) {
                if (mode_ == WithinRange && !inRange(value)) continue;
                number = distinct.number(std::string_view(textOf(value, buf, sizeof buf)));
                memo.remember(value, number);
            }
        }
        tuple_numbers[static_cast<size_t>(i)] = number;
    }
    memo.clear();
    return runValueMapPass();
}

void CsmClusterAlgorithm_Str::dropTupleNumbers() {
    if (tuple_numbers.capacity() > 4096)
        std::vector<int32_t>().swap(tuple_numbers);
    else
        tuple_numbers.clear();
}

// As clusterDistinctValues and its value-map pass for one tuple: the value's
// text is the only one and labels the cluster.
bool CsmClusterAlgorithm_Str::distinctOfOne(const AttrValue& value, std::string_view* label) {
    distinct.clear();
    value_map_made = false;
    char buf[AttrValue::FormatBufferSize];
    distinct.number(std::string_view(textOf(value, buf, sizeof buf)));
    *label = distinct.text(0);
    return true;
}

const std::map<std::string, int32_t, std::less<>>& CsmClusterAlgorithm_Str::valueMap() const {
    if (!value_map_made) {
        value_map.clear();
        for (size_t n = 0; n < distinct.size(); ++n)
            value_map.emplace(std::string(distinct.text(n)), static_cast<int32_t>(n));
        value_map_made = true;
    }
    return value_map;
}
