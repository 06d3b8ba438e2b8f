/*
 * Builds the dialog and keeps it in step with its view: a panel holding the VisualizationGrid, an
 * apply button and a one-field status bar. setView records the view, its cluster scenario and its
 * renderer map. On its first call it also makes the grid and its data table; then refreshGrid
 * tells the grid how its row count changed and resizes the columns. OnIdle calls followView, which
 * compares the view's current scenario and renderer map with the recorded ones to choose between a
 * full refresh and a redraw of the icons only. The apply button hands the view to the main frame's
 * scenario chooser.
 */
#include "VisualizationTable.h"

#include "AppMainFrame.h"
#include "ClusterAlgorithmStack.h"
#include "RendererMap.h"
#include "ScenariosUI.h"
#include "TreemapView.h"
#include "VisualizationDataTable.h"
#include "VisualizationGrid.h"
#include "wxAugmentedCellRenderer.h"
#include "wxGridIconSetEditor.h"
#include "wxIconSetCellRenderer.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace {

/// A column attribute drawing through `inner` (wrapped so that empty rows
/// look empty) and editing with `editor` (null: the default of the column's
/// type).
wxGridCellAttr* columnAttr(wxGridCellRenderer* inner, wxGridCellEditor* editor) {
    // The attribute comes back holding one reference, which SetColAttr in buildGrid takes over;
    // the inner renderer is owned by the wrapper's pointer from here on.
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(new wxAugmentedCellRenderer(wxGridCellRendererPtr(inner)));
    if (editor) attr->SetEditor(editor);
    return attr;
}

// Turns a literal list into the string array the choice editors take, keeping the given order.
wxArrayString choices(std::initializer_list<const char*> items) {
    wxArrayString out;
    for (const char* item : items)
        out.Add(item);
    return out;
}

} // namespace

// Only the apply button and idle time are routed here; the grid handles its own mouse and menu
// events.
wxBEGIN_EVENT_TABLE(VisualizationTable, wxDialog)
    EVT_BUTTON(VisualizationTable::ID_APPLY, VisualizationTable::OnApply)
    EVT_IDLE(VisualizationTable::OnIdle)
wxEND_EVENT_TABLE()

VisualizationTable::VisualizationTable(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "View: <none>", wxDefaultPosition, wxSize(500, 300),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxRESIZE_BORDER | wxCLIP_CHILDREN,
               "dialog") {
    // The panel takes all spare height, while the button row and the status bar below keep their
    // natural height.
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_panel = new wxPanel(this);
    m_panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    top->Add(m_panel, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_applyButton = new wxButton(this, ID_APPLY, "Apply predefined scenarios...");
    buttons->Add(m_applyButton, 0, wxALL, 10);
    top->Add(buttons, 0);

    // A single field, cut with an ellipsis at its end, carries the renderer names the grid
    // reports.
    m_statusBar = new wxStatusBar(this, wxID_ANY, wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END);
    m_statusBar->SetFieldsCount(1);
    top->Add(m_statusBar, 0, wxEXPAND);

    SetSizer(top);
    // The first setView also builds the grid, so the panel's sizer has its child before Layout
    // runs.
    setView(TreemapView::firstView());
    Layout();
}

VisualizationTable::~VisualizationTable() = default;

void VisualizationTable::setView(TreemapView* view) {
    m_view = view;
    // Kept apart from m_view because the weak reference empties itself when the view is destroyed;
    // this flag is how followView and OnApply notice that and point the dialog at none.
    m_pointedAtView = view != nullptr;
    // Without a view there is nothing to describe: no scenario is taken.
    m_clusterScenario = view ? view->getClusterScenario() : nullptr;
    m_shownMap = view ? view->getRendererMap() : nullptr;
    SetTitle("View: " + (view ? wxString::FromUTF8(view->getViewName()) : wxString("<none>")));
    // Grid and table are made only once; later calls reuse them and only refill the rows.
    if (!m_grid) buildGrid();
    refreshGrid();
    m_applyButton->Enable(view != nullptr);
    // Any renderer name still shown belonged to the previous view.
    setStatusText(wxString());
}

void VisualizationTable::buildGrid() {
    m_grid = new VisualizationGrid(m_panel, this);
    // The table gets the dialog so it can read the view and scenario; SetTable with true makes the
    // grid its owner, so the dialog never deletes it.
    m_dataTable = new VisualizationDataTable(this);

    m_grid->SetGridLineColour(wxColour(100, 100, 100));
    m_grid->SetBackgroundColour(*wxLIGHT_GREY);
    m_grid->SetDefaultCellBackgroundColour(*wxLIGHT_GREY);
    m_grid->SetTable(m_dataTable, true);
    m_grid->SetRowLabelSize(32);
    // Rows are at least one icon slot high (18 pixels), and the column labels are as tall as the
    // rows.
    if (m_grid->GetDefaultRowSize() < wxIconSetCellRenderer::SLOT_SIZE)
        m_grid->SetDefaultRowSize(wxIconSetCellRenderer::SLOT_SIZE, true);
    m_grid->SetColLabelSize(m_grid->GetDefaultRowSize());

    using T = VisualizationDataTable;
    // Each column gets its own wrapped renderer, so rows that do not exist for that column stay
    // grey.
    m_grid->SetColAttr(T::COL_CLUSTERING,
                       columnAttr(new wxGridCellStringRenderer, new wxGridCellChoiceEditor(choices(
                                                                    {"algo1", "algo2", "algo3"}))));
    m_grid->SetColAttr(T::COL_CONDITION,
                       columnAttr(new wxGridCellStringRenderer, new wxGridCellTextEditor));
    m_grid->SetColAttr(
        T::COL_LAYOUT,
        columnAttr(new wxGridCellStringRenderer,
                   new wxGridCellChoiceEditor(choices({"none", "treemap", "table", "level"}))));
    m_grid->SetColAttr(T::COL_RENDERERS,
                       columnAttr(new wxIconSetCellRenderer(wxIconSetCellRenderer::ICON_SIZE,
                                                            wxIconSetCellRenderer::ICON_SIZE),
                                  new wxGridIconSetEditor));
    m_grid->SetColAttr(T::COL_SUMMARY,
                       columnAttr(new wxGridCellStringRenderer, new wxGridCellTextEditor));
    // A plain mark, not a check box: the grid only describes the view.
    wxGridCellAttr* enabled = columnAttr(new wxGridCellStringRenderer, nullptr);
    enabled->SetReadOnly(true);
    m_grid->SetColAttr(T::COL_ENABLED, enabled);

    m_panel->GetSizer()->Add(m_grid, 1, wxEXPAND);
}

void VisualizationTable::refreshGrid() {
    // A cell being edited or an icon highlighted belongs to what was shown.
    if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
    m_grid->clearHoveredIcon();
    m_grid->ClearSelection();

    // Rows are counted before and after the table takes the view. For example, 5 before and 3
    // after sends a delete of 2 rows starting at row 3, and 2 before and 4 after sends an append
    // of 2.
    const int rowsBefore = m_dataTable->GetNumberRows();
    m_dataTable->setView(m_view, m_clusterScenario.get());
    const int rowsNow = m_dataTable->GetNumberRows();
    // The grid keeps its own row count: tell it what changed.
    if (rowsNow > rowsBefore) {
        wxGridTableMessage added(m_dataTable, wxGRIDTABLE_NOTIFY_ROWS_APPENDED,
                                 rowsNow - rowsBefore);
        m_grid->ProcessTableMessage(added);
    } else if (rowsNow < rowsBefore) {
        wxGridTableMessage removed(m_dataTable, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rowsNow,
                                   rowsBefore - rowsNow);
        m_grid->ProcessTableMessage(removed);
    }

    // Every label readable, every row of icons whole.
    m_grid->AutoSizeColumns(false);
    // AutoSizeColumns fits the renderers column to its cells' best size, one slot per icon;
    // fitRendererColumn then adds the 2 spare pixels.
    fitRendererColumn();
    // Every cell is redrawn, since values may change while the row count stays the same.
    m_grid->ForceRefresh();
    m_panel->Layout();
}

void VisualizationTable::fitRendererColumn() {
    // Wide enough for the longest row of icons.
    size_t most = 0;
    // Visits rows 0 through levelCount inclusive. At most 3 icons gives 3 * 18 + 2 = 56 pixels.
    // The column only ever widens here.
    for (int row = 0; row <= m_dataTable->levelCount(); ++row)
        most = std::max(most, m_dataTable->renderersOfRow(row).size());
    const int width = static_cast<int>(most) * wxIconSetCellRenderer::SLOT_SIZE + 2;
    const int col = VisualizationDataTable::COL_RENDERERS;
    if (width > m_grid->GetColSize(col)) m_grid->SetColSize(col, width);
}

void VisualizationTable::followView() {
    // While a grid menu is open nothing is rebuilt; the next idle event tries again.
    if (!m_pointedAtView || (m_grid && m_grid->isMenuOpen())) return;
    TreemapView* view = m_view.get();
    // A view that is gone, or that carries another scenario, is reloaded in full; setView(nullptr)
    // clears m_pointedAtView, so a vanished view is handled only once.
    if (!view || view->getClusterScenario() != m_clusterScenario.get()) {
        setView(view);
        return;
    }
    // With the same rows and a new renderer map, only the icons and the renderers column width
    // change, and the stale hover is dropped.
    if (view->getRendererMap() != m_shownMap.get()) {
        m_shownMap = view->getRendererMap();
        m_grid->clearHoveredIcon();
        fitRendererColumn();
        m_grid->ForceRefresh();
    }
}

void VisualizationTable::setStatusText(const wxString& text) {
    m_statusBar->SetStatusText(text);
}

wxString VisualizationTable::getStatusText() const {
    return m_statusBar->GetStatusText();
}

void VisualizationTable::OnApply(wxCommandEvent&) {
    TreemapView* view = m_view.get();
    // The view was destroyed after setView, so it is forgotten now rather than at the next idle
    // event.
    if (!view) {
        if (m_pointedAtView) setView(nullptr);
        return;
    }
    AppMainFrame* frame = theMainFrame();
    // Without a main frame or a chooser, the click does nothing.
    ScenariosUI* chooser = frame ? frame->scenariosUI() : nullptr;
    if (!chooser) return;
    chooser->setView(view);
    chooser->Show();
    chooser->Raise();
}

void VisualizationTable::OnIdle(wxIdleEvent& event) {
    // A hidden dialog skips the comparison; Skip lets other handlers still see the idle event.
    if (IsShown()) followView();
    event.Skip();
}
