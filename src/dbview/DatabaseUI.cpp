#include "DatabaseUI.h"

#include "AppBitmaps.h"
#include "AppMainFrame.h"
#include "CsmSelection.h"
#include "DnDSelectionDrag.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeData.h"

#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

DatabaseUI::DatabaseUI(AppMainFrame* parent)
    : AppMDIChild(parent, wxDefaultPosition, wxDefaultSize, AppViewKind::Database) {
    m_grid =
        new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxWANTS_CHARS, "panel");
    m_grid->CreateGrid(kMinimumRows, 4, wxGrid::wxGridSelectCells);
    m_grid->SetColLabelValue(0, "database");
    m_grid->SetColLabelValue(1, "table");
    m_grid->SetColLabelValue(2, "elements");
    m_grid->SetColLabelValue(3, "columns");

    m_grid->SetRowLabelSize(0);
    m_grid->SetColLabelSize(m_grid->GetDefaultRowSize());
    m_grid->SetMargins(0, 0);
    m_grid->EnableEditing(false);
    // Rows are as compact as the text allows: 10 pixels, or more where the
    // grid's font needs it (10 pixels would cut this desktop's text in half),
    // with room below the baseline so that underscores in names still show.
    int textWidth = 0, textHeight = 0;
    const wxFont cellFont = m_grid->GetDefaultCellFont();
    m_grid->GetTextExtent("Ag_jy", &textWidth, &textHeight, nullptr, nullptr, &cellFont);
    textHeight = std::max(textHeight, m_grid->GetCharHeight()) + 6;
    m_grid->SetDefaultRowSize(std::max({10, m_grid->GetRowMinimalAcceptableHeight(), textHeight}),
                              true);
    m_grid->DisableDragRowSize();
    m_grid->SetSelectionMode(wxGrid::wxGridSelectRows);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 4);
    SetSizer(sizer);

    wxBitmap icon = loadAppBitmap("bitmaps/db.png");
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(icon);
        SetIcon(frameIcon);
    }

    Bind(wxEVT_CLOSE_WINDOW, &DatabaseUI::OnClose, this);
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &DatabaseUI::OnCellLeftClick, this);
    m_grid->Bind(wxEVT_GRID_SELECT_CELL, &DatabaseUI::OnSelectCell, this);

    Hide();
}

DatabaseUI::~DatabaseUI() {
    m_rowTables.clear();
}

void DatabaseUI::refresh() {
    m_grid->ClearGrid();
    m_rowTables.clear();

    // Collect first so the grid can grow once before it is filled.
    struct Row {
        wxString database, table;
        int tuples, columns;
        CsmSelection* selection;
    };
    std::vector<Row> rows;
    for (const std::string& name : databaseNames()) {
        SqlDatabase* db = findDatabase(name);
        if (!db) continue;
        // The row count is the table's own, counted once (on the loading
        // thread for a file the program loaded): a loaded table never
        // changes, and counting a million rows again would hold the window.
        for (const std::string& table : db->tableNames()) {
            rows.push_back({wxString::FromUTF8(db->fileName()), wxString::FromUTF8(table),
                            db->tableHandle(table)->rowCount(), db->countColumns(table),
                            db->getTable(table)});
        }
    }

    const int count = static_cast<int>(rows.size());
    const int wanted = std::max(kMinimumRows, count);
    if (m_grid->GetNumberRows() < wanted)
        m_grid->AppendRows(wanted - m_grid->GetNumberRows());
    else if (m_grid->GetNumberRows() > wanted)
        m_grid->DeleteRows(wanted, m_grid->GetNumberRows() - wanted);

    for (int row = 0; row < count; ++row) {
        const Row& r = rows[row];
        m_grid->SetCellValue(row, 0, r.database);
        m_grid->SetCellValue(row, 1, r.table);
        m_grid->SetCellValue(row, 2, wxString::Format("%d", r.tuples));
        m_grid->SetCellValue(row, 3, wxString::Format("%d", r.columns));
        m_rowTables[row] = r.selection;
    }

    // Full file paths are long: let the columns fit what they show.
    m_grid->AutoSizeColumns(false);

    if (count == 0)
        SetTitle("Database: <no tables>");
    else
        SetTitle(wxString::Format("Database: %d table%s", count, count == 1 ? "" : "s"));
}

CsmSelection* DatabaseUI::rowTable(int row) const {
    auto it = m_rowTables.find(row);
    return it == m_rowTables.end() ? nullptr : it->second.get();
}

::Ref<TreeData> DatabaseUI::GetDragData() {
    if (m_dragRow < 0) return nullptr;
    CsmSelection* selection = rowTable(m_dragRow);
    if (!selection) return nullptr;
    // The root alone: the drop makes the node per tuple where the target
    // shows them (TupleNodesOnDrop), a table view never needs them.
    return ::Ref<TreeData>(new TreeData(selection));
}

void DatabaseUI::OnClose(wxCloseEvent& event) {
    // The view lives as long as the main frame: the user only hides it. As a
    // page window, not as a top-level one: the top-level hiding would move a
    // window the toolkit does not have (it complains).
    wxWindow::Show(false);
    if (event.CanVeto()) event.Veto();
}

void DatabaseUI::OnCellLeftClick(wxGridEvent& event) {
    event.Skip(); // the grid still moves its cursor
    m_dragRow = event.GetRow();
    ::Ref<TreeData> tree = GetDragData();
    if (tree) startSelectionDrag(this, tree.get(), this);
    m_dragRow = -1;
}

void DatabaseUI::OnSelectCell(wxGridEvent& event) {
    event.Skip();
    // Rows are drag handles, not a selection: nothing stays highlighted.
    m_grid->ClearSelection();
    m_grid->ForceRefresh();
}
