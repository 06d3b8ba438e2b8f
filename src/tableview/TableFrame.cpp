#include "TableFrame.h"

#include "AppBitmaps.h"
#include "AppMainFrame.h"
#include "AppScreenshot.h"
#include "CDlgSettings.h"
#include "CTableData.h"
#include "CTableGrid.h"
#include "CsmSelection.h"
#include "DnDSelectionDrag.h"
#include "RowHeightSlider.h"
#include "SqlDatabase.h"
#include "TableCellRender.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "ViewRows.h"
#include "wxDnDButton.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridWindow.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/utils.h>

#include <unordered_set>

namespace {

bool s_startFitted = false;

wxBitmap loadPng(const char* path) {
    wxBitmap bmp = loadAppBitmap(path);
    return bmp.IsOk() ? bmp : wxBitmap(16, 16); // a missing file gets a blank picture
}

} // namespace

// ---------------------------------------------------------------------------
// Status bar

wxBEGIN_EVENT_TABLE(TableFrameStatusBar, AppMDIStatusBar)
    EVT_BUTTON(TableFrame::ID_SETTINGS, TableFrameStatusBar::OnSettings)
    EVT_BUTTON(TableFrame::ID_COLUMN_FIT, TableFrameStatusBar::OnColumnFit)
    EVT_BUTTON(TableFrame::ID_SHRINK, TableFrameStatusBar::OnShrink)
    EVT_BUTTON(TableFrame::ID_RESTORE, TableFrameStatusBar::OnRestore)
    EVT_COMMAND_SCROLL(TableFrame::ID_SLIDER, TableFrameStatusBar::OnSlider)
    EVT_BUTTON(TableFrame::ID_CANCEL_WORK, TableFrameStatusBar::OnCancel)
wxEND_EVENT_TABLE()

TableFrameStatusBar::TableFrameStatusBar(TableFrame* frame)
    : AppMDIStatusBar(frame), m_frame(frame) {
    const long style = wxBU_AUTODRAW | wxBU_EXACTFIT;
    auto button = [&](int id, const char* path) {
        addControl(new wxBitmapButton(this, id, loadPng(path), wxDefaultPosition, wxDefaultSize,
                                      style, wxDefaultValidator, "button"));
    };
    addControl(new wxDnDButton(this, frame));
    button(TableFrame::ID_SETTINGS, "bitmaps/settings.png");
    button(TableFrame::ID_COLUMN_FIT, "bitmaps/arrowleftright.png");
    button(TableFrame::ID_SHRINK, "bitmaps/arrowleft.png");
    m_slider = new wxSlider(this, TableFrame::ID_SLIDER, 0, 0, SliderMaximum, wxDefaultPosition,
                            wxSize(250, -1), wxSL_HORIZONTAL);
    addControl(m_slider);
    // The toolkit's scale needs about 28 pixels for its knob and margins;
    // squeezed into the 16 of a button it draws nothing.
    SetMinHeight(30);
    m_slider->SetSize(250, 28);
    button(TableFrame::ID_RESTORE, "bitmaps/arrowright.png");
    m_cancel = new wxButton(this, TableFrame::ID_CANCEL_WORK, "Cancel", wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT);
    addControl(m_cancel);
    updateWidths();
    enableControls(false);
}

void TableFrameStatusBar::OnCancel(wxCommandEvent&) {
    m_frame->CancelWork();
}

void TableFrameStatusBar::OnSettings(wxCommandEvent&) {
    if (m_frame->IsTableBusy()) return;
    CDlgSettings dialog(m_frame, wxID_ANY);
    dialog.SetUp(m_frame->GetRenderer(), m_frame->GetGrid(),
                 m_frame->GetTableData() ? m_frame->GetTableData()->GetTableSelection() : nullptr);
    dialog.ShowModal();
}

void TableFrameStatusBar::OnColumnFit(wxCommandEvent&) {
    if (m_frame->IsTableBusy()) return; // sizing to the content reads every row
    m_frame->EndStartFit();
    m_frame->ToggleColumnFit();
}

void TableFrameStatusBar::OnShrink(wxCommandEvent&) {
    m_frame->SetSliderPosition(0);
}

void TableFrameStatusBar::OnRestore(wxCommandEvent&) {
    m_frame->SetSliderPosition(m_frame->RowHeightToSlider(m_frame->GetInitialRowHeight()));
}

void TableFrameStatusBar::OnSlider(wxScrollEvent& event) {
    CTableGrid* grid = m_frame->GetGrid();
    if (!grid) return;
    m_frame->EndStartFit();
    grid->SetFloatRowHeight(sliderToRowHeight(event.GetPosition()));
    grid->ForceRefresh();
}

// ---------------------------------------------------------------------------
// Window

wxBEGIN_EVENT_TABLE(TableFrame, AppMDIChild)
    EVT_GLGRID_LABEL_LEFT_CLICK(TableFrame::OnLabelLeftClick)
    EVT_IDLE(TableFrame::OnIdle)
    EVT_TIMER(wxID_ANY, TableFrame::OnWorkTimer)
wxEND_EVENT_TABLE()

TableFrame::TableFrame(AppMainFrame* parent, const wxPoint& pos, const wxSize& size)
    : AppMDIChild(parent, pos, size, AppViewKind::Table) {
    const wxBitmap icon = loadAppBitmap("bitmaps/table.png");
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(icon);
        SetIcon(frameIcon);
    }
    // Made at a size that holds its scroll bars (the toolkit cannot lay them
    // out in less), and never laid out smaller.
    m_grid = new CTableGrid(this, this, wxID_ANY, wxDefaultPosition, wxSize(200, 150),
                            wxWANTS_CHARS, "panel");
    m_grid->SetMinSize(wxSize(100, 80));
    m_data = new CTableData;
    m_data->SetBackground(true, [this](CTableData::WorkEvent e) { OnWorkEvent(e); });
    m_workTimer.SetOwner(this);
    m_grid->SetTable(m_data, true, wxGLGridSelectCells);
    m_grid->InitColumns();
    m_grid->SetColLabelSize(m_grid->GetDefaultRowSize() + 4);
    m_grid->SetMargins(0, 0);
    m_grid->CalcDimensions();
    m_grid->SetFloatRowHeight(10.0f); // no rows yet: the height stays as it is
    m_grid->SetRowMinimalAcceptableHeight(2);
    m_initialRowHeight = m_grid->GetFloatRowHeight();
    m_renderer = wxObjectDataPtr<TableCellRender>(new TableCellRender);
    m_grid->SetGridRenderer(m_renderer);

    m_statusBar = new TableFrameStatusBar(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    sizer->Add(m_statusBar, 0, wxEXPAND);
    SetSizer(sizer);
    ShowTreeData(nullptr);
    m_grid->GetGridWindow()->Bind(wxEVT_SIZE, &TableFrame::OnGridSize, this);
    installSelectionDropTarget(this, this);
    installSelectionDropTarget(m_grid->GetGridWindow(), this);
}

TableFrame::~TableFrame() {
    m_workTimer.Stop();
    // The work ends here, before the windows it reports to: its end is
    // never delivered to a view that is going.
    if (m_data) m_data->SetBackground(false);
}

void TableFrame::SetStartFitted(bool fitted) {
    s_startFitted = fitted;
}

bool TableFrame::IsTableBusy() const {
    return m_data && m_data->IsTableBusy();
}

bool TableFrame::IsWorking() const {
    return m_data && (m_data->IsWorking() || m_data->IsPassPending());
}

void TableFrame::CancelWork() {
    if (!m_data || !m_data->IsWorking()) return;
    m_data->CancelWork();
    if (m_statusBar) m_statusBar->SetStatusText("Cancelling...", 0);
}

bool TableFrame::refuseWhileBusy() {
    if (!IsTableBusy()) return false;
    if (m_statusBar)
        m_statusBar->SetStatusText("The table is busy: try again when its work ends", 0);
    return true;
}

void TableFrame::markPicture() {
    m_pictureDraws = m_grid->GetGridWindow()->GetDrawCount();
    m_pictureTime = wxGetUTCTimeMillis();
}

void TableFrame::showWorkStatus() {
    if (!m_statusBar) return;
    const bool working = m_data && m_data->IsWorking();
    m_statusBar->GetCancelButton()->Enable(working);
    if (!working) return;
    const WorkProgress& progress = m_data->GetWorkProgress();
    wxString text = wxString::FromUTF8(progress.step().c_str());
    if (progress.steps() > 0)
        text += wxString::Format(
            " %d%%", static_cast<int>(100.0 * progress.done() / std::max(1, progress.steps())));
    if (m_statusBar->GetStatusText(0) != text) m_statusBar->SetStatusText(text, 0);
}

void TableFrame::NoteBlankCells() {
    m_blankCells = true;
    if (!m_workTimer.IsRunning()) m_workTimer.Start(100);
}

void TableFrame::OnWorkTimer(wxTimerEvent&) {
    showWorkStatus();
    // Cells left blank while the table was busy (this view's work or
    // another's) are drawn once it is free.
    if (m_blankCells && !IsTableBusy()) {
        m_blankCells = false;
        m_grid->ForceRefresh();
    }
    if (!m_blankCells && !(m_data && m_data->IsWorking())) m_workTimer.Stop();
}

void TableFrame::OnWorkEvent(CTableData::WorkEvent event) {
    if (IsBeingDeleted()) return;
    switch (event) {
    case CTableData::WorkEvent::WorkStarted:
        if (!m_workTimer.IsRunning()) m_workTimer.Start(100);
        showWorkStatus();
        return;
    case CTableData::WorkEvent::SortInstalled:
        m_grid->ClearPick();
        m_grid->ClearSelection();
        m_grid->WidenSortedColumns();
        m_grid->SetDividerColumn(m_grid->GetDividerColumn());
        m_grid->ForceRefresh();
        Refresh();
        // The sorted rows are drawn now, before the pass: the paint that
        // follows finds the picture kept and only shows it.
        m_grid->GetGridWindow()->Render();
        markPicture();
        break;
    case CTableData::WorkEvent::PassInstalled:
    case CTableData::WorkEvent::WorkDropped:
        // A picture drawn while the table was busy left its cells blank.
        m_grid->ForceRefresh();
        break;
    }
    if (!m_data->IsWorking()) {
        if (!m_blankCells) m_workTimer.Stop();
        if (m_statusBar) {
            m_statusBar->GetCancelButton()->Enable(false);
            m_statusBar->SetStatusText(
                event == CTableData::WorkEvent::WorkDropped &&
                        !m_data->GetWorkProgress().error().empty()
                    ? wxString::FromUTF8(("Stopped: " + m_data->GetWorkProgress().error()).c_str())
                    : wxString(),
                0);
        }
    } else {
        showWorkStatus();
    }
}

void TableFrame::ShowTreeData(TreeData* tree) {
    CsmSelection* selection = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    // Table views are numbered among themselves; the tab names the table.
    SetTitle(viewTitle(selection ? selection->tableName() : std::string(), "Table", viewNumber()));
    if (m_statusBar) {
        m_statusBar->enableControls(selection != nullptr);
        // An empty view tells the user what to do with it.
        m_statusBar->SetStatusText(selection ? wxString() : wxString("Drop a table here"), 0);
        m_statusBar->GetSlider()->SetValue(RowHeightToSlider(m_grid->GetFloatRowHeight()));
    }
    if (!selection) return;
    wxBusyCursor busy;
    m_grid->ClearPick();
    m_grid->ClearSelection();
    m_data->SetTreeData(tree);
    m_grid->ResetColumnDisplay();
    m_grid->InitColumns();
    m_grid->SetFloatRowHeight(m_grid->GetFloatRowHeight());
    // Dates, prices and names open at their width, not cut at the default.
    m_grid->AutoSizeColumns(false);
    m_columnFit = true;
    m_grid->BeginBatch();
    m_grid->EndBatch();
    m_fitPending = s_startFitted;
    if (m_fitPending) applyStartFit();
    m_grid->ForceRefresh();
    // The keys scroll the table at once, without a click into it first.
    m_grid->GetGridWindow()->SetFocus();
    // The optimizing pass starts once the rows are on screen (OnIdle).
    markPicture();
}

void TableFrame::applyStartFit() {
    int w = 0, h = 0;
    m_grid->GetGridWindow()->GetClientSize(&w, &h);
    if (w <= 0 || h <= 0) return; // not laid out yet: the size event fits it
    m_grid->FitColumnsToWidth();
    m_columnFit = false;
    FitRows();
    m_fitPending = true; // FitRows ended it through the slider
}

void TableFrame::OnGridSize(wxSizeEvent& event) {
    event.Skip();
    if (m_fitPending)
        CallAfter([this] {
            if (m_fitPending) applyStartFit();
        });
}

int TableFrame::RowHeightToSlider(float height) const {
    return rowHeightToSlider(height);
}

bool TableFrame::ToggleColumnFit() {
    if (m_columnFit)
        m_grid->FitColumnsToWidth();
    else
        m_grid->AutoSizeColumns(false);
    m_columnFit = !m_columnFit;
    m_grid->ForceRefresh();
    return m_columnFit;
}

void TableFrame::SetSliderPosition(int position) {
    wxSlider* slider = m_statusBar->GetSlider();
    slider->SetValue(position);
    wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), slider->GetValue(), wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

void TableFrame::FitRows() {
    SetSliderPosition(0);
}

void TableFrame::OnDataClosed(const SqlDatabase* db) {
    TreeData* own = m_data ? m_data->GetTreeData() : nullptr;
    CsmSelection* shown = own && own->getRoot() ? own->getRoot()->selection() : nullptr;
    if (!shown || shown->database() != db) return;
    m_grid->ClearPick();
    m_grid->ClearSelection();
    m_data->SetTreeData(nullptr);
    m_grid->ResetColumnDisplay();
    m_grid->InitColumns();
    SetTitle("Table: <file closed>");
    if (m_statusBar) {
        m_statusBar->enableControls(false);
        m_statusBar->SetStatusText(wxString::Format("Data gone: %s was closed",
                                                    wxString::FromUTF8(db->fileName().c_str())),
                                   0);
    }
    m_grid->ForceRefresh();
}

::Ref<TreeData> TableFrame::GetDragData() {
    // The view's tree is the sort's while it runs; the drop would read rows.
    if ((m_data && m_data->IsSorting()) || refuseWhileBusy()) return ::Ref<TreeData>();
    ::Ref<TreeData> picked = m_grid ? m_grid->GetPickedData() : ::Ref<TreeData>();
    if (picked) return picked;
    TreeData* own = m_data ? m_data->GetTreeData() : nullptr;
    if (!own || !own->getRoot()) return ::Ref<TreeData>();
    // A copy with one node per tuple, as a drag from the database view gives.
    ::Ref<TreeData> copy = own->clone();
    copy->expandTuples();
    return copy;
}

void TableFrame::OnSelectionDropped(int, int, const ::Ref<TreeData>& tree,
                                    DnDSelectionSource* source) {
    if (source == static_cast<DnDSelectionSource*>(this)) return;
    // The dropped table's rows are read at once for the first picture.
    CsmSelection* dropped = tree && tree->getRoot() ? tree->getRoot()->selection() : nullptr;
    SqlDatabase* db = dropped ? dropped->database() : nullptr;
    SqlTable* table = db ? db->tableHandle(dropped->tableName()) : nullptr;
    if (table && table->busy()) {
        if (m_statusBar)
            m_statusBar->SetStatusText("The table is busy: drop it again when its work ends", 0);
        return;
    }
    ShowTreeData(tree.get());
}

void TableFrame::OnLabelLeftClick(wxGLGridEvent& event) {
    if (event.GetEventObject() != m_grid) {
        event.Skip();
        return;
    }
    const int col = event.GetCol();
    if (col < 0 || col >= m_data->GetNumberCols()) return; // right of the last column
    // Another view's work on the table: sorting would read its rows.
    if (!m_data->IsWorking() && refuseWhileBusy()) return;
    // Every pick points into the tree and clusterings a sort replaces.
    m_grid->ClearPick();
    m_grid->ClearSelection();
    // The sort runs on a worker; its rows are drawn when it ends
    // (OnWorkEvent), then the optimizing pass follows on a worker too.
    m_data->ToggleSortColumn(col, event.ShiftDown());
    m_grid->GetGridColLabelWindow()->Refresh();
}

void TableFrame::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (IsBeingDeleted() || !m_data || !m_data->IsPassPending() || m_data->IsWorking()) return;
    wxGLGridWindow* cells = m_grid->GetGridWindow();
    // The new rows are drawn first; a window that cannot draw (hidden,
    // another tab, or no paint within a quarter of a second) does not hold
    // the pass up.
    if (cells->IsShownOnScreen() && cells->GetDrawCount() == m_pictureDraws &&
        wxGetUTCTimeMillis() - m_pictureTime < 250) {
        event.RequestMore();
        return;
    }
    m_data->StartPendingPass();
}

wxSize TableFrame::pictureSize() const {
    return m_grid ? m_grid->GetSize() : wxSize(0, 0);
}

bool TableFrame::renderPicture(int width, int height, wxImage& image, std::string* error) {
    if (!m_grid) {
        if (error) *error = "the table view shows no table";
        return false;
    }
    if (IsTableBusy()) {
        if (error) *error = "the table view's table is busy";
        return false;
    }
    // At its size on screen the picture is what the window shows; at any
    // other size the grid is drawn again off screen for that size.
    const wxSize shown = pictureSize();
    if (width == shown.x && height == shown.y) return grabWindowImage(m_grid, image, error);
    return m_grid->RenderPicture(width, height, image, error);
}

bool TableFrame::viewRows(ViewRows& rows, bool pickedOnly) {
    CsmSelection* table = m_data ? m_data->GetTableSelection() : nullptr;
    if (!table || refuseWhileBusy()) return false;
    const std::vector<int>& order = m_data->GetRowTuples();
    rows.table = table;
    rows.columns = m_data->GetColumnNames();
    rows.rowids.clear();
    if (pickedOnly) {
        ::Ref<TreeData> picked = m_grid ? m_grid->GetPickedData() : ::Ref<TreeData>();
        const CsmSelection* chosen =
            picked && picked->getRoot() ? picked->getRoot()->selection() : nullptr;
        if (!chosen || chosen->size() == 0) return false;
        const std::unordered_set<int> ids(chosen->ids().begin(), chosen->ids().end());
        for (int rowid : order)
            if (ids.count(rowid)) rows.rowids.push_back(rowid);
        rows.what = "the picked rows";
    } else {
        rows.rowids = order;
        rows.what = "the whole table";
    }
    return true;
}
