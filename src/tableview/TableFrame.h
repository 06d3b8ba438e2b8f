#pragma once
// A table view: an MDI child showing one hierarchy's tuples in a CTableGrid,
// with a status bar holding the drag button, the settings button, the
// column-fit button and the row-height slider between its two end buttons.
// A table view is filled by dropping a hierarchy on it and can itself be
// dragged from (the picked rows, or its whole hierarchy).

#include "AppMDIChild.h"
#include "AppMDIStatusBar.h"
#include "CTableData.h"
#include "DnDSelectionSource.h"
#include "DnDSelectionTarget.h"
#include "wxGLGridEvent.h"

#include <wx/timer.h>

class AppMainFrame;
class CTableGrid;
class TableCellRender;
class TableFrame;
class wxButton;
class wxSlider;
class wxScrollEvent;

/// The status bar of a table view: drag button, settings, column fit, rows
/// to fit, row-height slider, rows back to their first height (ids
/// TableFrame::ID_*), and the Cancel button of the view's background work.
/// Controls are disabled while no table is shown; Cancel is enabled only
/// while work runs.
class TableFrameStatusBar : public AppMDIStatusBar {
public:
    explicit TableFrameStatusBar(TableFrame* frame);
    wxSlider* GetSlider() const { return m_slider; }
    wxButton* GetCancelButton() const { return m_cancel; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnColumnFit(wxCommandEvent& event);
    void OnShrink(wxCommandEvent& event);
    void OnRestore(wxCommandEvent& event);
    void OnSlider(wxScrollEvent& event);
    TableFrame* m_frame;
    wxSlider* m_slider = nullptr;
    wxButton* m_cancel = nullptr;
    wxDECLARE_EVENT_TABLE();
};

class TableFrame : public AppMDIChild, public DnDSelectionSource, public DnDSelectionTarget {
public:
    // Ids of the status-bar controls, apart from the main frame's command ids:
    // the update-UI events of a control climb to the main frame, whose
    // handlers would otherwise enable or disable it as their own command.
    static constexpr int ID_SETTINGS = 6101;
    static constexpr int ID_SLIDER = 6102;
    static constexpr int ID_SHRINK = 6103;
    static constexpr int ID_RESTORE = 6104;
    static constexpr int ID_COLUMN_FIT = 6105;
    static constexpr int ID_CANCEL_WORK = 6106;

    /// An empty table view titled "Table: <no table>", its grid, table data
    /// and renderer, status bar and drop target.
    TableFrame(AppMainFrame* parent, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    ~TableFrame() override;

    /// Shows tree's tuples (null: nothing). The view works on its own copy
    /// of the tuples; tree is not changed. Resets the column display.
    void ShowTreeData(TreeData* tree);
    /// Slider position of a row height (see RowHeightSlider.h).
    int RowHeightToSlider(float height) const;
    /// Fits the columns to the window, or sizes them to their content, in
    /// turn; returns the new state of the toggle.
    bool ToggleColumnFit();
    /// Sets the slider to position and applies it as a slider move does.
    void SetSliderPosition(int position);
    /// The user sized rows or columns: the start fit no longer follows the
    /// window.
    void EndStartFit() { m_fitPending = false; }
    /// Shrinks the rows so that the whole table fits the window (the slider's
    /// left button).
    void FitRows();

    /// The picked rows, else a copy of the whole hierarchy (with one node per
    /// tuple); null with no table.
    ::Ref<TreeData> GetDragData() override;
    /// A closed file's tuples leave the view: it becomes empty, titled
    /// "Table: <file closed>", and its status bar says which file went.
    void OnDataClosed(const SqlDatabase* db) override;
    /// Shows a dropped tree, unless it comes from this view itself.
    void OnSelectionDropped(int x, int y, const ::Ref<TreeData>& tree,
                            DnDSelectionSource* source) override;
    /// False: the view shows the root's tuples through its own tree.
    bool WantsTupleNodes() const override { return false; }

    /// The grid as shown (labels and cells): its size on screen. A picture
    /// at that size is read back from the screen; at any other size the
    /// grid is drawn off screen for it (wxGLGrid::RenderPicture).
    wxSize pictureSize() const override;
    bool renderPicture(int width, int height, wxImage& image, std::string* error) override;
    /// The rows in display order: with `pickedOnly` the picked rows (false
    /// when none are), otherwise every row.
    bool viewRows(ViewRows& rows, bool pickedOnly) override;

    CTableGrid* GetGrid() const { return m_grid; }
    CTableData* GetTableData() const { return m_data; }
    TableCellRender* GetRenderer() const { return m_renderer.get(); }
    TableFrameStatusBar* GetStatusBar() const { return m_statusBar; }
    float GetInitialRowHeight() const { return m_initialRowHeight; }

    /// When on, every table view shows a new table fitted in its window
    /// (rows shrunk to fit, columns fitted to the width). Off initially.
    static void SetStartFitted(bool fitted);

    /// The view's long work (a label click's sort, the optimizing pass) runs
    /// on a worker thread (see CTableData). Meanwhile the status line shows
    /// its step and progress and the Cancel button stops it; while the work
    /// reads the table's rows (SqlTable::busy, whoever's work it is) the
    /// cells are not drawn anew and the commands that read rows (settings,
    /// column fit, drags, the column menu, copies) are refused with a
    /// message.
    /// Stops the running work: the view stays as it was before it.
    void CancelWork();
    /// Whether the table's rows may not be read now (work holds the table).
    bool IsTableBusy() const;
    /// Whether the view has work running or waiting to start.
    bool IsWorking() const;
    /// The grid drew blank cells because the table was busy: they are drawn
    /// again once it is free.
    void NoteBlankCells();

private:
    void OnLabelLeftClick(wxGLGridEvent& event);
    // Starts the optimizing pass a change left pending, once the new rows
    // are on screen (or the window cannot draw them).
    void OnIdle(wxIdleEvent& event);
    void OnGridSize(wxSizeEvent& event);
    void OnWorkTimer(wxTimerEvent& event);
    void OnWorkEvent(CTableData::WorkEvent event);
    /// Shows the work's step and progress on the status line (or clears it).
    void showWorkStatus();
    /// Says on the status line why a command is refused; true when it is.
    bool refuseWhileBusy();
    void applyStartFit();
    void markPicture();

    CTableData* m_data = nullptr;
    wxObjectDataPtr<TableCellRender> m_renderer;
    CTableGrid* m_grid = nullptr;
    TableFrameStatusBar* m_statusBar = nullptr;
    float m_initialRowHeight = 15.0f;
    bool m_columnFit = true;
    // A table shown while start-fitting is on is fitted again on every size
    // change until the user changes the rows or columns.
    bool m_fitPending = false;
    // The cell window's draw count when new rows were put in place: the pass
    // waits until they were drawn once (or the window cannot draw).
    long m_pictureDraws = -1;
    wxLongLong m_pictureTime;
    // Ticks while work runs, to show its progress, or while blank cells wait
    // for the table to be free.
    wxTimer m_workTimer;
    bool m_blankCells = false;

    wxDECLARE_EVENT_TABLE();
};
