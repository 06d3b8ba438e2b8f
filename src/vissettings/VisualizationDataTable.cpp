#include "VisualizationDataTable.h"

#include "ClusterAlgorithmStack.h"
#include "NodeRenderer.h"
#include "RendererMap.h"
#include "TreemapView.h"

#include <algorithm>

namespace {

const char* const columnLabels[VisualizationDataTable::COLUMN_COUNT] = {
    "Clustering method", "Condition", "Layout", "Renderers", "Summary", "Enabled"};

} // namespace

VisualizationDataTable::VisualizationDataTable(VisualizationTable* dialog) : m_dialog(dialog) {}

VisualizationDataTable::~VisualizationDataTable() = default;

void VisualizationDataTable::setView(TreemapView* view, ClusterAlgorithmStack* scenario) {
    m_view = view;
    m_clusterScenario = scenario;
}

TreemapView* VisualizationDataTable::getView() const {
    return m_view && TreemapView::registry().count(m_view) ? m_view : nullptr;
}

int VisualizationDataTable::levelCount() const {
    return m_clusterScenario ? m_clusterScenario->algorithmCount() : 0;
}

bool VisualizationDataTable::rowExists(int row, int col) const {
    if (!m_clusterScenario || row < 0 || col < 0 || col >= COLUMN_COUNT) return false;
    const int n = levelCount();
    return col <= COL_CONDITION ? row < n : row < n + 1;
}

std::vector<::Ref<NodeRenderer>> VisualizationDataTable::renderersOfRow(int row) const {
    std::vector<::Ref<NodeRenderer>> out;
    TreemapView* view = getView();
    RendererMap* map = view ? view->getRendererMap() : nullptr;
    if (!map || !rowExists(row, COL_RENDERERS)) return out;
    if (row < levelCount()) {
        const auto& levels = map->getLevelRenderers();
        auto it = levels.find(row);
        if (it != levels.end())
            for (const auto& entry : it->second.entries())
                out.push_back(entry.renderer);
    } else {
        for (const auto& entry : map->getAttrRenderers())
            out.push_back(entry.renderer);
    }
    return out;
}

int VisualizationDataTable::GetNumberRows() {
    return std::max(MIN_ROWS, levelCount() + 1);
}

int VisualizationDataTable::GetNumberCols() {
    return COLUMN_COUNT;
}

wxString VisualizationDataTable::GetValue(int row, int col) {
    if (!rowExists(row, col)) return wxString();
    switch (col) {
    case COL_CLUSTERING:
        return wxString::FromUTF8(m_clusterScenario->algorithm(row)->description());
    case COL_CONDITION:
        return "condition";
    case COL_LAYOUT:
        return "...";
    case COL_RENDERERS: {
        wxString names;
        for (const auto& renderer : renderersOfRow(row)) {
            if (!names.empty()) names += ", ";
            names += wxString::FromUTF8(renderer->GetName());
        }
        return names;
    }
    case COL_SUMMARY:
        return "summary";
    default:
        return "1";
    }
}

void VisualizationDataTable::SetValue(int, int, const wxString&) {}

wxString VisualizationDataTable::GetTypeName(int, int col) {
    if (col == COL_RENDERERS || col == COL_ENABLED) return wxGRID_VALUE_BOOL;
    return wxString::Format("%s:80", wxGRID_VALUE_STRING);
}

bool VisualizationDataTable::CanGetValueAs(int, int col, const wxString& typeName) {
    if (typeName == wxGRID_VALUE_STRING) return true;
    if (col == COL_ENABLED) return typeName == wxGRID_VALUE_BOOL;
    if (col == COL_LAYOUT) return typeName == wxGRID_VALUE_NUMBER;
    return false;
}

bool VisualizationDataTable::CanSetValueAs(int, int col, const wxString& typeName) {
    return typeName == wxGRID_VALUE_STRING || (col == COL_ENABLED && typeName == wxGRID_VALUE_BOOL);
}

long VisualizationDataTable::GetValueAsLong(int row, int col) {
    return col == COL_LAYOUT && rowExists(row, col) ? 0 : -1;
}

bool VisualizationDataTable::GetValueAsBool(int row, int col) {
    return col == COL_ENABLED && rowExists(row, col);
}

void VisualizationDataTable::SetValueAsBool(int, int, bool) {}

void VisualizationDataTable::SetValueAsLong(int, int, long) {}

wxString VisualizationDataTable::GetRowLabelValue(int row) {
    if (!m_clusterScenario || row < 0 || row > levelCount()) return wxString();
    return wxString::Format("%d", row);
}

wxString VisualizationDataTable::GetColLabelValue(int col) {
    return col >= 0 && col < COLUMN_COUNT ? wxString(columnLabels[col]) : wxString();
}
