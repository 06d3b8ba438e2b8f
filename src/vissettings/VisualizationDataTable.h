#pragma once
// The grid model of the visualization settings: one row per level of the
// hierarchy a view's cluster scenario builds, with the clustering method that
// makes the level, a condition, the layout, the renderers, a summary and an
// enabled mark. Values are produced on demand from the view; the table is a
// display, so every write is ignored.

#include "RefCount.h"
#include "TreemapView.h"

#include <wx/grid.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

class ClusterAlgorithmStack;
class CsmAlgorithm;
class NodeRenderer;
class VisualizationTable;

/// What an algorithm of a cluster scenario groups by, for the grid's first
/// column: its column and kind ("category: distinct values", "sorted by date,
/// time"), after its own description when that says more than "Default
/// clustering" ("Cluster on days (date: split points within a range)").
std::string describeAlgorithm(const CsmAlgorithm* algorithm);

class VisualizationDataTable : public wxGridTableBase {
public:
    /// The columns.
    enum {
        COL_CLUSTERING = 0,
        COL_CONDITION = 1,
        COL_LAYOUT = 2,
        COL_RENDERERS = 3,
        COL_SUMMARY = 4,
        COL_ENABLED = 5,
        COLUMN_COUNT = 6,
    };
    /// Rows shown at least (more when a scenario has more levels).
    static constexpr int MIN_ROWS = 10;

    /// An empty table (no view, no cluster scenario). `dialog` is the owning
    /// dialog (not owned; may be null).
    explicit VisualizationDataTable(VisualizationTable* dialog);
    ~VisualizationDataTable() override;

    /// Shows `view` (not owned, held through a weak reference; null: none)
    /// built by `scenario` (counted; null: none). Without a scenario every
    /// cell is empty. The number of rows follows the scenario: a grid already
    /// showing the table must be told of the change (VisualizationTable does).
    void setView(TreemapView* view, ClusterAlgorithmStack* scenario);

    /// The view given to setView while it is alive, else null: a view closed
    /// without telling the table is never touched.
    TreemapView* getView() const { return m_view.get(); }
    /// The cluster scenario given to setView, or null.
    ClusterAlgorithmStack* getClusterScenario() const { return m_clusterScenario.get(); }
    VisualizationTable* getDialog() const { return m_dialog; }

    /// Number of algorithms of the cluster scenario (0 without one). The
    /// scenario describes that many levels plus the tuple level.
    int levelCount() const;
    /// Whether (row, col) holds a value: rows 0 .. n-1 in the clustering and
    /// condition columns, rows 0 .. n in the others; never without a scenario.
    bool rowExists(int row, int col) const;

    /// The renderers drawing level `row`, in drawing order, from the view's
    /// current renderer map: for row < n those registered for exactly that
    /// depth (renderers for every depth are not listed), for row n those of the
    /// tuple nodes. Empty without a live view, a map or an existing row.
    std::vector<::Ref<NodeRenderer>> renderersOfRow(int row) const;

    // wxGridTableBase
    int GetNumberRows() override;
    int GetNumberCols() override;
    /// Clustering: the algorithm's description; condition: "condition";
    /// layout: "..."; renderers: their names separated by ", "; summary:
    /// "summary"; enabled: "1". Empty for rows that do not exist.
    wxString GetValue(int row, int col) override;
    /// Ignored: the grid's edits are not stored.
    void SetValue(int row, int col, const wxString& value) override;
    /// "string:80" for the text columns, "bool" for the renderers and enabled.
    wxString GetTypeName(int row, int col) override;
    /// Every cell as "string"; the enabled column also as "bool", the layout
    /// column also as "long".
    bool CanGetValueAs(int row, int col, const wxString& typeName) override;
    /// "string" everywhere and "bool" in the enabled column (both ignored).
    bool CanSetValueAs(int row, int col, const wxString& typeName) override;
    /// 0 in the layout column of an existing row, -1 everywhere else.
    long GetValueAsLong(int row, int col) override;
    /// True only in the enabled column of an existing row.
    bool GetValueAsBool(int row, int col) override;
    /// Ignored.
    void SetValueAsBool(int row, int col, bool value) override;
    /// Ignored.
    void SetValueAsLong(int row, int col, long value) override;
    /// "0" .. "n" for the levels of the scenario, empty below and without one.
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;

private:
    wxWeakRef<TreemapView> m_view;
    ::Ref<ClusterAlgorithmStack> m_clusterScenario;
    VisualizationTable* m_dialog;
};
