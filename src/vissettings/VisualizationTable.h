#pragma once
// "View: <name>": the modeless dialog that shows how a graphical view is
// built, one grid row per level of its hierarchy (clustering method,
// condition, layout, renderers as icons, summary, enabled). Hovering a
// renderer icon names the renderer in the dialog's status bar. The grid is a
// display: its edits are not stored and its menu commands do nothing.
//
// One instance, owned by the main frame, is shared by every graphical view
// window, which points it at its view when activated and away from it when
// deactivated or closed. The dialog holds its view through a weak reference,
// so a view closed without telling it is simply forgotten.

#include "AppMDIVisualization.h"
#include "RefCount.h"
#include "TreemapView.h"

#include <wx/dialog.h>
#include <wx/weakref.h>

class ClusterAlgorithmStack;
class RendererMap;
class VisualizationGrid;
class VisualizationDataTable;
class wxButton;
class wxPanel;
class wxStatusBar;

class VisualizationTable : public wxDialog, public SharedViewDialog {
public:
    /// Id of the "Apply predefined scenarios..." button.
    static constexpr int ID_APPLY = 100;

    /// Builds the dialog (hidden, 500 x 300, named "dialog") pointed at the
    /// first live treemap view, or at none.
    explicit VisualizationTable(wxWindow* parent);
    ~VisualizationTable() override;

    /// Points the dialog at `view` (null: none): takes the view's cluster
    /// scenario (none without a view), sets the title to "View: " and the
    /// view's name or "<none>", refreshes the grid's rows and values (the grid
    /// itself stays) and enables the apply button only with a view.
    void setView(TreemapView* view) override;

    /// The view the dialog shows, null without one or once it was destroyed.
    TreemapView* getView() const override { return m_view.get(); }
    /// The cluster scenario whose levels are shown, or null.
    ClusterAlgorithmStack* getClusterScenario() const { return m_clusterScenario.get(); }

    /// Catches up with the view, as the dialog does whenever it is idle:
    /// forgets a view that was closed, refreshes the rows when the view's
    /// cluster scenario changed (a scenario applied from the chooser) and
    /// redraws the icons when its renderer map changed.
    void followView();

    /// The grid and its table (child window and the table the grid owns;
    /// both made once with the dialog and refreshed by setView).
    VisualizationGrid* getGrid() const { return m_grid; }
    VisualizationDataTable* getDataTable() const { return m_dataTable; }
    wxButton* getApplyButton() const { return m_applyButton; }

    /// The text of the dialog's status bar.
    void setStatusText(const wxString& text);
    wxString getStatusText() const;

private:
    void buildGrid();
    /// Shows the dialog's view and scenario in the grid: row count, values,
    /// column widths; no hovered icon, no selection.
    void refreshGrid();
    void fitRendererColumn();
    void OnApply(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);

    wxWeakRef<TreemapView> m_view;
    /// Whether setView was given a view (m_view turns null by itself when
    /// that view is destroyed; followView then catches up).
    bool m_pointedAtView = false;
    ::Ref<ClusterAlgorithmStack> m_clusterScenario;
    /// The renderer map the grid was last drawn from (only compared, to see
    /// when the view gets a new one).
    ::Ref<RendererMap> m_shownMap;
    VisualizationGrid* m_grid = nullptr;
    VisualizationDataTable* m_dataTable = nullptr;
    wxPanel* m_panel = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxButton* m_applyButton = nullptr;

    wxDECLARE_EVENT_TABLE();
};
