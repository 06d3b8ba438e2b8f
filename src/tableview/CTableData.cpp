#include "CTableData.h"

#include "CsmSelection.h"
#include "LargeBlock.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TableJobs.h"
#include "TreeNode.h"
#include "wxGLGrid.h"

#include <algorithm>
#include <thread>

namespace {

// Nodes and one-tuple selections below a node (the sort levels' groups).
size_t nodeBytes(const TreeNode* node) {
    if (!node) return 0;
    size_t bytes = sizeof(TreeNode) + 16; // the node and its counted handle
    if (node->selection()) bytes += sizeof(CsmSelection) + node->selection()->memoryBytes();
    for (int i = 0; i < node->childCount(); ++i)
        bytes += nodeBytes(node->child(i));
    return bytes;
}

} // namespace

namespace {

const std::shared_ptr<const std::vector<int>>& noRows() {
    static const std::shared_ptr<const std::vector<int>> none =
        std::make_shared<const std::vector<int>>();
    return none;
}

} // namespace

CTableData::CTableData() : m_order(noRows()) {}

CTableData::~CTableData() {
    stopWork();
}

bool CTableData::IsEmptyCell(int, int) {
    return true;
}

const AttrValue* CTableData::GetAttrValuePtr(int row, int col) const {
    if (!m_selection || row < 0 || col < 0 || row >= static_cast<int>(m_order->size()) ||
        col >= static_cast<int>(m_columnIndex.size()))
        return nullptr;
    const int index = m_columnIndex[static_cast<size_t>(col)];
    if (index < 0) return nullptr;
    // One value, not the whole row: a column loaded for every row answers
    // from its array, and a fitted view of millions of rows never makes a
    // row store of its own beside the loaded columns.
    int status = 0;
    const AttrValue* value =
        m_selection->cachedValue((*m_order)[static_cast<size_t>(row)], index, &status);
    return status == ReadOk ? value : nullptr;
}

void CTableData::LoadColumns() {
    if (!m_table || !m_selection || m_selection->size() < LoadColumnsFrom) return;
    std::vector<int> columns;
    for (int index : m_columnIndex)
        if (index >= 0) columns.push_back(index);
    m_table->cache().loadColumns(columns);
}

AttrValue CTableData::GetAttrValue(int row, int col) const {
    const AttrValue* value = GetAttrValuePtr(row, col);
    return value ? *value : AttrValue();
}

std::string CTableData::GetValue(int row, int col) {
    const AttrValue* value = GetAttrValuePtr(row, col);
    return value && !value->isEmpty() ? value->format() : std::string();
}

void CTableData::SetValue(int, int, const std::string&) {}

std::string CTableData::GetColLabelValue(int col) {
    if (col < 0 || col >= static_cast<int>(m_columnNames.size())) return std::string();
    return m_columnNames[static_cast<size_t>(col)];
}

void CTableData::Clear() {
    pictureChanged();
    m_order = noRows();
    m_columnNames.clear();
    m_columnIndex.clear();
    if (m_numRows > 0) DeleteRows(0, static_cast<size_t>(m_numRows));
    if (m_numCols > 0) DeleteCols(0, static_cast<size_t>(m_numCols));
    // Without a grid the messages are not sent, but the shape is gone anyway.
    m_numRows = 0;
    m_numCols = 0;
}

bool CTableData::InsertRows(size_t pos, size_t numRows) {
    if (!GetView()) return false;
    m_numRows += static_cast<int>(numRows);
    return SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_ROWS_INSERTED,
                                           static_cast<int>(pos), static_cast<int>(numRows)));
}

bool CTableData::AppendRows(size_t numRows) {
    if (!GetView()) return false;
    m_numRows += static_cast<int>(numRows);
    return SendToView(
        wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(numRows)));
}

bool CTableData::DeleteRows(size_t, size_t numRows) {
    if (!GetView()) return false;
    numRows = std::min(numRows, static_cast<size_t>(m_numRows));
    m_numRows -= static_cast<int>(numRows);
    return SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_ROWS_DELETED, 0,
                                           static_cast<int>(numRows)));
}

bool CTableData::InsertCols(size_t pos, size_t numCols) {
    if (!GetView()) return false;
    m_numCols += static_cast<int>(numCols);
    return SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_COLS_INSERTED,
                                           static_cast<int>(pos), static_cast<int>(numCols)));
}

bool CTableData::AppendCols(size_t numCols) {
    if (!GetView()) return false;
    m_numCols += static_cast<int>(numCols);
    return SendToView(
        wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(numCols)));
}

bool CTableData::DeleteCols(size_t, size_t numCols) {
    if (!GetView()) return false;
    numCols = std::min(numCols, static_cast<size_t>(m_numCols));
    m_numCols -= static_cast<int>(numCols);
    return SendToView(wxGLGridTableMessage(this, wxGLGRIDTABLE_NOTIFY_COLS_DELETED, 0,
                                           static_cast<int>(numCols)));
}

// The grid's cell window keeps its last picture; every change of the rows,
// their order or the clusters must make it draw anew, even when a paint
// comes in between (the window keeps painting while work runs).
void CTableData::pictureChanged() {
    if (wxGLGrid* grid = GetView()) grid->PictureChanged();
}

void CTableData::dropEntries() {
    m_sortLevels.clear();
    m_valueClusters.clear();
    m_codes.clear();
    m_passPending = false;
}

void CTableData::SetTreeData(TreeData* tree) {
    stopWork();
    pictureChanged();
    if (m_tree) {
        Clear();
        m_tree = nullptr;
        m_selection = nullptr;
        m_table = nullptr;
        dropEntries();
    }
    CsmSelection* source = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    if (!source) return;
    // A private copy of the tuples (and their order): sorting reorders this
    // copy only, never the selection the dropped tree shares with the
    // database or with other views.
    ::Ref<CsmSelection> copy(new CsmSelection(*source));
    const int n = source->size();
    // Ten million rows make two arrays of 40 MB here (the tuples and their
    // order): filled into buffers offered as huge pages, they cost a few
    // page faults instead of ten thousand each.
    auto bigCopy = [](const int* from, size_t count) {
        std::vector<int> to;
        to.reserve(count);
        adviseHugePages(to.data(), count * sizeof(int));
        to.assign(from, from + count);
        return to;
    };
    const bool ownOrder = !source->order().empty();
    if (ownOrder)
        copy->copyTuples(*source);
    else // ascending rowids: the same tuples, in a buffer of its own
        copy->setIds(bigCopy(source->ids().data(), source->ids().size()));
    m_tree = ::Ref<TreeData>(new TreeData(copy.get()));
    m_selection = copy.get();
    SqlDatabase* db = m_selection->database();
    m_table = db ? db->tableHandle(m_selection->tableName()) : nullptr;

    m_columnNames = m_selection->columnNames();
    m_columnIndex.clear();
    for (const std::string& name : m_columnNames)
        m_columnIndex.push_back(m_selection->columnIndex(name));
    m_order = std::make_shared<const std::vector<int>>(
        ownOrder ? bigCopy(m_selection->order().data(), m_selection->order().size())
                 : bigCopy(m_selection->ids().data(), m_selection->ids().size()));
    if (n > 0) AppendRows(static_cast<size_t>(n));
    if (!m_columnNames.empty()) AppendCols(m_columnNames.size());
    if (!GetView()) { // keep the shape for a table used without a grid
        m_numRows = n;
        m_numCols = static_cast<int>(m_columnNames.size());
    }
    runOptimizeAgain();
}

ColumnClusterEntry CTableData::GetSortEntry(int col) const {
    auto it = m_sortLevels.find(col);
    return it == m_sortLevels.end() ? ColumnClusterEntry() : it->second;
}

ColumnClusterEntry CTableData::GetClusterEntry(int col) const {
    auto it = m_sortLevels.find(col);
    if (it != m_sortLevels.end()) return it->second;
    auto vt = m_valueClusters.find(col);
    return vt == m_valueClusters.end() ? ColumnClusterEntry() : vt->second;
}

std::unique_ptr<TableSortJob>
CTableData::makeSortJob(int col, bool add, std::map<int, ColumnClusterEntry>& keptLevels) {
    if (!m_tree || !m_selection || col < 0 || col >= static_cast<int>(m_columnNames.size()))
        return nullptr;
    const ColumnClusterEntry entry = GetSortEntry(col);
    const int order = entry.order == 0 ? 1 : entry.order == 1 ? 2 : entry.order == 2 ? 0 : 1;
    keptLevels.clear();
    if (add)
        for (const auto& kv : m_sortLevels)
            if (entry.level == -1 || kv.second.level < entry.level) keptLevels.insert(kv);
    std::vector<std::pair<int, int>> byLevel; // (level, column)
    for (const auto& kv : keptLevels)
        byLevel.emplace_back(kv.second.level, kv.first);
    std::sort(byLevel.begin(), byLevel.end());

    auto job = std::make_unique<TableSortJob>();
    job->rows = ::Ref<CsmSelection>(new CsmSelection(*m_selection));
    job->rows->copyTuples(*m_selection);
    for (const auto& lc : byLevel) {
        const ColumnClusterEntry& kept = keptLevels[lc.second];
        job->levels.emplace_back(m_columnNames[static_cast<size_t>(lc.second)], kept.order);
    }
    job->levels.emplace_back(m_columnNames[static_cast<size_t>(col)], order);
    job->oldOrder = m_order;
    return job;
}

void CTableData::installSort(TableSortJob& job, std::map<int, ColumnClusterEntry> keptLevels) {
    pictureChanged();
    m_tree = job.tree;
    m_selection = m_tree && m_tree->getRoot() ? m_tree->getRoot()->selection() : nullptr;
    m_order = job.order ? std::shared_ptr<const std::vector<int>>(job.order) : noRows();
    m_sortLevels = std::move(keptLevels);
    if (job.cushions) {
        // The clicked column's index: the last level's name.
        const std::string& column = job.levels.back().first;
        const int col = static_cast<int>(
            std::find(m_columnNames.begin(), m_columnNames.end(), column) - m_columnNames.begin());
        ColumnClusterEntry sorted;
        sorted.level = static_cast<int>(m_sortLevels.size()) + 1;
        sorted.order = job.levels.back().second;
        sorted.cushions = job.cushions;
        m_sortLevels[col] = sorted;
    }
    // The tuple nodes are made only for a tree handed to another view (see
    // TableFrame::GetDragData): the grid draws from the row order, and a node
    // per tuple would cost far more than the rows themselves.
    runOptimizeAgain(!job.rowsMoved);
}

void CTableData::ToggleSortColumn(int col, bool add) {
    pictureChanged();
    if (m_background) {
        if (!m_tree || col < 0 || col >= static_cast<int>(m_columnNames.size())) return;
        if (IsWorking()) {
            // A sort is short: the click waits for it. A pass is dropped, as
            // the new order outdates it.
            m_clicks.emplace_back(col, add);
            if (!m_workIsSort) m_work->cancel();
            return;
        }
        startSort(col, add);
        return;
    }
    std::map<int, ColumnClusterEntry> kept;
    std::unique_ptr<TableSortJob> job = makeSortJob(col, add, kept);
    if (!job) return;
    job->Run(nullptr);
    installSort(*job, std::move(kept));
}

void CTableData::runOptimizeAgain(bool rowsInPlace) {
    pictureChanged();
    // A value clustering depends on the rows' order only (the values and the
    // tuples do not change here): while no row moved, it still holds.
    if (!rowsInPlace) m_valueClusters.clear();
    for (const auto& kv : m_sortLevels) // a sorted column is drawn from its sort tree
        m_valueClusters.erase(kv.first);
    m_passPending = false;
    if (!m_optimizeWanted || !m_selection) {
        m_valueClusters.clear();
        return;
    }
    if (m_background) {
        m_passPending = true;
        return;
    }
    optimizeColumns();
}

void CTableData::SetOptimized(bool on) {
    pictureChanged();
    if (on == m_optimizeWanted) return;
    if (m_work && m_work->running() && !m_workIsSort) stopWork();
    m_optimizeWanted = on;
    m_valueClusters.clear();
    m_passPending = false;
    if (!on || !m_selection) return;
    if (m_background) {
        m_passPending = true;
        if (!IsWorking()) StartPendingPass();
        return;
    }
    optimizeColumns();
}

std::unique_ptr<TablePassJob> CTableData::makePassJob() {
    auto job = std::make_unique<TablePassJob>();
    for (int c = 0; c < static_cast<int>(m_columnNames.size()); ++c)
        if (!m_sortLevels.count(c) && !m_valueClusters.count(c)) job->columns.push_back(c);
    if (job->columns.empty()) return nullptr;
    job->order = m_order;
    job->names = m_columnNames;
    m_codes.resize(m_columnNames.size());
    job->codes = m_codes;
    // The selection is read where it is: it never changes once made (a sort
    // makes a new one), and while the pass reads it the table is busy, so
    // nothing that could hand it on (a drag) runs. A copy would cost a
    // moment on this thread and the tuples' memory again at ten million rows.
    if (job->NeedsRows()) job->rows = ::Ref<CsmSelection>(m_selection);
    return job;
}

void CTableData::installPass(TablePassJob& job, bool completed) {
    // Codes do not depend on the order: those made are kept even when the
    // pass stopped.
    if (job.codes.size() == m_codes.size()) m_codes = job.codes;
    if (!completed) return;
    pictureChanged();
    for (size_t i = 0; i < job.columns.size(); ++i) {
        if (!job.trees[i]) continue;
        ColumnClusterEntry entry;
        entry.level = 0;
        entry.order = 0;
        entry.cushions = job.trees[i];
        m_valueClusters[job.columns[i]] = entry;
    }
}

void CTableData::optimizeColumns() {
    pictureChanged();
    const int count = static_cast<int>(m_columnNames.size());
    m_codes.resize(m_columnNames.size());
    for (int c = 0; c < count; ++c) {
        statusLog("Optimizing column %d of %d...", c, count);
        if (m_progress && !m_progress->report(c, count)) {
            // Cancelled: this column and the ones after it keep no entry.
            m_valueClusters.erase(m_valueClusters.lower_bound(c), m_valueClusters.end());
            break;
        }
        // A sorted column is drawn from its sort tree, never from a value
        // clustering: a million-row tree nobody would see is not built.
        if (m_sortLevels.count(c)) {
            m_valueClusters.erase(c);
            continue;
        }
        if (m_valueClusters.count(c)) continue; // made for this order
        TablePassJob job;
        job.order = m_order;
        job.names = m_columnNames;
        job.columns = {c};
        job.codes = m_codes;
        job.rows = m_selection; // this thread reads the rows anyway
        job.Run(nullptr);
        installPass(job, true);
    }
    if (m_progress) m_progress->report(count, count);
    statusLog("%s", "");
    pictureChanged();
}

// ---- background work ----

void CTableData::SetBackground(bool on, std::function<void(WorkEvent)> listener) {
    if (!on) stopWork();
    m_background = on;
    m_listener = std::move(listener);
}

void CTableData::notify(WorkEvent event) {
    if (m_listener) m_listener(event);
}

const WorkProgress& CTableData::GetWorkProgress() const {
    static const WorkProgress none;
    return m_work ? m_work->progress() : none;
}

std::function<void(WorkProgress&)>& CTableData::WorkGate() {
    static std::function<void(WorkProgress&)> gate;
    return gate;
}

bool CTableData::IsTableBusy() const {
    return m_table && m_table->busy();
}

void CTableData::CancelWork() {
    m_clicks.clear();
    if (m_work) m_work->cancel();
}

void CTableData::stopWork() {
    m_clicks.clear();
    // The owner's end cancels the work and waits for its thread; its end is
    // then never installed.
    m_work.reset();
}

void CTableData::startSort(int col, bool add) {
    auto kept = std::make_shared<std::map<int, ColumnClusterEntry>>();
    std::shared_ptr<TableSortJob> job(makeSortJob(col, add, *kept).release());
    if (!job) return;
    // Busy from here: the GUI thread reads none of the table's rows until
    // the hold goes with the work.
    auto hold = std::make_shared<TableWork>(m_table);
    if (!m_work) m_work = std::make_unique<BackgroundWork>();
    const std::string step = "Sorting by " + job->levels.back().first + "...";
    m_workIsSort = true;
    m_passPending = false;
    m_work->start(
        [job, hold, step, gate = WorkGate()](WorkProgress& progress) {
            progress.setStep(step);
            if (gate) gate(progress);
            if (!hold->enter([&] { return progress.cancelled(); })) return;
            if (!job->Run(&progress)) progress.cancel();
        },
        [this, job, kept](bool completed) {
            if (completed) installSort(*job, std::move(*kept));
            notify(completed ? WorkEvent::SortInstalled : WorkEvent::WorkDropped);
            // Clicks made meanwhile apply in turn; the pass waits for the
            // last one.
            if (!m_clicks.empty()) {
                const std::pair<int, bool> click = m_clicks.front();
                m_clicks.pop_front();
                startSort(click.first, click.second);
            }
        });
    notify(WorkEvent::WorkStarted);
}

void CTableData::StartPendingPass() {
    if (!m_background || !m_passPending || IsWorking()) return;
    m_passPending = false;
    startPass();
}

void CTableData::startPass() {
    std::shared_ptr<TablePassJob> job(makePassJob().release());
    if (!job) {
        notify(WorkEvent::PassInstalled);
        return;
    }
    // Each merging thread holds its column's merge state (about 37 bytes a
    // row) besides the finished trees: a table of many millions of rows is
    // merged one column at a time, which takes longer but keeps its peak
    // memory down, as the pass runs in the background anyway.
    job->threads =
        m_order->size() >= OneMergeFrom
            ? 1
            : static_cast<int>(std::max(1u, std::min(2u, std::thread::hardware_concurrency())));
    // Only a pass that reads rows (codes still to make) holds the table; one
    // over coded columns leaves the rows drawable.
    std::shared_ptr<TableWork> hold;
    if (job->NeedsRows()) hold = std::make_shared<TableWork>(m_table);
    if (!m_work) m_work = std::make_unique<BackgroundWork>();
    m_workIsSort = false;
    const int count = static_cast<int>(m_columnNames.size());
    const int columns = static_cast<int>(job->columns.size());
    m_work->start(
        [job, hold, count, columns, gate = WorkGate()](WorkProgress& progress) {
            progress.setStep("Optimizing " + std::to_string(columns) + " of " +
                             std::to_string(count) + " columns...");
            if (gate) gate(progress);
            if (hold && !hold->enter([&] { return progress.cancelled(); })) return;
            if (!job->Run(&progress)) progress.cancel();
        },
        [this, job](bool completed) {
            installPass(*job, completed);
            notify(completed ? WorkEvent::PassInstalled : WorkEvent::WorkDropped);
            if (!m_clicks.empty()) { // a click cancelled the pass
                const std::pair<int, bool> click = m_clicks.front();
                m_clicks.pop_front();
                startSort(click.first, click.second);
            }
        });
    notify(WorkEvent::WorkStarted);
}

size_t CTableData::memoryBytes() const {
    size_t bytes = m_order->capacity() * sizeof(int);
    for (const std::string& name : m_columnNames)
        bytes += sizeof(std::string) + name.capacity();
    if (m_tree) bytes += nodeBytes(m_tree->getRoot());
    for (const auto& kv : m_sortLevels)
        if (kv.second.cushions) bytes += sizeof(CushionTree) + kv.second.cushions->memoryBytes();
    for (const auto& kv : m_valueClusters)
        if (kv.second.cushions) bytes += sizeof(CushionTree) + kv.second.cushions->memoryBytes();
    for (const std::shared_ptr<const ColumnCodes>& codes : m_codes)
        if (codes) bytes += sizeof(ColumnCodes) + codes->memoryBytes();
    return bytes;
}
