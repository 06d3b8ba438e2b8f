/*
 * Supplies the visualization settings grid with its cells, computing them on each call from the
 * cluster scenario and the view given to setView. rowExists decides which cells have values, and
 * GetValue, the typed getters and the row labels check it or its bounds first, so rows past the
 * scenario's levels stay empty. Every setter discards its input.
 */
#include "VisualizationDataTable.h"

#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm.h"
#include "CsmSortAlgorithm.h"
#include "NodeRenderer.h"
#include "RendererMap.h"
#include "TreemapView.h"

#include <algorithm>

namespace {

// Indexed by the column enum, so its order must follow COL_CLUSTERING through COL_ENABLED.
const char* const columnLabels[VisualizationDataTable::COLUMN_COUNT] = {
    "Clustering method", "Condition", "Layout", "Renderers", "Summary", "Enabled"};

// Words for the cluster method in the first column; any value not listed gives "no method".
const char* methodName(int method) {
    switch (method) {
    case Intervals:
        return "intervals";
    case Steps:
        return "steps";
    case SplitPoints:
        return "split points";
    case ValueMap:
        return "value map";
    case DistinctValues:
        return "distinct values";
    default:
        return "no method";
    }
}

} // namespace

std::string describeAlgorithm(const CsmAlgorithm* algorithm) {
    if (!algorithm) return std::string();
    std::string what;
    // The sort test comes first; an algorithm of neither kind falls back to its attribute alone.
    if (auto* sort = dynamic_cast<const CsmSortAlgorithm*>(algorithm)) {
        std::string keys;
        for (const std::string& key : sort->columnsRead())
            keys += (keys.empty() ? "" : ", ") + key;
        what = "sorted by " + keys;
    } else if (auto* cluster = dynamic_cast<const CsmClusterAlgorithm*>(algorithm)) {
        what = cluster->attribute() + ": " + methodName(cluster->method());
        if (cluster->mode() == WithinRange) what += " within a range";
    } else {
        what = algorithm->attribute();
    }
    // The catalogue's generic description tells nothing; a specific one is
    // kept in front of what the algorithm does.
    const std::string& description = algorithm->description();
    // An empty description is treated like the generic one: only the algorithm's own part is
    // shown.
    if (description.empty() || description == "Default clustering") return what;
    return description + " (" + what + ")";
}

VisualizationDataTable::VisualizationDataTable(VisualizationTable* dialog) : m_dialog(dialog) {}

VisualizationDataTable::~VisualizationDataTable() = default;

void VisualizationDataTable::setView(TreemapView* view, ClusterAlgorithmStack* scenario) {
    m_view = view;
    m_clusterScenario = scenario;
}

int VisualizationDataTable::levelCount() const {
    return m_clusterScenario ? m_clusterScenario->algorithmCount() : 0;
}

bool VisualizationDataTable::rowExists(int row, int col) const {
    if (!m_clusterScenario || row < 0 || col < 0 || col >= COLUMN_COUNT) return false;
    const int n = levelCount();
    // With 3 algorithms, the clustering and condition columns have rows 0..2, while the other
    // columns also have row 3, the tuple level, which no algorithm builds.
    return col <= COL_CONDITION ? row < n : row < n + 1;
}

std::vector<::Ref<NodeRenderer>> VisualizationDataTable::renderersOfRow(int row) const {
    std::vector<::Ref<NodeRenderer>> out;
    TreemapView* view = getView();
    RendererMap* map = view ? view->getRendererMap() : nullptr;
    if (!map || !rowExists(row, COL_RENDERERS)) return out;
    if (row < levelCount()) {
        const auto& levels = map->getLevelRenderers();
        // A depth with no registered renderers is missing from the map and gives an empty list.
        auto it = levels.find(row);
        if (it != levels.end())
            for (const auto& entry : it->second.entries())
                out.push_back(entry.renderer);
    } else {
        // Row n, the tuple level, takes the renderers registered by attribute, not by depth.
        for (const auto& entry : map->getAttrRenderers())
            out.push_back(entry.renderer);
    }
    return out;
}

int VisualizationDataTable::GetNumberRows() {
    // At least MIN_ROWS rows; more when the scenario's levels plus the tuple level exceed that,
    // e.g. 12 algorithms give 13 rows.
    return std::max(MIN_ROWS, levelCount() + 1);
}

int VisualizationDataTable::GetNumberCols() {
    return COLUMN_COUNT;
}

wxString VisualizationDataTable::GetValue(int row, int col) {
    if (!rowExists(row, col)) return wxString();
    switch (col) {
    case COL_CLUSTERING:
        // rowExists has already confirmed the scenario and that row is below levelCount, so
        // algorithm(row) lies within the stack.
        return wxString::FromUTF8(describeAlgorithm(m_clusterScenario->algorithm(row)));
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
        // Only COL_ENABLED reaches the default, because rowExists rejected every column past it.
        return "yes";
    }
}

void VisualizationDataTable::SetValue(int, int, const wxString&) {}

wxString VisualizationDataTable::GetTypeName(int, int col) {
    if (col == COL_RENDERERS) return wxGRID_VALUE_BOOL;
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
    // Row n, the tuple level, still gets a label, matching the extra row rowExists allows in most
    // columns.
    if (!m_clusterScenario || row < 0 || row > levelCount()) return wxString();
    return wxString::Format("%d", row);
}

wxString VisualizationDataTable::GetColLabelValue(int col) {
    // Out-of-range columns get an empty label instead of reading past columnLabels.
    return col >= 0 && col < COLUMN_COUNT ? wxString(columnLabels[col]) : wxString();
}
