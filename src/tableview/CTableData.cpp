#include "CTableData.h"

#include "CsmClusterAlgorithm_Attr.h"
#include "CsmSelection.h"
#include "StatusLog.h"
#include "TreeLevelIterator.h"
#include "TreeNode.h"
#include "wxGLGrid.h"

#include <algorithm>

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

CTableData::~CTableData() = default;

bool CTableData::IsEmptyCell(int, int) {
    return true;
}

const AttrValue* CTableData::GetAttrValuePtr(int row, int col) const {
    if (!m_selection || row < 0 || col < 0 || row >= static_cast<int>(m_rowTuples.size()) ||
        col >= static_cast<int>(m_columnIndex.size()))
        return nullptr;
    const int index = m_columnIndex[static_cast<size_t>(col)];
    if (index < 0) return nullptr;
    const AttrValue* values = m_selection->cachedRow(m_rowTuples[static_cast<size_t>(row)]);
    return values ? values + index : nullptr;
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
    m_rowTuples.clear();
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
// comes in between (the optimizing pass's progress dialog lets the window
// system paint while it runs).
void CTableData::pictureChanged() {
    if (wxGLGrid* grid = GetView()) grid->PictureChanged();
}

void CTableData::dropEntries() {
    m_sortLevels.clear();
    m_valueClusters.clear();
    m_codes.clear();
    m_codesTried.clear();
    m_pendingColumn = -1;
}

void CTableData::SetTreeData(TreeData* tree) {
    pictureChanged();
    if (m_tree) {
        Clear();
        m_tree = nullptr;
        m_selection = nullptr;
        dropEntries();
    }
    CsmSelection* source = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    if (!source) return;
    // A private copy of the tuples (and their order): sorting reorders this
    // copy only, never the selection the dropped tree shares with the
    // database or with other views.
    ::Ref<CsmSelection> copy(new CsmSelection(*source));
    copy->copyTuples(*source);
    m_tree = ::Ref<TreeData>(new TreeData(copy.get()));
    m_selection = copy.get();

    m_columnNames = m_selection->columnNames();
    m_columnIndex.clear();
    for (const std::string& name : m_columnNames)
        m_columnIndex.push_back(m_selection->columnIndex(name));
    const int n = m_selection->size();
    m_rowTuples.clear();
    m_rowTuples.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        m_rowTuples.push_back(m_selection->tupleAt(i));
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

void CTableData::ToggleSortColumn(int col, bool add, bool deferPass) {
    pictureChanged();
    if (!m_tree || col < 0 || col >= static_cast<int>(m_columnNames.size())) return;
    const std::string& column = m_columnNames[static_cast<size_t>(col)];
    const ColumnClusterEntry entry = GetSortEntry(col);
    const int order = entry.order == 0 ? 1 : entry.order == 1 ? 2 : entry.order == 2 ? 0 : 1;

    int depth = 0;
    if (add) {
        if (entry.level == -1) {
            m_tree->truncate(static_cast<int>(m_sortLevels.size()) + 1);
        } else {
            for (auto it = m_sortLevels.begin(); it != m_sortLevels.end();)
                it = it->second.level >= entry.level ? m_sortLevels.erase(it) : std::next(it);
            m_tree->truncate(entry.level);
        }
        for (const auto& kv : m_sortLevels)
            depth = std::max(depth, kv.second.level);
    } else {
        m_sortLevels.clear();
        m_tree->truncate(1);
    }

    // Sort each group of the remaining levels by the column; the rows stay
    // grouped by the outer levels.
    size_t pos = 0;
    bool rowsMoved = false;
    TreeLevelIterator groups(m_tree->getRoot(), depth);
    while (TreeNode* node = groups.next()) {
        CsmSelection* selection = node->selection();
        if (!selection) continue;
        selection->sortBy(column, order);
        const int n = selection->size();
        for (int i = 0; i < n && pos < m_rowTuples.size(); ++i) {
            const int tuple = selection->tupleAt(i);
            rowsMoved = rowsMoved || m_rowTuples[pos] != tuple;
            m_rowTuples[pos++] = tuple;
        }
    }

    if (order != 0) {
        ::Ref<CsmClusterAlgorithm_Attr> algorithm(new CsmClusterAlgorithm_Attr(0, 7, column));
        m_tree->applyAlgorithm(algorithm.get());
        ColumnClusterEntry sorted;
        sorted.level = static_cast<int>(m_sortLevels.size()) + 1;
        sorted.order = order;
        sorted.cushions = std::make_shared<CushionTree>();
        sorted.cushions->BuildFromNodes(m_tree->getRoot(), sorted.level, column);
        sorted.cushions->MergeTo(1);
        m_sortLevels[col] = sorted;
    }
    // The tuple nodes are made only for a tree handed to another view (see
    // TableFrame::GetDragData): the grid draws from m_rowTuples, and a node per
    // tuple would cost far more than the rows themselves.
    if (!deferPass) {
        runOptimizeAgain(!rowsMoved);
        return;
    }
    // The sorted rows are shown first; the pass follows column by column.
    pictureChanged();
    if (rowsMoved) m_valueClusters.clear();
    for (const auto& kv : m_sortLevels) // a sorted column is drawn from its sort tree
        m_valueClusters.erase(kv.first);
    m_pendingColumn = -1;
    if (!m_optimizeWanted) {
        m_valueClusters.clear();
        return;
    }
    m_pendingColumn = 0;
}

void CTableData::runOptimizeAgain(bool rowsInPlace) {
    pictureChanged();
    m_pendingColumn = -1; // the pass below does every column
    // A value clustering depends on the rows' order only (the values and the
    // tuples do not change here): while no row moved, it still holds.
    if (!rowsInPlace) m_valueClusters.clear();
    if (!m_optimizeWanted || !m_selection) {
        m_valueClusters.clear();
        return;
    }
    optimizeColumns();
}

bool CTableData::OptimizeNextColumn() {
    if (m_pendingColumn < 0) return false;
    const int count = static_cast<int>(m_columnNames.size());
    if (!m_optimizeWanted || !m_selection) m_pendingColumn = count;
    // Columns with nothing to do (sorted, or still clustered for this order)
    // cost no call of their own.
    while (m_pendingColumn < count &&
           (m_sortLevels.count(m_pendingColumn) || m_valueClusters.count(m_pendingColumn)))
        ++m_pendingColumn;
    if (m_pendingColumn < count) {
        const int c = m_pendingColumn++;
        statusLog("Optimizing column %d of %d...", c, count);
        clusterColumn(c);
        pictureChanged();
    }
    while (m_pendingColumn < count &&
           (m_sortLevels.count(m_pendingColumn) || m_valueClusters.count(m_pendingColumn)))
        ++m_pendingColumn;
    if (m_pendingColumn < count) return true;
    m_pendingColumn = -1;
    statusLog("%s", "");
    pictureChanged();
    return false;
}

void CTableData::SetOptimized(bool on) {
    pictureChanged();
    if (on == m_optimizeWanted) return;
    m_optimizeWanted = on;
    m_valueClusters.clear();
    m_pendingColumn = -1;
    if (!on || !m_selection) return;
    optimizeColumns();
}

void CTableData::optimizeColumns() {
    // The progress dialog lets paints through while the pass runs.
    pictureChanged();
    const int count = static_cast<int>(m_columnNames.size());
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
        clusterColumn(c);
    }
    if (m_progress) m_progress->report(count, count);
    statusLog("%s", "");
    pictureChanged();
}

void CTableData::clusterColumn(int c) {
    if (m_sortLevels.count(c) || m_valueClusters.count(c)) return; // none, or made for this order
    const size_t k = static_cast<size_t>(c);
    if (m_codes.size() != m_columnNames.size()) {
        m_codes.assign(m_columnNames.size(), ColumnCodes());
        m_codesTried.assign(m_columnNames.size(), 0);
    }
    if (!m_codesTried[k]) {
        m_codesTried[k] = 1;
        m_codes[k].Build(m_selection, m_rowTuples, m_columnNames[k]);
    }
    ColumnClusterEntry entry;
    entry.level = 0;
    entry.order = 0;
    entry.cushions = std::make_shared<CushionTree>();
    if (m_codes[k].IsValid())
        entry.cushions->BuildFromCodes(m_codes[k], m_rowTuples);
    else
        entry.cushions->BuildFromRows(m_selection, m_rowTuples, m_columnNames[k]);
    entry.cushions->MergeTo(1);
    m_valueClusters[c] = entry;
}

size_t CTableData::memoryBytes() const {
    size_t bytes = m_rowTuples.capacity() * sizeof(int);
    for (const std::string& name : m_columnNames)
        bytes += sizeof(std::string) + name.capacity();
    if (m_tree) bytes += nodeBytes(m_tree->getRoot());
    for (const auto& kv : m_sortLevels)
        if (kv.second.cushions) bytes += sizeof(CushionTree) + kv.second.cushions->memoryBytes();
    for (const auto& kv : m_valueClusters)
        if (kv.second.cushions) bytes += sizeof(CushionTree) + kv.second.cushions->memoryBytes();
    for (const ColumnCodes& codes : m_codes)
        bytes += sizeof(ColumnCodes) + codes.memoryBytes();
    return bytes;
}
