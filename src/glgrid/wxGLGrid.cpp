/*
 * A scrolled grid control that owns two child windows, a column label strip and the GL cell
 * window, and lays them out one above the other. Values and attributes come from one table,
 * attached once by CreateGrid or SetTable; GetCellAttr keeps a one-cell cache that every attribute
 * or table change drops. Column widths are stored lazily: empty vectors mean every column has the
 * default width, otherwise m_colRights holds the running right edges. Row geometry is one integer
 * height times m_rowScale, and CalcDimensions turns both into the scroll range and the child
 * sizes. While the batch count is above zero, recomputing and repainting are put off until the
 * outermost EndBatch.
 */
#include "wxGLGrid.h"

#include "GridGeometry.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridStringTable.h"
#include "wxGLGridWindow.h"

#include <wx/settings.h>

#ifdef __WXGTK3__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <climits>

// Size changes recompute the scroll range and child layout.
wxBEGIN_EVENT_TABLE(wxGLGrid, wxScrolledWindow)
    EVT_SIZE(wxGLGrid::OnSize)
    EVT_KEY_DOWN(wxGLGrid::OnKeyDown) EVT_KEY_UP(wxGLGrid::OnKeyUp) EVT_CHAR(wxGLGrid::OnChar)
wxEND_EVENT_TABLE()

wxGLGrid::wxGLGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style, const wxString& name)
    // Scrollbars always: the toolkit shows one only for a window made with
    // the scroll styles, and a table of many rows needs it to tell where
    // the window is.
    : wxScrolledWindow(parent, id, pos, size, style | wxWANTS_CHARS | wxHSCROLL | wxVSCROLL, name) {
    // The default attribute falls back to itself, and GetCellAttr chains every table attribute to
    // it.
    m_defaultCellAttr = wxGLGridCellAttrPtr(new wxGLGridCellAttr);
    m_defaultCellAttr->SetDefAttr(m_defaultCellAttr.get());
    m_defaultCellAttr->SetKind(wxGLGridCellAttr::Default);
    m_defaultCellAttr->SetFont(GetFont());
    m_defaultCellAttr->SetAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    m_defaultCellAttr->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_defaultCellAttr->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    m_defaultCellAttr->SetRenderer(wxGLGridCellRendererPtr(new wxGLGridCellRenderer));
    m_defaultCellAttr->SetReadOnly(false);
    m_defaultCellAttr->SetOverflow(true);

    m_labelBackgroundColour = *wxWHITE;
    m_labelTextColour = *wxBLACK;
    m_labelFont = GetFont();
    m_labelFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_gridLineColour = wxColour(192, 192, 192);
    m_cellHighlightColour = *wxBLACK;
    m_selectionBackground = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    m_selectionForeground = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);

    // It acts only when the window already has a native handle.
    showClassicScrollbars();

    m_colLabelWin = new wxGLGridColLabelWindow(this, wxID_ANY);
    m_gridWin = new wxGLGridWindow(this, m_colLabelWin, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    // Scroll calls move the grid window's contents, not this window's.
    SetTargetWindow(m_gridWin);

    m_colLabelWin->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    m_colLabelWin->SetOwnBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_gridWin->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_gridWin->SetOwnBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // Read back so the stored label colour matches what the label window really uses.
    m_labelBackgroundColour = m_colLabelWin->GetBackgroundColour();

    // Rows are exactly a character high: there is no editor to make room for.
    m_defaultRowHeight = std::max(1, m_gridWin->GetCharHeight());
    // The fit limit starts at the initial height, so fitting to the window never makes rows taller
    // than one character.
    m_floatRowHeight = static_cast<float>(m_defaultRowHeight);
    m_fitRowHeightLimit = m_floatRowHeight;
    // With no table both counts are 0: this sets an empty scroll range and lays out the children.
    CalcDimensions();
}

void wxGLGrid::showClassicScrollbars() {
#ifdef __WXGTK3__
    // GTK 3 draws overlay scrollbars: a hairline that shows only while the
    // pointer moves over it. A table of thousands of rows needs a scrollbar
    // that always says where the window is. The toolkit's own switch is
    // looked up at run time, as the program does not build against GTK
    // itself; the window is a GtkScrolledWindow because it has the scroll
    // styles.
    using SetOverlayScrolling = void (*)(void*, int);
    // Looked up once per process; it stays null where the symbol is not found, and then nothing is
    // done.
    static const auto setOverlay = reinterpret_cast<SetOverlayScrolling>(
        dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
    // The 0 turns overlay scrolling off.
    if (setOverlay && GetHandle()) setOverlay(GetHandle(), 0);
#endif
}

wxGLGrid::~wxGLGrid() {
    ReleaseAttrCache();
    if (m_table) {
        // Detached before any delete so the table keeps no pointer to this grid; a table the grid
        // does not own outlives it.
        m_table->SetView(nullptr);
        if (m_ownTable) delete m_table;
    }
    delete m_selection;
}

// ---- table ----

bool wxGLGrid::CreateGrid(int numRows, int numCols, wxGLGridSelectionModes selmode) {
    // A grid takes one table only; a second call fails rather than replacing it.
    if (m_table) return false;
    return SetTable(new wxGLGridStringTable(numRows, numCols), true, selmode);
}

bool wxGLGrid::SetTable(wxGLGridTableBase* table, bool takeOwnership,
                        wxGLGridSelectionModes selmode) {
    // Null tables are refused, as is any table once one is attached.
    if (m_table || !table) return false;
    ReleaseAttrCache();
    m_table = table;
    m_ownTable = takeOwnership;
    m_table->SetView(this);
    // Negative counts from the table are clamped to 0.
    m_numRows = std::max(0, m_table->GetNumberRows());
    m_numCols = std::max(0, m_table->GetNumberCols());
    // Empty width vectors mean uniform default widths for the new table.
    m_colWidths.clear();
    m_colRights.clear();
    delete m_selection;
    m_selectionMode = selmode;
    // The selection is rebuilt with the requested mode; the old one is deleted first.
    m_selection = new wxGLGridSelection(this, selmode);
    m_currentCellCoords = wxGLGridNoCellCoords;
    CalcDimensions();
    return true;
}

bool wxGLGrid::ProcessTableMessage(const wxGLGridTableMessage& msg) {
    // Messages from any other table are refused with false.
    if (!m_table || msg.GetTableObject() != m_table) return false;
    ReleaseAttrCache();
    const int pos = std::max(0, msg.GetCommandInt());
    const int count = msg.GetCommandInt2();
    // Clamps the cursor into the new bounds, or clears it when no cell is left; e.g. a cursor at
    // (10, 2) with 5 rows left moves to (4, 2).
    auto fixCursor = [this]() {
        if (m_currentCellCoords == wxGLGridNoCellCoords) return;
        if (m_numRows == 0 || m_numCols == 0) {
            m_currentCellCoords = wxGLGridNoCellCoords;
            return;
        }
        m_currentCellCoords.Set(std::min(m_currentCellCoords.GetRow(), m_numRows - 1),
                                std::min(m_currentCellCoords.GetCol(), m_numCols - 1));
    };
    switch (msg.GetId()) {
    case wxGLGRIDTABLE_NOTIFY_ROWS_INSERTED:
    case wxGLGRIDTABLE_NOTIFY_ROWS_APPENDED:
    case wxGLGRIDTABLE_NOTIFY_ROWS_DELETED: {
        const int before = m_numRows;
        m_numRows = std::max(0, m_table->GetNumberRows());
        // Appended rows come after all existing ones, so selection and attributes keep their
        // indices and need no shift.
        if (msg.GetId() == wxGLGRIDTABLE_NOTIFY_ROWS_INSERTED) {
            if (m_selection) m_selection->UpdateRows(static_cast<size_t>(pos), count);
            if (m_table->GetAttrProvider())
                m_table->GetAttrProvider()->UpdateAttrRows(static_cast<size_t>(pos), count);
        } else if (msg.GetId() == wxGLGRIDTABLE_NOTIFY_ROWS_DELETED) {
            // Deletion passes the count negated.
            if (m_selection) m_selection->UpdateRows(static_cast<size_t>(pos), -count);
            if (m_table->GetAttrProvider())
                m_table->GetAttrProvider()->UpdateAttrRows(static_cast<size_t>(pos), -count);
        }
        (void)before;
        fixCursor();
        break;
    }
    case wxGLGRIDTABLE_NOTIFY_COLS_INSERTED:
    case wxGLGRIDTABLE_NOTIFY_COLS_APPENDED:
    case wxGLGRIDTABLE_NOTIFY_COLS_DELETED: {
        const int newCols = std::max(0, m_table->GetNumberCols());
        // With uniform widths there is nothing to shift; only the column count changes.
        if (!m_colWidths.empty()) {
            // Keep the widths of the columns that stay where they are.
            if (msg.GetId() == wxGLGRIDTABLE_NOTIFY_COLS_DELETED) {
                // Both ends are clamped; e.g. with 5 widths, deleting 4 columns at 3 erases
                // indices 3 and 4.
                const int first = std::min(pos, static_cast<int>(m_colWidths.size()));
                const int last = std::min(pos + count, static_cast<int>(m_colWidths.size()));
                m_colWidths.erase(m_colWidths.begin() + first, m_colWidths.begin() + last);
            } else {
                const int at = msg.GetId() == wxGLGRIDTABLE_NOTIFY_COLS_INSERTED
                                   ? std::min(pos, static_cast<int>(m_colWidths.size()))
                                   : static_cast<int>(m_colWidths.size());
                // For an append the message's first number is the number of columns added, not a
                // position.
                const int added =
                    msg.GetId() == wxGLGRIDTABLE_NOTIFY_COLS_INSERTED ? count : msg.GetCommandInt();
                m_colWidths.insert(m_colWidths.begin() + at, std::max(0, added), m_defaultColWidth);
            }
            // Sized to the table's real column count, so the widths follow the table even if the
            // message counts disagree with it.
            m_colWidths.resize(static_cast<size_t>(newCols), m_defaultColWidth);
            m_colRights.resize(m_colWidths.size());
            // Rebuilds the running right edges; widths 80 and 50 give 80 and 130.
            int right = 0;
            for (size_t i = 0; i < m_colWidths.size(); ++i)
                m_colRights[i] = right += m_colWidths[i];
        }
        if (msg.GetId() == wxGLGRIDTABLE_NOTIFY_COLS_INSERTED) {
            if (m_selection) m_selection->UpdateCols(static_cast<size_t>(pos), count);
            if (m_table->GetAttrProvider())
                m_table->GetAttrProvider()->UpdateAttrCols(static_cast<size_t>(pos), count);
        } else if (msg.GetId() == wxGLGRIDTABLE_NOTIFY_COLS_DELETED) {
            if (m_selection) m_selection->UpdateCols(static_cast<size_t>(pos), -count);
            if (m_table->GetAttrProvider())
                m_table->GetAttrProvider()->UpdateAttrCols(static_cast<size_t>(pos), -count);
        }
        m_numCols = newCols;
        fixCursor();
        break;
    }
    default:
        return false;
    }
    // Inside a batch this is left to EndBatch.
    if (!GetBatchCount()) {
        CalcDimensions();
        m_colLabelWin->Refresh();
        m_gridWin->Refresh();
    }
    return true;
}

std::string wxGLGrid::GetCellValue(int row, int col) const {
    return m_table ? m_table->GetValue(row, col) : std::string();
}

void wxGLGrid::SetCellValue(int row, int col, const std::string& value) {
    if (!m_table) return;
    m_table->SetValue(row, col, value);
    if (!GetBatchCount()) m_gridWin->Refresh();
}

std::string wxGLGrid::GetColLabelValue(int col) const {
    return m_table ? m_table->GetColLabelValue(col) : std::string();
}

void wxGLGrid::SetColLabelValue(int col, const std::string& label) {
    if (!m_table) return;
    m_table->SetColLabelValue(col, label);
    if (!GetBatchCount()) m_colLabelWin->Refresh();
}

// ---- batches ----

void wxGLGrid::EndBatch() {
    // An EndBatch without a matching begin is ignored.
    if (m_batchCount <= 0) return;
    // Only the outermost EndBatch recomputes and repaints.
    if (--m_batchCount == 0) {
        CalcDimensions();
        m_colLabelWin->Refresh();
        m_gridWin->Refresh();
    }
}

void wxGLGrid::ForceRefresh() {
    // An empty batch makes EndBatch run its full recompute and repaint.
    BeginBatch();
    EndBatch();
}

void wxGLGrid::Refresh(bool eraseb, const wxRect* rect) {
    // Nothing repaints inside a batch; otherwise both child windows repaint too.
    if (GetBatchCount()) return;
    wxScrolledWindow::Refresh(eraseb, rect);
    if (m_colLabelWin) m_colLabelWin->Refresh(eraseb);
    if (m_gridWin) m_gridWin->Refresh(eraseb);
}

bool wxGLGrid::SetBackgroundColour(const wxColour& colour) {
    // The cached picture is dropped before the colour changes.
    PictureChanged();
    return wxScrolledWindow::SetBackgroundColour(colour);
}

// ---- geometry ----

void wxGLGrid::OnSize(wxSizeEvent&) {
    // A size event can come before the child windows exist.
    if (m_gridWin) CalcDimensions();
}

void wxGLGrid::CalcWindowSizes() {
    if (!m_gridWin || !m_colLabelWin) return;
    int cw = 0, ch = 0;
    GetClientSize(&cw, &ch);
    const bool labels = m_colLabelHeight > 0;
    // A label height of 0 hides the label strip; the grid window then starts at the top.
    if (m_colLabelWin->IsShown() != labels) m_colLabelWin->Show(labels);
    const int labelHeight = labels ? m_colLabelHeight : 0;
    if (labels) m_colLabelWin->SetSize(0, 0, std::max(cw, 0), labelHeight);
    m_gridWin->SetSize(0, labelHeight, std::max(cw, 0), std::max(ch - labelHeight, 0));
}

void wxGLGrid::CalcDimensions() {
    if (m_gridWin) {
        int cw = 0, ch = 0;
        m_gridWin->GetClientSize(&cw, &ch);
        UpdateRowScale(cw, ch);
    }
    // Total width: the last column's right edge plus the margin and one pixel.
    const int w = m_numCols > 0 ? GetColRight(m_numCols - 1) + m_extraWidth + 1 : 0;
    // Worked in double, because rows times height can exceed int; the result is capped at INT_MAX
    // / 2.
    const double hd =
        m_numRows > 0 ? (static_cast<double>(m_numRows) * m_defaultRowHeight + m_extraHeight + 1) *
                            static_cast<double>(m_rowScale)
                      : 0.0;
    const int h = static_cast<int>(std::min(hd, static_cast<double>(INT_MAX / 2)));

    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Ceiling division into scroll units; e.g. h = 1001 with lines of 15 gives 67 units.
    const int unitsX = (w + m_scrollLineX - 1) / m_scrollLineX;
    const int unitsY = (h + m_scrollLineY - 1) / m_scrollLineY;
    // Keeps the view start inside the new range when the content has shrunk.
    x = std::min(x, std::max(unitsX - 1, 0));
    y = std::min(y, std::max(unitsY - 1, 0));
    // Inside a batch the scrollbars are set without repainting.
    SetScrollbars(m_scrollLineX, m_scrollLineY, unitsX, unitsY, x, y, GetBatchCount() != 0);
    CalcWindowSizes();
}

void wxGLGrid::SetMargins(int extraWidth, int extraHeight) {
    m_extraWidth = std::max(0, extraWidth);
    m_extraHeight = std::max(0, extraHeight);
    PictureChanged();
    if (!GetBatchCount()) CalcDimensions();
}

void wxGLGrid::InitColWidths() {
    // Fills in uniform widths so that one column can differ from the rest.
    m_colWidths.assign(static_cast<size_t>(m_numCols), m_defaultColWidth);
    m_colRights.resize(m_colWidths.size());
    for (size_t i = 0; i < m_colWidths.size(); ++i)
        m_colRights[i] = static_cast<int>(i + 1) * m_defaultColWidth;
}

int wxGLGrid::GetColSize(int col) const {
    if (col < 0 || col >= m_numCols) return 0;
    return m_colWidths.empty() ? m_defaultColWidth : m_colWidths[static_cast<size_t>(col)];
}

int wxGLGrid::GetColLeft(int col) const {
    // Columns past the end all start at the total width.
    if (col <= 0) return 0;
    col = std::min(col, m_numCols);
    return m_colRights.empty() ? col * m_defaultColWidth
                               : m_colRights[static_cast<size_t>(col - 1)];
}

int wxGLGrid::GetColRight(int col) const {
    if (col < 0) return 0;
    // Clamped to the last column; with no columns the edge is 0.
    col = std::min(col, m_numCols - 1);
    if (col < 0) return 0;
    return m_colRights.empty() ? (col + 1) * m_defaultColWidth
                               : m_colRights[static_cast<size_t>(col)];
}

void wxGLGrid::SetColSizeNoRefresh(int col, int width) {
    if (col < 0 || col >= m_numCols || width < 0) return;
    // The first custom width fills in the uniform widths.
    if (m_colWidths.empty()) InitColWidths();
    const int diff = width - m_colWidths[static_cast<size_t>(col)];
    m_colWidths[static_cast<size_t>(col)] = width;
    // Every later right edge moves by the change; widths 80, 80, 80 with column 1 set to 50 give
    // edges 80, 130, 210.
    for (size_t i = static_cast<size_t>(col); i < m_colRights.size(); ++i)
        m_colRights[i] += diff;
}

void wxGLGrid::SetColSize(int col, int width) {
    if (col < 0 || col >= m_numCols || width < 0) return;
    SetColSizeNoRefresh(col, width);
    if (!GetBatchCount()) {
        CalcDimensions();
        m_colLabelWin->Refresh();
        m_gridWin->Refresh();
    }
}

void wxGLGrid::SetColMinimalAcceptableWidth(int width) {
    if (width >= 1) m_minAcceptableColWidth = width;
}

void wxGLGrid::SetColMinimalWidth(int col, int width) {
    // Only widths above the acceptable minimum are stored; other columns fall back to that
    // minimum.
    if (width > GetColMinimalAcceptableWidth()) m_colMinWidths[col] = width;
}

int wxGLGrid::GetColMinimalWidth(int col) const {
    auto it = m_colMinWidths.find(col);
    return it == m_colMinWidths.end() ? m_minAcceptableColWidth : it->second;
}

void wxGLGrid::SetRowMinimalAcceptableHeight(int height) {
    // A zero height would make rows that no loop can step over.
    if (height < 1) return;
    m_minAcceptableRowHeight = height;
}

// Only the height matters, because the scale depends on rows against the window's height.
void wxGLGrid::UpdateRowScale(int, int h) {
    m_rowScale = gridgeom::rowScale(m_floatRowHeight, m_minAcceptableRowHeight, h, m_numRows);
}

// Double, so the top of a far row does not overflow int.
double wxGLGrid::RowTopPixel(int row) const {
    return static_cast<double>(row) * m_defaultRowHeight * static_cast<double>(m_rowScale);
}

// Changes the displayed row height while keeping the row at the window's centre in place.
void wxGLGrid::SetFloatRowHeight(float height) {
    if (m_numRows <= 0) return;
    int cw = 0, ch = 0;
    m_gridWin->GetClientSize(&cw, &ch);
    int scrollX = 0, scrollY = 0;
    CalcUnscrolledPosition(0, 0, &scrollX, &scrollY);
    const float pitch = static_cast<float>(m_defaultRowHeight) * m_rowScale;
    const int centre = gridgeom::centreRow(ch, scrollY, pitch);
    // One-pixel scroll lines let Scroll land on any pixel.
    m_scrollLineY = 1;

    const float fitted = gridgeom::fittedRowHeight(height, ch, m_numRows, m_fitRowHeightLimit);
    // A result of 0 keeps the current heights.
    if (fitted > 0.0f) {
        m_floatRowHeight = fitted;
        m_defaultRowHeight = gridgeom::integerRowHeight(fitted, m_minAcceptableRowHeight);
    }
    // The scroll range must come from the new scale, not the one of the
    // next paint.
    UpdateRowScale(cw, ch);
    if (!GetBatchCount()) CalcDimensions();
    const float newPitch = static_cast<float>(m_defaultRowHeight) * m_rowScale;
    // E.g. centre row 100, new pitch 4 and a 400-pixel window: target = 400 - 200 = 200.
    const int target = static_cast<int>(static_cast<float>(centre) * newPitch) - ch / 2;
    // Rows near the top would give a negative target, so it is clamped at 0.
    Scroll(-1, std::max(0, target) / m_scrollLineY);
    if (!GetBatchCount()) m_gridWin->Refresh(false);
}

void wxGLGrid::SetColLabelSize(int height) {
    height = std::max(0, height);
    // An unchanged height does no work.
    if (height == m_colLabelHeight) return;
    m_colLabelHeight = height;
    if (!GetBatchCount()) {
        CalcWindowSizes();
        CalcDimensions();
        Refresh();
    }
}

// With clip, x left of the grid gives the first column and x right of it the last; without clip
// both give -1.
int wxGLGrid::ColAt(int x, bool clip) const {
    if (m_numCols <= 0) return -1;
    if (x < 0) return clip ? 0 : -1;
    if (m_colRights.empty()) {
        const int col = x / std::max(1, m_defaultColWidth);
        if (col >= m_numCols) return clip ? m_numCols - 1 : -1;
        return col;
    }
    // The first right edge above x; with edges 80 and 130, x = 79 is column 0 and x = 80 is column
    // 1.
    auto it = std::upper_bound(m_colRights.begin(), m_colRights.end(), x);
    if (it == m_colRights.end()) return clip ? m_numCols - 1 : -1;
    return static_cast<int>(it - m_colRights.begin());
}

int wxGLGrid::XToCol(int x) const {
    return ColAt(x, false);
}

int wxGLGrid::YToRow(int y) const {
    return gridgeom::rowAtPixel(y, m_defaultRowHeight, m_rowScale, m_numRows);
}

wxGLGridCellCoords wxGLGrid::XYToCell(int x, int y) const {
    const int row = YToRow(y);
    const int col = XToCol(x);
    if (row < 0 || col < 0) return wxGLGridNoCellCoords;
    return wxGLGridCellCoords(row, col);
}

namespace {
// How close (in pixels) the pointer must be to a border to grab it.
constexpr int edgeZone = 2;
} // namespace

int wxGLGrid::XToEdgeOfCol(int x) const {
    const int col = ColAt(x, true);
    // Columns no wider than the zone have no edge to grab.
    if (col < 0 || GetColSize(col) <= edgeZone) return -1;
    if (std::abs(GetColRight(col) - x) <= edgeZone) return col;
    // Near a column's left edge it is the previous column's border that is grabbed.
    if (col > 0 && x - GetColLeft(col) <= edgeZone) return col - 1;
    return -1;
}

int wxGLGrid::YToEdgeOfRow(int y) const {
    const double pitch = static_cast<double>(m_defaultRowHeight) * m_rowScale;
    // Rows must be taller than two zones, else the top and bottom zones would overlap.
    if (pitch <= 2.0 * edgeZone || m_numRows <= 0) return -1;
    const int row = YToRow(y);
    if (row < 0) return -1;
    const double bottom = RowTopPixel(row) + pitch;
    if (bottom - y <= edgeZone) return row;
    if (row > 0 && y - RowTopPixel(row) <= edgeZone) return row - 1;
    return -1;
}

wxRect wxGLGrid::CellToRect(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_numRows || col >= m_numCols) return wxRect();
    // In unscaled y: the row top is row times the integer height, with no row scale.
    wxRect rect(GetColLeft(col), row * m_defaultRowHeight, GetColSize(col), m_defaultRowHeight);
    // Grid lines take the last pixel column and row of each cell.
    if (m_gridLinesEnabled) {
        rect.width -= 1;
        rect.height -= 1;
    }
    return rect;
}

void wxGLGrid::FitColumnsToWidth() {
    if (m_numCols <= 0) return;
    const int total = GetColRight(m_numCols - 1);
    if (total <= 0) return;
    int cw = 0, ch = 0;
    m_gridWin->GetClientSize(&cw, &ch);
    for (int col = 0; col < m_numCols; ++col)
        SetColSizeNoRefresh(col,
                            static_cast<int>(static_cast<long long>(GetColSize(col)) * cw / total));
    if (!GetBatchCount()) {
        CalcDimensions();
        m_colLabelWin->Refresh();
        m_gridWin->Refresh();
    }
}

// ---- attributes and colours ----

void wxGLGrid::ReleaseAttrCache() const {
    m_attrCacheAttr.reset(nullptr);
    m_attrCacheRow = m_attrCacheCol = -1;
}

wxGLGridCellAttrPtr wxGLGrid::GetCellAttr(int row, int col) const {
    // A repeated query for the same cell skips the table.
    if (m_attrCacheAttr && row == m_attrCacheRow && col == m_attrCacheCol) return m_attrCacheAttr;
    wxGLGridCellAttrPtr attr = m_table ? m_table->GetAttr(row, col) : wxGLGridCellAttrPtr();
    // A table attribute falls back to the grid's default; with none, the default itself is used.
    if (attr)
        attr->SetDefAttr(m_defaultCellAttr.get());
    else
        attr = m_defaultCellAttr;
    ReleaseAttrCache();
    m_attrCacheAttr = attr;
    m_attrCacheRow = row;
    m_attrCacheCol = col;
    return attr;
}

void wxGLGrid::SetAttr(int row, int col, wxGLGridCellAttrPtr attr) {
    // The cached attribute may be the one being replaced.
    ReleaseAttrCache();
    if (m_table) m_table->SetAttr(attr, row, col);
}

void wxGLGrid::SetRowAttr(int row, wxGLGridCellAttrPtr attr) {
    ReleaseAttrCache();
    if (m_table) m_table->SetRowAttr(attr, row);
}

void wxGLGrid::SetColAttr(int col, wxGLGridCellAttrPtr attr) {
    ReleaseAttrCache();
    if (m_table) m_table->SetColAttr(attr, col);
}

wxColour wxGLGrid::GetDefaultCellBackgroundColour() const {
    return m_defaultCellAttr->GetBackgroundColour();
}
void wxGLGrid::SetDefaultCellBackgroundColour(const wxColour& colour) {
    m_defaultCellAttr->SetBackgroundColour(colour);
    PictureChanged();
}
wxColour wxGLGrid::GetDefaultCellTextColour() const {
    return m_defaultCellAttr->GetTextColour();
}
void wxGLGrid::SetDefaultCellTextColour(const wxColour& colour) {
    m_defaultCellAttr->SetTextColour(colour);
    PictureChanged();
}
wxFont wxGLGrid::GetDefaultCellFont() const {
    return m_defaultCellAttr->GetFont();
}
void wxGLGrid::SetDefaultCellFont(const wxFont& font) {
    m_defaultCellAttr->SetFont(font);
    PictureChanged();
}

void wxGLGrid::SetLabelBackgroundColour(const wxColour& colour) {
    // Invalid colours are ignored.
    if (!colour.IsOk()) return;
    m_labelBackgroundColour = colour;
    m_colLabelWin->SetBackgroundColour(colour);
    if (!GetBatchCount()) m_colLabelWin->Refresh();
}
void wxGLGrid::SetLabelTextColour(const wxColour& colour) {
    m_labelTextColour = colour;
    if (!GetBatchCount()) m_colLabelWin->Refresh();
}
void wxGLGrid::SetLabelFont(const wxFont& font) {
    m_labelFont = font;
    if (!GetBatchCount()) m_colLabelWin->Refresh();
}
void wxGLGrid::GetColLabelAlignment(int* hAlign, int* vAlign) const {
    if (hAlign) *hAlign = m_colLabelHorizAlign;
    if (vAlign) *vAlign = m_colLabelVertAlign;
}
void wxGLGrid::SetColLabelAlignment(int hAlign, int vAlign) {
    // Unknown values keep the current alignment, but the labels still repaint.
    if (hAlign == wxALIGN_LEFT || hAlign == wxALIGN_CENTRE || hAlign == wxALIGN_RIGHT)
        m_colLabelHorizAlign = hAlign;
    if (vAlign == wxALIGN_TOP || vAlign == wxALIGN_CENTRE || vAlign == wxALIGN_BOTTOM)
        m_colLabelVertAlign = vAlign;
    if (!GetBatchCount()) m_colLabelWin->Refresh();
}
void wxGLGrid::SetColLabelTextOrientation(int orientation) {
    if (orientation == wxHORIZONTAL || orientation == wxVERTICAL)
        m_colLabelTextOrient = orientation;
    if (!GetBatchCount()) m_colLabelWin->Refresh();
}
void wxGLGrid::SetGridLineColour(const wxColour& colour) {
    m_gridLineColour = colour;
    if (!GetBatchCount()) m_gridWin->Refresh();
}
void wxGLGrid::EnableGridLines(bool enable) {
    if (enable == m_gridLinesEnabled) return;
    m_gridLinesEnabled = enable;
    if (!GetBatchCount()) m_gridWin->Refresh();
}
void wxGLGrid::SetSelectionBackground(const wxColour& colour) {
    m_selectionBackground = colour;
    PictureChanged();
}
void wxGLGrid::SetSelectionForeground(const wxColour& colour) {
    m_selectionForeground = colour;
    PictureChanged();
}
void wxGLGrid::SetScrollLineY(int y) {
    // At least 1, because CalcDimensions divides by it.
    m_scrollLineY = std::max(1, y);
    if (!GetBatchCount()) CalcDimensions();
}

// ---- renderer ----

void wxGLGrid::SetGridRenderer(wxGLGridCellRendererPtr renderer) {
    m_gridRenderer = renderer;
    PictureChanged();
}

void wxGLGrid::PictureChanged() {
    // Before the child window exists there is no cache to drop.
    if (m_gridWin) m_gridWin->InvalidateCache();
}

void wxGLGrid::RefreshColumn(int col) {
    // m_onlyCol is set only while this Refresh call runs and is -1 again afterwards.
    m_onlyCol = col;
    m_gridWin->Refresh(true, nullptr);
    m_onlyCol = -1;
}
