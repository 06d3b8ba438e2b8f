/*
 * Edits a table grid's display settings: the divider column, fast drawing, and for each column its
 * bars, trend and comparison. SetUp must come first; it stores the target grid, renderer and
 * selection and builds one settings row per grid column. Apply resets the grid's column display
 * and turns on again only what the rows hold, then refreshes the grid. The Apply button first
 * commits any cell still being edited, while Close ends the dialog through wxID_CANCEL.
 */
#include "CDlgSettings.h"

#include "AppBitmaps.h"
#include "CTableData.h"
#include "CTableGrid.h"
#include "ColumnRange.h"
#include "CsmSelection.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(CDlgSettings, wxDialog)
    EVT_BUTTON(CDlgSettings::ID_APPLY, CDlgSettings::OnApply)
wxEND_EVENT_TABLE()

CDlgSettings::CDlgSettings(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, "Table view settings", wxDefaultPosition, wxSize(530, 300)) {
    const wxBitmap icon = loadAppBitmap("bitmaps/table.png");
    if (icon.IsOk()) {
        wxIcon dialogIcon;
        dialogIcon.CopyFromBitmap(icon);
        SetIcon(dialogIcon);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* rows = new wxStaticBoxSizer(wxHORIZONTAL, this, "Row settings");
    m_divider = new wxChoice(rows->GetStaticBox(), wxID_ANY);
    rows->Add(m_divider, 0, wxALL, 2);
    rows->Add(new wxStaticText(rows->GetStaticBox(), wxID_ANY, "Row divider column"), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_fast = new wxCheckBox(rows->GetStaticBox(), wxID_ANY, wxEmptyString);
    rows->Add(m_fast, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    rows->Add(new wxStaticText(rows->GetStaticBox(), wxID_ANY, "Fast drawing"), 0,
              wxALL | wxALIGN_CENTER_VERTICAL, 2);
    sizer->Add(rows, 0, wxEXPAND | wxALL, 4);

    auto* columns = new wxStaticBoxSizer(wxHORIZONTAL, this, "Column settings");
    m_grid = new wxGrid(columns->GetStaticBox(), wxID_ANY);
    // The six columns are the label, three check columns (bars, trend, comparison), and the
    // comparison's source and destination.
    m_grid->CreateGrid(0, 6);
    m_grid->SetRowLabelSize(0);
    columns->Add(m_grid, 1, wxEXPAND);
    sizer->Add(columns, 1, wxEXPAND | wxALL, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_APPLY, "Apply"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
}

void CDlgSettings::SetUp(TableCellRender* renderer, CTableGrid* grid, CsmSelection* selection) {
    m_renderer = renderer;
    m_view = grid;
    m_selection = selection;
    // With a null grid, the stored pointers are null and the controls keep their old contents, so
    // Apply then does nothing.
    if (!grid) return;
    const int n = grid->GetNumberCols();
    wxArrayString labels;
    for (int c = 0; c < n; ++c)
        labels.Add(wxString::FromUTF8(grid->GetColLabelValue(c).c_str()));
    m_divider->Set(labels);
    // A divider column below 0 is shown as column 0.
    if (n > 0) m_divider->SetSelection(std::max(0, grid->GetDividerColumn()));
    CTableData* data = grid->GetTableData();
    m_fast->SetValue(data && data->GetOptimized());

    // The rows are rebuilt, so calling SetUp again for another grid matches that grid's columns.
    if (m_grid->GetNumberRows() > 0) m_grid->DeleteRows(0, m_grid->GetNumberRows());
    if (n > 0) m_grid->AppendRows(n);
    const char* titles[6] = {"ID",     "Show\nevolution", "Show\ntrend", "Show\ncomparison ",
                             "Source", "Destination"};
    for (int i = 0; i < 6; ++i)
        m_grid->SetColLabelValue(i, titles[i]);
    // Boolean cells hold "1" when checked and "" otherwise, which are the strings Apply compares
    // against.
    for (int i = 1; i <= 3; ++i) {
        auto* attr = new wxGridCellAttr;
        attr->SetRenderer(new wxGridCellBoolRenderer);
        attr->SetEditor(new wxGridCellBoolEditor);
        m_grid->SetColAttr(i, attr);
    }
    for (int i = 4; i <= 5; ++i) {
        auto* attr = new wxGridCellAttr;
        // Source and destination are picked from the column labels and stored as labels; Apply
        // turns them back into indices with find.
        attr->SetEditor(new wxGridCellChoiceEditor(labels));
        m_grid->SetColAttr(i, attr);
    }
    for (int r = 0; r < n; ++r) {
        m_grid->SetCellValue(r, 0, labels[r]);
        m_grid->SetReadOnly(r, 0);
        m_grid->SetCellValue(r, 1, grid->GetColumnSettings(r).barsOn ? "1" : "");
        m_grid->SetCellValue(r, 2, grid->GetTrendOn(r) ? "1" : "");
        const ComparisonSetting& cmp = grid->GetComparison(r);
        m_grid->SetCellValue(r, 3, cmp.on ? "1" : "");
        // A source or destination index at or beyond the column count shows as blank.
        m_grid->SetCellValue(r, 4, cmp.on && cmp.source < n ? labels[cmp.source] : "");
        m_grid->SetCellValue(r, 5, cmp.on && cmp.destination < n ? labels[cmp.destination] : "");
    }
    m_grid->AutoSizeColumns();
}

void CDlgSettings::Apply() {
    if (!m_view) return;
    CTableGrid* g = m_view;
    // The reset comes first because the loop below only switches things on, so rows left unchecked
    // end up off.
    g->ResetColumnDisplay();
    g->SetDividerColumn(m_divider->GetSelection());
    if (CTableData* data = g->GetTableData()) data->SetOptimized(m_fast->GetValue());
    // The smaller of the two counts keeps the loop inside both the settings rows and the grid's
    // current columns.
    const int n = std::min(m_grid->GetNumberRows(), g->GetNumberCols());
    // A name that is no column's label finds nothing (-1), and the
    // comparison is then left off.
    auto find = [&](const wxString& name) {
        for (int c = 0; c < g->GetNumberCols(); ++c)
            if (wxString::FromUTF8(g->GetColLabelValue(c).c_str()) == name) return c;
        return -1;
    };
    for (int r = 0; r < n; ++r) {
        // Bars need the column's minimum and maximum from the selection; without a selection or a
        // range they stay off.
        if (m_grid->GetCellValue(r, 1) == "1" && m_selection) {
            AttrValue minimum, maximum;
            if (columnRange(*m_selection, g->GetColLabelValue(r), minimum, maximum))
                g->EnableBars(r, minimum, maximum);
        }
        if (m_grid->GetCellValue(r, 2) == "1") g->EnableTrend(r);
        const wxString source = m_grid->GetCellValue(r, 4);
        const wxString destination = m_grid->GetCellValue(r, 5);
        if (m_grid->GetCellValue(r, 3) == "1" && !source.empty() && !destination.empty()) {
            const int s = find(source), d = find(destination);
            if (s >= 0 && d >= 0) g->SetComparison(r, s, d);
        }
    }
    g->ForceRefresh();
}

void CDlgSettings::OnApply(wxCommandEvent&) {
    // Committing the open editor makes a check box still being edited count in Apply.
    if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
    Apply();
}
