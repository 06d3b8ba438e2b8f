/*
 * Draws a table view on a GL grid and keeps the per-column display state its renderer reads: bar,
 * trend and comparison vectors (sized by InitColumns, which must run before the column setters
 * take effect), divider bands and view-wide cushion parameters. DrawColumnCells replaces
 * row-by-row drawing with one band per cluster when rows shrink below a pixel, then multiplies
 * sorted columns by a lazily rebuilt cushion texture. Picks flow from a Ctrl+click through PickAt
 * into the picked node, cluster and tree, while range selections become a tree of tuple ids;
 * GetPickedData turns either into a drag payload. Every setter of what cells show calls
 * PictureChanged first.
 */
#include "CTableGrid.h"

#include "AppBitmaps.h"
#include "CTableData.h"
#include "CTableGridColumnMenu.h"
#include "CellRendering.h"
#include "ColumnLabelMarks.h"
#include "ColumnRange.h"
#include "CsmSelection.h"
#include "RowHeightSlider.h"
#include "SpreadCutIterator.h"
#include "TableCellRender.h"
#include "TableFrame.h"
#include "TreeLevelIterator.h"
#include "TreeNode.h"
#include "ValueDifference.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridWindow.h"

#include <GL/gl.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <cmath>

namespace {

// Function-local static built on first use, so out-of-range lookups can still hand back a
// reference that lives for the whole program.
const ColumnSettings& defaultSettings() {
    static const ColumnSettings settings;
    return settings;
}

} // namespace

// Routes cell clicks, label right-clicks, range selections and key presses to the handlers at the
// end of this file.
wxBEGIN_EVENT_TABLE(CTableGrid, wxGLGrid)
    EVT_GLGRID_CELL_LEFT_CLICK(CTableGrid::OnCellLeftClick)
    EVT_GLGRID_LABEL_RIGHT_CLICK(CTableGrid::OnLabelRightClick)
    EVT_GLGRID_RANGE_SELECT(CTableGrid::OnRangeSelect)
    EVT_KEY_DOWN(CTableGrid::OnKeyDown)
wxEND_EVENT_TABLE()

CTableGrid::CTableGrid(TableFrame* frame, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& name)
    : wxGLGrid(parent, id, pos, size, style, name), m_frame(frame) {}

// Arrow textures are forgotten only when no other grid window is registered; the cushion texture
// is released in every case.
CTableGrid::~CTableGrid() {
    // The grids share one OpenGL context that dies with the last grid window.
    bool others = false;
    for (wxGLGridWindow* window : wxGLGridWindow::Registry())
        if (window != GetGridWindow()) others = true;
    if (!others) TableCellRender::ForgetArrowTextures();
    releaseCushionTexture();
}

// The candidate list puts this grid's window first and then every other registered window; the
// first shown window whose SetCurrent succeeds ends the search.
void CTableGrid::releaseCushionTexture() {
    // The texture lives in the context the grid windows share, which goes on
    // serving the other views: it is deleted there, with the context current
    // on any grid window that can take it (this one first).
    if (m_cushionImage.IsUploaded()) {
        std::vector<wxGLGridWindow*> windows{GetGridWindow()};
        for (wxGLGridWindow* window : wxGLGridWindow::Registry())
            if (window != GetGridWindow()) windows.push_back(window);
        for (wxGLGridWindow* window : windows) {
            if (!window || !window->GetContext() || !window->IsShownOnScreen()) continue;
            if (window->GetContext()->SetCurrent(*window)) break;
        }
        m_cushionImage.Release();
    }
    // Runs whether or not an upload happened, so the texture reports no upload afterwards.
    m_cushionImage.ForgetUpload();
}

// Null when the grid has no table or its table is not a CTableData; callers test for that.
CTableData* CTableGrid::GetTableData() const {
    return dynamic_cast<CTableData*>(GetTable());
}

// ---------------------------------------------------------------------------
// Drawing

void CTableGrid::DrawColumnCells(GLCellContext& context, int firstRow, int lastRow, int col) {
    CTableData* data = GetTableData();
    // Work on a worker thread reads the table's rows: the cells stay blank
    // until it ends (the frame then has them drawn again).
    if (data && data->IsTableBusy()) {
        if (m_frame) m_frame->NoteBlankCells();
        return;
    }
    const ColumnClusterEntry entry = data ? data->GetClusterEntry(col) : ColumnClusterEntry();
    // Falls back to row-by-row drawing when the column has no clustering (level -1), no cushion
    // tree, rows of at least one pixel (m_rowScale >= 1) or no renderer.
    if (entry.level == -1 || !entry.cushions || m_rowScale >= 1 || !GetGridRenderer()) {
        wxGLGrid::DrawColumnCells(context, firstRow, lastRow, col);
        return;
    }
    // With grid lines on, one pixel of each cell is left for the line, so width and the restored
    // height below both subtract it.
    const int lineGap = GridLinesEnabled() ? 1 : 0;
    context.col = col;
    context.width = GetColSize(col) - lineGap;
    int windowWidth = 0, windowHeight = 0;
    GetCellAreaSize(&windowWidth, &windowHeight);

    // Results go into the member buffer m_bands, which is overwritten on every call.
    clusterBands(*entry.cushions, firstRow, lastRow, windowHeight, m_defaultRowHeight, m_bands);
    // A band shows only on the pixel rows whose centre it covers (the
    // rasteriser fills no other); the many small clusters that fall between
    // two pixel centres are skipped, so the cost follows the window's height.
    int scrollX = 0, scrollY = 0;
    GetCellAreaScroll(&scrollX, &scrollY);
    const double scale = m_rowScale;
    // Example: scale 0.1, scrollY 0. A band at y=100, height 3 spans 10.0 to 10.3; ceil(9.5)=10 is
    // not below 9.8, so it is skipped. With height 10 it spans 10.0 to 11.0, and 10 < 10.5, so
    // pixel row 10 is drawn.
    auto shows = [&](int y, int height) {
        const double top = y * scale - scrollY, bottom = (y + height) * scale - scrollY;
        return std::ceil(top - 0.5) < bottom - 0.5;
    };
    for (const ClusterBand& band : m_bands) {
        if (!shows(band.y, band.height)) continue;
        context.row = band.cluster.first;
        context.y = band.y;
        context.height = band.height;
        // The tree pointer must also match the one saved at pick time, so a cluster index from an
        // older tree is never highlighted in a new one.
        context.isSelected = m_pickedCluster != NoPickedCluster && band.index == m_pickedCluster &&
                             entry.cushions == m_pickedTree;
        GetGridRenderer()->DrawCluster(context, band.cluster);
    }

    const ColumnClusterEntry sorted = data->GetSortEntry(col);
    if (sorted.level != -1 && sorted.cushions) {
        GLTexture& image = GetCushionImage();
        cushionBands(*sorted.cushions, GetColumnSettings(col), m_cushionColouring, firstRow,
                     lastRow, m_defaultRowHeight, context.width, m_cushions);
        // Multiplies what is already drawn by the tinted texture colour, shading the bars beneath
        // instead of covering them.
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        for (const CushionBand& band : m_cushions) {
            if (!shows(band.y, band.height)) continue;
            glColor4f(band.colour.r, band.colour.g, band.colour.b, 1.0f);
            image.Draw(static_cast<float>(band.x), static_cast<float>(band.y),
                       static_cast<float>(band.width), static_cast<float>(band.height));
        }
        // Puts back ordinary alpha blending for whatever is drawn next.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The band loops overwrote height; it is set back to one row's height less the grid line.
    context.height = m_defaultRowHeight - lineGap;
}

// Pointer motion over the cells does nothing in this grid.
void CTableGrid::OnCellMotion(const wxPoint&) {}

void CTableGrid::DrawColLabel(wxDC& dc, int col) {
    CTableData* data = GetTableData();
    const ColumnClusterEntry entry = data ? data->GetSortEntry(col) : ColumnClusterEntry();
    // Order 0 means the column is not sorted, so the plain label is drawn.
    if (entry.order == 0) {
        wxGLGrid::DrawColLabel(dc, col);
        return;
    }
    // Loaded once on the first sorted label and shared by every grid; a failed load leaves an
    // invalid bitmap, which the IsOk test skips.
    static wxBitmap up, down;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        up = loadAppBitmap("bitmaps/arrow_up.png");
        down = loadAppBitmap("bitmaps/arrow_dn.png");
    }
    // The level number shows only when more than one column takes part in the sort.
    const bool showLevel = data->GetSortLevelCount() > 1;
    const wxString level = wxString::Format("%d", entry.level);
    wxCoord tw = 0, th = 0;
    if (showLevel) {
        dc.SetFont(GetLabelFont());
        dc.GetTextExtent(level, &tw, &th);
    }
    const int h = GetColLabelSize();
    const ColumnLabelMarks marks =
        columnLabelMarks(GetColLeft(col), GetColRight(col), h, showLevel ? tw : 0);
    // The text keeps to the left of the marks, never under them.
    DrawColLabelWithin(dc, col, marks.textRight);
    // Centres a mark two thirds of the label height; for h=24, 2*24/3=16 and (24-16)/2=4.
    const int y = (h - 2 * h / 3) / 2;
    // Order 1 draws the up arrow; any other non-zero order draws the down arrow.
    const wxBitmap& bitmap = entry.order == 1 ? up : down;
    if (bitmap.IsOk()) dc.DrawBitmap(bitmap, marks.arrowLeft, y, true);
    if (showLevel) {
        dc.SetFont(GetLabelFont());
        // The digit goes on a solid white background; the mode is set back to transparent so later
        // text is not boxed.
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(*wxWHITE);
        dc.SetTextForeground(GetLabelTextColour());
        dc.DrawText(level, marks.digitLeft, y);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
}

// Widening is skipped when there is no table data or no label window to measure with.
void CTableGrid::WidenSortedColumns() {
    CTableData* data = GetTableData();
    if (!data || !GetGridColLabelWindow()) return;
    wxClientDC dc(GetGridColLabelWindow());
    dc.SetFont(GetLabelFont());
    const bool showLevel = data->GetSortLevelCount() > 1;
    for (int col = 0; col < GetNumberCols(); ++col) {
        const ColumnClusterEntry entry = data->GetSortEntry(col);
        if (entry.order == 0) continue;
        const int textWidth =
            dc.GetMultiLineTextExtent(wxString::FromUTF8(GetColLabelValue(col).c_str())).x;
        const int digitWidth =
            showLevel ? dc.GetTextExtent(wxString::Format("%d", entry.level)).x : 0;
        // The label's 2-pixel margin, its text, and the marks right of it.
        const ColumnLabelMarks marks = columnLabelMarks(0, 0, GetColLabelSize(), digitWidth);
        // The marks are laid out for a zero-width column at x=0, so -digitLeft is the room they
        // take left of the right edge. Example: text 40 and digitLeft -30 give 2+40+30+2 = 74
        // pixels.
        const int needed = 2 + textWidth - marks.digitLeft + 2;
        // Columns only grow here; wider columns keep their width.
        if (GetColSize(col) < needed) SetColSize(col, needed);
    }
}

void CTableGrid::SetFloatRowHeight(float height) {
    // Entering small-row mode records which columns already have bars; only when none do are bars
    // switched on everywhere.
    if (height <= SmallRowHeight && !m_smallRowMode) {
        m_barColumnsBeforeSmall.clear();
        for (int c = 0; c < GetColumnCount(); ++c)
            if (m_settings[static_cast<size_t>(c)].barsOn) m_barColumnsBeforeSmall.insert(c);
        if (m_barColumnsBeforeSmall.empty()) ToggleAllBars();
        // Set after ToggleAllBars, because each ToggleBars call inside it clears m_smallRowMode.
        m_smallRowMode = true;
    } else if (height > SmallRowHeight && m_smallRowMode) {
        // An empty record means the bars were switched on automatically on entry, so they are
        // switched off again; columns that had bars before keep them.
        if (m_barColumnsBeforeSmall.empty()) ToggleAllBars();
        m_smallRowMode = false;
    }
    SetCellZoom(
        smallRowCellZoom(height, height <= SmallRowHeight && m_barColumnsBeforeSmall.empty()));
    wxGLGrid::SetFloatRowHeight(height);
}

// ---------------------------------------------------------------------------
// Per-column state
//
// Every setter of what the cells show calls PictureChanged first, so that
// the cell window draws anew instead of showing its kept picture, even when
// the caller repaints later or not at all.

const ColumnSettings& CTableGrid::GetColumnSettings(int col) const {
    // Columns outside the sized state get the shared defaults rather than an out-of-range index.
    if (col < 0 || col >= GetColumnCount()) return defaultSettings();
    return m_settings[static_cast<size_t>(col)];
}

bool CTableGrid::GetTrendOn(int col) const {
    return col >= 0 && col < static_cast<int>(m_trends.size()) &&
           m_trends[static_cast<size_t>(col)].trendOn;
}

const ComparisonSetting& CTableGrid::GetComparison(int col) const {
    static const ComparisonSetting off;
    if (col < 0 || col >= static_cast<int>(m_comparisons.size())) return off;
    return m_comparisons[static_cast<size_t>(col)];
}

bool CTableGrid::GetDividerBand(int row) const {
    return row >= 0 && row < static_cast<int>(m_dividerBands.size()) &&
           m_dividerBands[static_cast<size_t>(row)];
}

void CTableGrid::InitColumns() {
    PictureChanged();
    // The guard against a negative count keeps the cast to size_t from wrapping.
    const size_t n = static_cast<size_t>(std::max(0, GetNumberCols()));
    // resize keeps existing entries, default-constructs new ones and drops those past a shrunken
    // count.
    m_settings.resize(n);
    m_trends.resize(n);
    m_comparisons.resize(n);
}

void CTableGrid::ToggleBars(int col) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    if (m_settings[static_cast<size_t>(col)].barsOn) {
        m_settings[static_cast<size_t>(col)].barsOn = false;
    } else if (CTableData* data = GetTableData()) {
        AttrValue minimum, maximum;
        CsmSelection* selection = data->GetTableSelection();
        // When columnRange finds no range for the column label, the bars stay off.
        if (selection && columnRange(*selection, data->GetColLabelValue(col), minimum, maximum))
            EnableBars(col, minimum, maximum);
    }
    // Any manual toggle leaves small-row mode, so leaving the small height later will not switch
    // bars off behind the user.
    m_smallRowMode = false;
}

void CTableGrid::EnableBars(int col, const AttrValue& minimum, const AttrValue& maximum) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    // Counts columns whose bars are already on, including col itself if it is on. Example: two
    // other columns with bars give palette colour 2.
    int n = 0;
    for (const ColumnSettings& s : m_settings)
        if (s.barsOn) ++n;
    ColumnSettings& s = m_settings[static_cast<size_t>(col)];
    s.baseColour = barPaletteColour(n);
    s.minValue = minimum;
    s.maxValue = maximum;
    s.barsOn = true;
    // Kept as a float for the renderer: the difference of the two ends.
    s.valueRange = static_cast<float>(ValueDifference(maximum, minimum));
}

void CTableGrid::DisableBars(int col) {
    PictureChanged();
    for (int c = 0; c < GetColumnCount(); ++c)
        if (col == -1 || c == col) m_settings[static_cast<size_t>(c)].barsOn = false;
}

void CTableGrid::ToggleAllBars() {
    bool any = false;
    for (const ColumnSettings& s : m_settings)
        any = any || s.barsOn;
    if (any) {
        DisableBars(-1);
        return;
    }
    // Every column's range is read: one scan of the table for them all.
    if (CTableData* data = GetTableData()) data->LoadColumns();
    // Every column was off here, so each toggle tries to switch it on; columns without a range
    // stay off.
    for (int c = 0; c < GetColumnCount(); ++c)
        ToggleBars(c);
}

void CTableGrid::EnableTrend(int col) {
    PictureChanged();
    if (col >= 0 && col < static_cast<int>(m_trends.size()))
        m_trends[static_cast<size_t>(col)].trendOn = true;
}

void CTableGrid::DisableTrend(int col) {
    PictureChanged();
    for (int c = 0; c < static_cast<int>(m_trends.size()); ++c)
        if (col == -1 || c == col) m_trends[static_cast<size_t>(c)].trendOn = false;
}

bool CTableGrid::ToggleTrend(int col) {
    PictureChanged();
    // Out of range returns false and changes nothing.
    if (col < 0 || col >= static_cast<int>(m_trends.size())) return false;
    TrendSetting& t = m_trends[static_cast<size_t>(col)];
    t.trendOn = !t.trendOn;
    return t.trendOn;
}

void CTableGrid::SetComparison(int col, int source, int destination) {
    PictureChanged();
    const int n = static_cast<int>(m_comparisons.size());
    // An out-of-range col leaves every comparison unchanged; a source equal to the destination is
    // accepted.
    if (col < 0 || col >= n) return;
    ComparisonSetting& c = m_comparisons[static_cast<size_t>(col)];
    // A comparison with a column that is not there is left off.
    if (source < 0 || source >= n || destination < 0 || destination >= n) {
        c.on = false;
        return;
    }
    c.on = true;
    c.source = source;
    c.destination = destination;
}

void CTableGrid::DisableComparison(int col) {
    PictureChanged();
    for (int c = 0; c < static_cast<int>(m_comparisons.size()); ++c)
        if (col == -1 || c == col) m_comparisons[static_cast<size_t>(c)].on = false;
}

void CTableGrid::ResetColumnDisplay() {
    SetDividerColumn(-1);
    DisableBars(-1);
    DisableTrend(-1);
    DisableComparison(-1);
}

void CTableGrid::SetDividerColumn(int col) {
    PictureChanged();
    CTableData* data = GetTableData();
    // Bounds come from the table data's column count, not from the sized per-column state.
    if (col < 0 || !data || col >= data->GetNumberCols()) {
        m_dividerColumn = -1;
        m_dividerBands.clear();
        return;
    }
    m_dividerColumn = col;
    const int rows = data->GetNumberRows();
    // One value pointer per row in the current row order, so the bands follow the present sort.
    std::vector<const AttrValue*> values(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        values[static_cast<size_t>(r)] = data->GetAttrValuePtr(r, col);
    m_dividerBands = ::dividerBands(values);
}

void CTableGrid::ToggleDivider(int col) {
    // While a divider is set, toggling any column clears it, not just the divider column.
    SetDividerColumn(m_dividerColumn == -1 ? col : -1);
}

namespace {
// Uses ToggleBars, so bars may stay off when the column has no range, and small-row mode is left;
// the setters still store their value.
void switchBarsOn(CTableGrid& grid, int col) {
    if (!grid.GetColumnSettings(col).barsOn) grid.ToggleBars(col);
}
} // namespace

void CTableGrid::SetBarThreshold(int col, float threshold) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    switchBarsOn(*this, col);
    m_settings[static_cast<size_t>(col)].barThreshold = threshold;
}

void CTableGrid::SetCushionThreshold(int col, float threshold) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    switchBarsOn(*this, col);
    m_settings[static_cast<size_t>(col)].cushionThreshold = threshold;
}

void CTableGrid::SetFullBars(int col, bool full) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    switchBarsOn(*this, col);
    m_settings[static_cast<size_t>(col)].fullBars = full;
}

void CTableGrid::SetErrorView(int col, int view) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    switchBarsOn(*this, col);
    m_settings[static_cast<size_t>(col)].errorView = view;
}

void CTableGrid::SetValueScheme(int col, int index) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    switchBarsOn(*this, col);
    ColumnSettings& s = m_settings[static_cast<size_t>(col)];
    s.valueScheme = index;
    s.valueSchemeFn = valueSchemeFunction(index);
}

void CTableGrid::SetCushionScheme(int col, int index) {
    PictureChanged();
    if (col < 0 || col >= GetColumnCount()) return;
    ColumnSettings& s = m_settings[static_cast<size_t>(col)];
    s.cushionScheme = index;
    s.cushionSchemeFn = cushionSchemeFunction(index);
    // Only a colouring of exactly 0 is raised; index 0 leaves it at 0.
    if (m_cushionColouring == 0.0f && index != 0) m_cushionColouring = 0.25f;
}

void CTableGrid::SetCushionHeight(float height) {
    PictureChanged();
    m_cushion.height = height;
    // Marks the image stale so GetCushionImage rebuilds it on next use.
    m_cushionImageValid = false;
}

void CTableGrid::SetCushionFalloff(float falloff) {
    PictureChanged();
    m_cushion.falloff = falloff;
    m_cushionImageValid = false;
}

void CTableGrid::SetCushionProfile(int profile) {
    PictureChanged();
    m_cushion.profile = profile;
    m_cushionImageValid = false;
}

GLTexture& CTableGrid::GetCushionImage() {
    // Built lazily from the current parameters, so several setter calls in a row cost one rebuild.
    if (!m_cushionImageValid) {
        std::vector<uint8_t> rgba;
        buildCushionImage(m_cushion, rgba);
        m_cushionImage.SetPixels(CushionImageSize, CushionImageSize, std::move(rgba));
        m_cushionImageValid = true;
    }
    return m_cushionImage;
}

// ---------------------------------------------------------------------------
// Picks

void CTableGrid::ClearPick() {
    // Also drops the references that held the picked node and tree.
    PictureChanged();
    m_pickedNode = nullptr;
    m_pickedNodeHold = nullptr;
    m_pickedCluster = NoPickedCluster;
    m_pickedTree.reset();
    m_pickedColumn = -1;
    m_rangeSelection = nullptr;
}

CsmSelection* CTableGrid::GetRangeSelection() const {
    // Null when there is no range tree or it has no root.
    return m_rangeSelection && m_rangeSelection->getRoot()
               ? m_rangeSelection->getRoot()->selection()
               : nullptr;
}

::Ref<TreeData> CTableGrid::GetPickedData() {
    ::Ref<TreeData> tree;
    // A picked node takes precedence over the range selection.
    if (m_pickedNode) {
        // A copy: the node stays in this view's tree only.
        tree = ::Ref<TreeData>(new TreeData(m_pickedNode->clone().get()));
    } else if (CsmSelection* selection = GetRangeSelection()) {
        tree = ::Ref<TreeData>(new TreeData(selection));
    }
    // Expands tuples so the tree offers one node per tuple.
    if (tree) tree->expandTuples();
    return tree;
}

bool CTableGrid::PickAt(int row, int col, bool control) {
    PictureChanged();
    CTableData* data = GetTableData();
    const ColumnClusterEntry entry = data ? data->GetSortEntry(col) : ColumnClusterEntry();
    // A plain click, an unsorted column or a table without a tree clears the pick; the range
    // selection is kept.
    if (!control || entry.level == -1 || !data->GetTreeData()) {
        m_pickedNode = nullptr;
        m_pickedNodeHold = nullptr;
        m_pickedCluster = NoPickedCluster;
        m_pickedTree.reset();
        m_pickedColumn = -1;
        return false;
    }
    // Groups at the sort level are visited in row order, so each group spans consecutive rows from
    // the running start. Example: sizes 3 and 5 put the second group at rows 3..7, so row 4 picks
    // it.
    int start = 0;
    TreeLevelIterator groups(data->GetTreeData()->getRoot(), entry.level);
    while (TreeNode* node = groups.next()) {
        const int size = node->selection() ? node->selection()->size() : 0;
        const int end = start + size - 1;
        // Empty groups are skipped so they never claim a row.
        if (size > 0 && row >= start && row <= end) {
            // The whole group is selected in the clicked column, with the cursor on the clicked
            // row.
            ClearSelection();
            SelectBlock(start, col, end, col);
            SetGridCursor(row, col);
            m_pickedNode = node;
            m_pickedNodeHold = node;
            m_pickedColumn = col;
            m_pickedCluster = NoPickedCluster;
            m_pickedTree = entry.cushions;
            if (entry.cushions) {
                // Walks the clusters of the spread cut over the group's rows at the column's
                // threshold; the index and a copy of the first cluster holding row are stored, or
                // none if no cluster holds it.
                SpreadCutIterator cut(*entry.cushions,
                                      thresholdCurve(GetColumnSettings(col).cushionThreshold),
                                      start, end);
                while (const CushionCluster* c = cut.next())
                    if (c->first <= row && row <= c->last) {
                        m_pickedCluster = cut.index();
                        m_pickedClusterValue = *c;
                        break;
                    }
            }
            return true;
        }
        start += size;
    }
    // A row past every group returns false and leaves any earlier pick as it was.
    return false;
}

void CTableGrid::OnCellLeftClick(wxGLGridEvent& event) {
    // When nothing was picked, the click just moves the cursor.
    if (!PickAt(event.GetRow(), event.GetCol(), event.ControlDown()))
        SetGridCursor(event.GetRow(), event.GetCol());
    Refresh();
    // Skip lets the base grid handle the click as well.
    event.Skip();
}

void CTableGrid::OnLabelRightClick(wxGLGridEvent& event) {
    const int col = event.GetCol();
    if (!m_frame || col < 0 || col >= GetColumnCount()) return;
    if (m_frame->IsTableBusy()) return; // its commands read the rows
    // Converted from frame client to screen coordinates, then shifted by the grid window's
    // position within its parent.
    wxPoint at = m_frame->ClientToScreen(event.GetPosition());
    at -= GetGridWindow()->GetPosition();
    CTableGridColumnMenu::Open(m_frame, col, at);
}

void CTableGrid::fillRangeSelection() {
    // Cleared first, so every early return leaves no range selection.
    m_rangeSelection = nullptr;
    CTableData* data = GetTableData();
    CsmSelection* table = data ? data->GetTableSelection() : nullptr;
    if (!table || !IsSelection()) return;
    const std::vector<int>& rowTuples = data->GetRowTuples();
    const std::vector<wxGLGridCellCoords> tops = GetSelectionBlockTopLeft();
    const std::vector<wxGLGridCellCoords> bottoms = GetSelectionBlockBottomRight();
    std::vector<int> ids;
    for (size_t b = 0; b < tops.size() && b < bottoms.size(); ++b) {
        // Block rows are clamped to the row-to-tuple table, so rows past its end add no ids.
        const int top = std::max(0, tops[b].GetRow());
        const int bottom = std::min(static_cast<int>(rowTuples.size()) - 1, bottoms[b].GetRow());
        for (int r = top; r <= bottom; ++r)
            ids.push_back(rowTuples[static_cast<size_t>(r)]);
    }
    if (ids.empty()) return;
    ::Ref<CsmSelection> selection(new CsmSelection(*table));
    selection->setIds(std::move(ids)); // one call, sorted and deduplicated there
    m_rangeSelection = ::Ref<TreeData>(new TreeData(selection.get()));
}

void CTableGrid::OnRangeSelect(wxGLGridRangeSelectEvent& event) {
    fillRangeSelection();
    event.Skip();
}

void CTableGrid::OnKeyDown(wxKeyEvent& event) {
    // Only the bare key: Ctrl+C (copy) and the other chords are not ours.
    if ((event.GetKeyCode() == 67 || event.GetKeyCode() == 99) &&
        event.GetModifiers() == wxMOD_NONE) {
        // Cycles the profile through 0, 1 and 2, then redraws.
        SetCushionProfile((m_cushion.profile + 1) % 3);
        Refresh();
        return;
    }
    // Other keys go on to the base handling.
    event.Skip();
}
