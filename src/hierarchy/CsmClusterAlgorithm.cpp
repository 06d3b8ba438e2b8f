#include "CsmClusterAlgorithm.h"

#include "LargeBlock.h"
#include "Progress.h"

#include <algorithm>
#include <utility>

CsmClusterAlgorithm::CsmClusterAlgorithm(int mode, int method, const std::string& attribute)
    : CsmAlgorithm(attribute), mode_(mode), method_(method) {}

CsmClusterAlgorithm::~CsmClusterAlgorithm() = default;

void CsmClusterAlgorithm::resetRun() {
    clusters.clear();
    pending.clear();
    cluster_ids.clear();
    next_id = FirstClusterId;
    values_.clear();
    read_state = -1;
}

int CsmClusterAlgorithm::run(CsmSelection* selection) {
    resetRun();
    input_ = selection;
    if (!input_) return 1;
    if (clusterOneTuple()) {
        input_ = nullptr;
        return 0;
    }
    if (stopRequested()) {
        input_ = nullptr;
        return 1;
    }
    addCluster(RestClusterId);
    // Every tuple goes to one cluster: a big input's list is made once, in
    // huge pages, instead of regrown and copied a dozen times.
    if (input_->size() >= 65536) {
        pending.reserve(static_cast<size_t>(input_->size()));
        adviseHugePages(pending.data(), pending.capacity() * sizeof(PendingTuple));
    }
    int result;
    try {
        result = computeClusters();
    } catch (const Stopped&) {
        // The work stops: no clusters at all (the caller drops the tree).
        resetRun();
        values_.shrink_to_fit();
        std::vector<PendingTuple>().swap(pending);
        input_ = nullptr;
        return 1;
    }
    flushClusters();
    if (!clusters.empty() && cluster_ids[0] == RestClusterId && clusters[0] &&
        clusters[0]->size() == 0) {
        clusters.erase(clusters.begin());
        cluster_ids.erase(cluster_ids.begin());
    }
    // The values point into the table's cache and the selection is the
    // caller's: keep neither beyond the run.
    values_.clear();
    values_.shrink_to_fit();
    read_state = -1;
    input_ = nullptr;
    return result;
}

// The same clusters as the general way for one tuple with a value: no rest
// cluster (it would stay empty), one cluster numbered 2 holding the tuple.
// A tuple without value, other modes and methods, and unreadable columns take
// the general way.
bool CsmClusterAlgorithm::clusterOneTuple() {
    if (input_->size() != 1 || mode_ != AllValues || method_ != DistinctValues) return false;
    const int column = input_->columnIndex(attribute_);
    if (column < 0) return false;
    const int rowid = input_->tupleAt(0);
    int status = 0;
    const AttrValue* value = input_->cachedValue(rowid, column, &status);
    if (!value || value->isEmpty()) return false;
    std::string_view label;
    if (!distinctOfOne(*value, &label)) return false;
    Ref<CsmSelection> c(new CsmSelection(*input_));
    c->add(rowid);
    if (!label.empty()) c->setLabel(label);
    clusters.push_back(std::move(c));
    cluster_ids.push_back(next_id++);
    return true;
}

bool CsmClusterAlgorithm::distinctOfOne(const AttrValue&, std::string_view*) {
    return false;
}

int CsmClusterAlgorithm::getClusterCount() {
    return static_cast<int>(clusters.size());
}

Ref<CsmSelection> CsmClusterAlgorithm::takeCluster(int index, int& id) {
    if (index < 0 || index >= getClusterCount()) {
        id = 0;
        return Ref<CsmSelection>();
    }
    flushClusters();
    id = cluster_ids[static_cast<size_t>(index)];
    return std::move(clusters[static_cast<size_t>(index)]);
}

CsmSelection* CsmClusterAlgorithm::cluster(int index) const {
    if (index < 0 || index >= static_cast<int>(clusters.size())) return nullptr;
    const_cast<CsmClusterAlgorithm*>(this)->flushClusters();
    return clusters[static_cast<size_t>(index)].get();
}

int32_t CsmClusterAlgorithm::clusterId(int index) const {
    if (index < 0 || index >= static_cast<int>(cluster_ids.size())) return 0;
    return cluster_ids[static_cast<size_t>(index)];
}

int CsmClusterAlgorithm::computeClusters() {
    switch (method_) {
    case Intervals:
        return clusterIntervals();
    case Steps:
        return clusterSteps();
    case SplitPoints:
        return clusterSplitPoints();
    case ValueMap:
        return clusterByValueMap();
    case DistinctValues:
        return clusterDistinctValues();
    default:
        return 1;
    }
}

int CsmClusterAlgorithm::clusterIntervals() {
    return 0;
}
int CsmClusterAlgorithm::clusterSteps() {
    return 0;
}
int CsmClusterAlgorithm::clusterSplitPoints() {
    return 0;
}
int CsmClusterAlgorithm::clusterByValueMap() {
    return 0;
}
int CsmClusterAlgorithm::clusterDistinctValues() {
    return 0;
}

void CsmClusterAlgorithm::addCluster(int id) {
    if (!input_) return;
    clusters.push_back(Ref<CsmSelection>(new CsmSelection(*input_)));
    if (id == 0) id = next_id++;
    cluster_ids.push_back(id);
}

void CsmClusterAlgorithm::addClusters(int count) {
    for (int i = 0; i < count; ++i)
        addCluster(0);
}

void CsmClusterAlgorithm::addToCluster(int rowid, int index) {
    if (index < 0 || index >= static_cast<int>(clusters.size())) return;
    if (clusters[static_cast<size_t>(index)]) {
        stopPoint(static_cast<int>(pending.size()));
        pending.push_back(PendingTuple{index, rowid});
    }
}

void CsmClusterAlgorithm::stopIfRequested() {
    if (stopRequested()) throw Stopped();
}

void CsmClusterAlgorithm::setClusterLabel(int index, std::string_view label) {
    if (index < 0 || index >= static_cast<int>(clusters.size())) return;
    if (CsmSelection* s = clusters[static_cast<size_t>(index)].get()) s->setLabel(label);
}

// Tuples are gathered and handed to the selections in bulk: adding them one
// by one would insert into a sorted vector, quadratic for the large clusters
// of a sorted input. One counting pass puts each cluster's tuples side by
// side, in the order they were added.
void CsmClusterAlgorithm::flushClusters() {
    if (pending.empty()) return;
    const size_t k = clusters.size();
    std::vector<uint32_t> start(k + 1, 0);
    for (const PendingTuple& p : pending)
        ++start[static_cast<size_t>(p.index) + 1];
    for (size_t c = 0; c < k; ++c)
        start[c + 1] += start[c];
    std::vector<int> rows(pending.size());
    {
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (const PendingTuple& p : pending)
            rows[next[static_cast<size_t>(p.index)]++] = p.rowid;
    }
    // A large clustering's list is given back rather than kept for the small
    // runs that usually follow.
    if (pending.capacity() > 4096)
        std::vector<PendingTuple>().swap(pending);
    else
        pending.clear();
    for (size_t c = 0; c < k; ++c) {
        const uint32_t from = start[c], to = start[c + 1];
        CsmSelection* s = clusters[c].get();
        if (from == to || !s) continue;
        if (s->size() == 0) {
            s->setIds(rows.data() + from, to - from);
        } else {
            std::vector<int> ids = s->ids();
            ids.insert(ids.end(), rows.begin() + from, rows.begin() + to);
            s->setIds(std::move(ids));
        }
    }
}

CsmClusterAlgorithm::ReadOutcome CsmClusterAlgorithm::readValues() {
    if (read_state >= 0) return static_cast<ReadOutcome>(read_state);
    values_.clear();
    ReadOutcome outcome = ReadError;
    if (input_) {
        int status = 0;
        const bool read = input_->columnValues(attribute_, values_, &status);
        stopIfRequested(); // a stopped read is no answer
        if (read) {
            outcome = ReadValues;
        } else if (status == ReadNoColumn) {
            values_.clear();
            outcome = ReadNoValues;
        }
    }
    // An empty selection has nothing to read, whatever the table.
    if (outcome == ReadError && input_ && input_->size() == 0 && input_->database())
        outcome = ReadNoValues;
    read_state = outcome;
    return outcome;
}

int CsmClusterAlgorithm::runValueMapPass() {
    int saved = mode_;
    mode_ = MapPass;
    method_ = ValueMap;
    int result = computeClusters();
    mode_ = saved;
    method_ = DistinctValues;
    return result;
}

const AttrValue& CsmClusterAlgorithm::emptyValue() {
    static const AttrValue empty;
    return empty;
}

bool CsmClusterAlgorithm::fillIntervalPoints(std::vector<float>& points, float low, float width,
                                             int n) {
    if (width == 0 && n >= 2) return false;
    points.clear();
    for (int i = 1; i < n; ++i)
        points.push_back(low + static_cast<float>(i) * width);
    return true;
}
