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
        memo.clear();
        return 1;
    }
    const int count = static_cast<int>(value_map.size());
    addClusters(count);
    if (readValues() == ReadError) {
        memo.clear();
        return 1;
    }
    std::vector<const std::string*> texts(static_cast<size_t>(count));
    for (const auto& entry : value_map)
        texts[static_cast<size_t>(entry.second)] = &entry.first;
    std::vector<bool> labelled(static_cast<size_t>(count), false);
    // The memo may hold what the distinct-value pass just numbered.
    char buf[AttrValue::FormatBufferSize];
    for (int i = 0, n = inputSize(); i < n; ++i) {
        const AttrValue* v = valueAt(i);
        int index = 0;
        if (v) {
            int32_t number = memoizedNumber(memo, *v, [&](const AttrValue& x) {
                auto it = value_map.find(std::string_view(textOf(x, buf, sizeof buf)));
                return it == value_map.end() ? -1 : it->second;
            });
            if (number >= 0) {
                index = number + 1;
                if (!labelled[static_cast<size_t>(number)]) {
                    labelled[static_cast<size_t>(number)] = true;
                    setClusterLabel(index, *texts[static_cast<size_t>(number)]);
                }
            }
        }
        addToCluster(rowidAt(i), index);
    }
    memo.clear();
    return 0;
}

int CsmClusterAlgorithm_Str::clusterDistinctValues() {
    if (mode_ == MapPass) return 1;
    value_map.clear();
    if (readValues() == ReadError) return 1;
    int32_t next = 0;
    char buf[AttrValue::FormatBufferSize];
    // A tuple without value takes part as "".
    numberDistinctValues(
        memo, [this](const AttrValue& v) { return inRange(v); },
        [&](const AttrValue& value) {
            std::string_view text(textOf(value, buf, sizeof buf));
            auto it = value_map.lower_bound(text);
            if (it == value_map.end() || it->first != text)
                it = value_map.emplace_hint(it, std::string(text), next++);
            return it->second;
        });
    return runValueMapPass();
}

// As clusterDistinctValues and its value-map pass for one tuple: the value's
// text is the only entry and labels the cluster.
bool CsmClusterAlgorithm_Str::distinctOfOne(const AttrValue& value, const std::string** label) {
    value_map.clear();
    char buf[AttrValue::FormatBufferSize];
    *label = &value_map.emplace(std::string(textOf(value, buf, sizeof buf)), 0).first->first;
    return true;
}
