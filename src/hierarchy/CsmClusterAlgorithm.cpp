#include "CsmClusterAlgorithm.h"

#include <algorithm>
#include <utility>

CsmClusterAlgorithm::CsmClusterAlgorithm(int mode, int method, const std::string& attribute)
    : CsmAlgorithm(attribute), mode_(mode), method_(method) {}

CsmClusterAlgorithm::~CsmClusterAlgorithm() = default;

void CsmClusterAlgorithm::resetRun() {
    clusters.clear();
    pending_ = false;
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
    addCluster(RestClusterId);
    int result = computeClusters();
    flushClusters();
    if (!clusters.empty() && cluster_ids[0] == RestClusterId && !clusters[0].taken &&
        clusters[0].selection->size() == 0) {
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
    const std::string* label = nullptr;
    if (!distinctOfOne(*value, &label)) return false;
    Cluster c;
    c.selection = new CsmSelection(*input_);
    c.selection->add(rowid);
    if (label) c.selection->setLabel(*label);
    clusters.push_back(std::move(c));
    cluster_ids.push_back(next_id++);
    return true;
}

bool CsmClusterAlgorithm::distinctOfOne(const AttrValue&, const std::string**) {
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
    Cluster& c = clusters[static_cast<size_t>(index)];
    id = cluster_ids[static_cast<size_t>(index)];
    c.taken = true;
    return std::move(c.selection);
}

CsmSelection* CsmClusterAlgorithm::cluster(int index) const {
    if (index < 0 || index >= static_cast<int>(clusters.size())) return nullptr;
    const_cast<CsmClusterAlgorithm*>(this)->flushClusters();
    return clusters[static_cast<size_t>(index)].selection.get();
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
    Cluster c;
    c.selection = new CsmSelection(*input_);
    clusters.push_back(std::move(c));
    if (id == 0) id = next_id++;
    cluster_ids.push_back(id);
}

void CsmClusterAlgorithm::addClusters(int count) {
    for (int i = 0; i < count; ++i)
        addCluster(0);
}

void CsmClusterAlgorithm::addToCluster(int rowid, int index) {
    if (index < 0 || index >= static_cast<int>(clusters.size())) return;
    Cluster& c = clusters[static_cast<size_t>(index)];
    if (c.selection) {
        c.pending.push_back(rowid);
        pending_ = true;
    }
}

void CsmClusterAlgorithm::setClusterLabel(int index, const std::string& label) {
    if (index < 0 || index >= static_cast<int>(clusters.size())) return;
    if (CsmSelection* s = clusters[static_cast<size_t>(index)].selection.get()) s->setLabel(label);
}

// Tuples are gathered per cluster and handed to the selections in bulk: adding
// them one by one would insert into a sorted vector, quadratic for the large
// clusters of a sorted input.
void CsmClusterAlgorithm::flushClusters() {
    if (!pending_) return;
    pending_ = false;
    for (Cluster& c : clusters) {
        if (c.pending.empty() || !c.selection) continue;
        std::vector<int> ids;
        if (c.selection->size() == 0) {
            ids.swap(c.pending);
        } else {
            ids = c.selection->ids();
            ids.insert(ids.end(), c.pending.begin(), c.pending.end());
            c.pending.clear();
        }
        if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        c.selection->setIds(std::move(ids));
        c.pending.shrink_to_fit();
    }
}

CsmClusterAlgorithm::ReadOutcome CsmClusterAlgorithm::readValues() {
    if (read_state >= 0) return static_cast<ReadOutcome>(read_state);
    values_.clear();
    ReadOutcome outcome = ReadError;
    if (input_) {
        int status = 0;
        if (input_->columnValues(attribute_, values_, &status)) {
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
