#pragma once
// The modal dialog "Table view settings": for every column whether it shows
// value bars ("evolution"), trend colouring and a comparison arrow (with the
// two compared columns), plus the row divider column and "Fast drawing" (the
// optimizing pass). "Apply" replaces the view's column display with what the
// dialog shows and keeps it open; "Close" ends it.

#include <wx/dialog.h>

class CsmSelection;
class CTableGrid;
class TableCellRender;
class wxCheckBox;
class wxChoice;
class wxGrid;

class CDlgSettings : public wxDialog {
public:
    static constexpr int ID_APPLY = 100;

    /// Builds the controls (530 x 300, titled "Table view settings").
    CDlgSettings(wxWindow* parent, wxWindowID id);
    /// Fills the controls from grid's current state. renderer, grid and
    /// selection are not owned and must outlive the dialog; a null grid
    /// leaves the dialog empty.
    void SetUp(TableCellRender* renderer, CTableGrid* grid, CsmSelection* selection);
    /// Applies what the dialog shows to the view.
    void Apply();

    wxGrid* GetSettingsGrid() const { return m_grid; }
    wxChoice* GetDividerChoice() const { return m_divider; }
    wxCheckBox* GetFastDrawing() const { return m_fast; }

private:
    void OnApply(wxCommandEvent& event);

    wxGrid* m_grid = nullptr;
    wxChoice* m_divider = nullptr;
    CsmSelection* m_selection = nullptr;
    TableCellRender* m_renderer = nullptr;
    CTableGrid* m_view = nullptr;
    wxCheckBox* m_fast = nullptr;

    wxDECLARE_EVENT_TABLE();
};
