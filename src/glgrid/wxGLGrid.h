#pragma once
// A spreadsheet control whose cell area is drawn with OpenGL and whose rows
// share one height that may be fractional, down to far below a pixel, so a
// table of many thousands of rows can be drawn whole and redrawn on every
// zoom step.
//
// The control follows the toolkit's generic grid in structure and behaviour
// (string table, attributes, selection, events, keyboard navigation, column
// resizing, batches, table messages), with these differences: there are no
// row labels and no corner label, cells are never edited in place, rows are
// not sized one by one, and one renderer (SetGridRenderer) draws every cell,
// column by column.
//
// Row geometry: every row is m_defaultRowHeight layout pixels high (at least
// m_minAcceptableRowHeight); the displayed height m_floatRowHeight may be
// smaller, and the cell area is then drawn under the vertical scale
// m_rowScale. Pixel positions in the window are layout positions times
// m_rowScale.
//
// The implementation is split by concern: wxGLGrid.cpp (construction, table,
// geometry, batches, attributes), wxGLGridInput.cpp (mouse, keyboard, cursor,
// selection) and wxGLGridDraw.cpp (painting and measuring cells).

#include "GLCellContext.h"
#include "wxGLGridCellAttr.h"
#include "wxGLGridCellCoords.h"
#include "wxGLGridCellRenderer.h"
#include "wxGLGridEvent.h"
#include "wxGLGridRangeSelectEvent.h"
#include "wxGLGridSelection.h"
#include "wxGLGridSizeEvent.h"
#include "wxGLGridTableBase.h"

#include <wx/dc.h>
#include <wx/dynarray.h>
#include <wx/image.h>
#include <wx/object.h>
#include <wx/scrolwin.h>

#include <map>
#include <string>
#include <vector>

class wxGLGridWindow;
class wxGLGridColLabelWindow;
class GLFont;

/// The shared cell font of every grid (created on the first paint with
/// the grid's context current; never destroyed, so that it outlives every
/// grid). Null before the first paint.
GLFont* wxGLGridFont();

class wxGLGrid : public wxScrolledWindow {
public:
    /// Mouse modes of the cell and label windows.
    enum CursorMode {
        WXGRID_CURSOR_SELECT_CELL,
        WXGRID_CURSOR_RESIZE_COL,
        WXGRID_CURSOR_SELECT_COL
    };

    /// Creates the grid (style gets wxWANTS_CHARS), its default attribute,
    /// the column label window and the OpenGL cell window. The grid has no
    /// table and no renderer yet.
    wxGLGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS,
             const wxString& name = "wxGLGrid");
    /// Releases the default attribute, the renderer, the table when owned and
    /// the selection.
    ~wxGLGrid() override;

    // ---- drawing hooks (in this order for subclasses) ----

    /// Draws rows [firstRow, lastRow) of column `col` through the grid
    /// renderer, one Draw per row, with context.y = row * m_defaultRowHeight
    /// and height = m_defaultRowHeight (minus 1 with grid lines). Called
    /// during the paint with the column translated to x = 0, the row scale
    /// applied and a scissor box around the column. When rows are thinner
    /// than a pixel and row sampling is on, only the rows that hold a pixel
    /// centre are drawn (the others could not show with filled cells), one
    /// per pixel row, with context.y and context.height stretched over that
    /// pixel row; the cost then follows the window's height, not the row
    /// count.
    virtual void DrawColumnCells(GLCellContext& context, int firstRow, int lastRow, int col);
    /// The pointer moved over a cell; pos in cell-window client pixels.
    /// Does nothing here.
    virtual void OnCellMotion(const wxPoint& pos);
    /// Outlines the current cell (attr: the cell's attribute, for its
    /// read-only flag; may be null). Called during the paint under the row
    /// scale.
    virtual void DrawCellHighlight(const wxGLGridCellAttr* attr);
    /// Draws the labels of the listed columns (DrawColLabel each).
    virtual void DrawColLabels(wxDC& dc, const wxArrayInt& cols);
    /// Draws one column label: 3-D border lines, the label text in the label
    /// font and colour, aligned and clipped to the label less 2 pixels each
    /// side. dc's origin is the unscrolled label strip.
    virtual void DrawColLabel(wxDC& dc, int col);
    /// DrawColLabel with the label text kept left of textRight (unscrolled
    /// x): aligned and clipped within what is left of the label, so marks
    /// drawn right of it never cover the text.
    void DrawColLabelWithin(wxDC& dc, int col, int textRight);
    /// Sets the displayed row height in pixels (nothing without rows):
    /// heights above 1 are truncated to whole pixels; a height that would
    /// not fill the window is raised to the fit height, but never above the
    /// grid's first row height (a character high), so a table of a few rows
    /// keeps readable rows and ends above the window's bottom; the integer row
    /// height becomes max(minimum, trunc(height)); the row at the middle of
    /// the window stays there. A call that would give no positive height
    /// (window without height) leaves the height unchanged.
    virtual void SetFloatRowHeight(float height);

    // ---- table ----

    /// Makes a string table of numRows x numCols owned by the grid. False
    /// when the grid already has a table.
    bool CreateGrid(int numRows, int numCols, wxGLGridSelectionModes selmode = wxGLGridSelectCells);
    /// Shows `table` (owned by the grid when takeOwnership). False when the
    /// grid already has a table.
    bool SetTable(wxGLGridTableBase* table, bool takeOwnership = false,
                  wxGLGridSelectionModes selmode = wxGLGridSelectCells);
    /// The table shown (owned by the grid only when given with
    /// takeOwnership), or null.
    wxGLGridTableBase* GetTable() const { return m_table; }
    /// Reacts to a shape change of the table; false for unknown messages or
    /// another table's messages.
    bool ProcessTableMessage(const wxGLGridTableMessage& message);
    /// Rows and columns as the grid last took them from its table (0 without
    /// a table); a table changes them through table messages.
    int GetNumberRows() const { return m_numRows; }
    int GetNumberCols() const { return m_numCols; }
    /// The table's text of the cell ("" without a table).
    std::string GetCellValue(int row, int col) const;
    /// Stores the text in the table (nothing without a table) and repaints
    /// the cells unless a batch is open.
    void SetCellValue(int row, int col, const std::string& value);
    /// The table's label of the column ("" without a table).
    std::string GetColLabelValue(int col) const;
    /// Stores the label in the table (nothing without a table) and repaints
    /// the label strip unless a batch is open.
    void SetColLabelValue(int col, const std::string& label);

    // ---- batches ----

    /// While a batch is open, geometry changes do not recompute the
    /// scrollbars nor repaint; closing the last one does both.
    void BeginBatch() { ++m_batchCount; }
    /// Closes a batch (an unbalanced call is ignored); the last one
    /// recomputes the dimensions and repaints.
    void EndBatch();
    /// Number of batches open (0: changes show at once).
    int GetBatchCount() const { return m_batchCount; }
    /// Recomputes the dimensions and repaints everything.
    void ForceRefresh();
    /// Repaints both sub-windows unless a batch is open.
    void Refresh(bool eraseb = true, const wxRect* rect = nullptr) override;
    /// The grid's own background colour fills unselected cells of the plain
    /// renderer, so a change makes the cell window draw anew (at its next
    /// paint; the caller asks for one).
    bool SetBackgroundColour(const wxColour& colour) override;

    // ---- geometry ----

    /// Recomputes the scrollbars from the columns, the rows and the row
    /// scale for the cell window's current size, keeping the view start
    /// where it still fits, and lays out the sub-windows.
    void CalcDimensions();
    /// Places the label strip and the cell window in the client area.
    void CalcWindowSizes();
    /// Extra space right of the last column and below the last row (layout
    /// pixels).
    void SetMargins(int extraWidth, int extraHeight);

    /// Width of the column in pixels (0 for a column that does not exist).
    int GetColSize(int col) const;
    /// Sets a column's width in pixels (negative values are ignored; the
    /// caller keeps it above the minimum where that matters, as dragging a
    /// border does).
    void SetColSize(int col, int width);
    /// Left and right (exclusive) edge of the column in unscrolled pixels.
    int GetColLeft(int col) const;
    int GetColRight(int col) const;
    /// The smallest width in pixels any column may be given by resizing or
    /// auto-sizing (15 initially); values below 1 are ignored.
    int GetColMinimalAcceptableWidth() const { return m_minAcceptableColWidth; }
    void SetColMinimalAcceptableWidth(int width);
    /// A minimum for one column (used by resizing and auto-sizing); only
    /// kept when it exceeds the minimal acceptable width. The getter gives
    /// the column's own minimum, else the minimal acceptable width.
    void SetColMinimalWidth(int col, int width);
    int GetColMinimalWidth(int col) const;

    /// Integer row height in layout pixels.
    int GetDefaultRowSize() const { return m_defaultRowHeight; }
    /// Displayed (fractional) row height in window pixels.
    float GetFloatRowHeight() const { return m_floatRowHeight; }
    /// Vertical scale of the cell drawing (1 unless rows are compressed).
    float GetRowScale() const { return m_rowScale; }
    /// Lower bound of the integer row height in layout pixels (15
    /// initially).
    int GetRowMinimalAcceptableHeight() const { return m_minAcceptableRowHeight; }
    /// Lower bound of the integer row height; values below 1 are ignored (a
    /// zero height could never be stepped over).
    void SetRowMinimalAcceptableHeight(int height);
    /// Row height below which horizontal grid lines fade: 6.
    int GetFadeRowHeight() const { return 6; }
    /// A value the cell renderers read (alpha of decorations, 0 to 1); 1
    /// initially. Setting it does not repaint.
    void SetCellZoom(float zoom) { m_cellZoom = zoom; }
    float GetCellZoom() const { return m_cellZoom; }
    /// Derives m_rowScale for a cell area of w x h pixels (only h matters).
    void UpdateRowScale(int w, int h);

    /// Height of the column label strip in pixels (32 initially); 0 hides
    /// it, negative values count as 0. Setting it lays the sub-windows out
    /// again and repaints unless a batch is open.
    int GetColLabelSize() const { return m_colLabelHeight; }
    void SetColLabelSize(int height);

    /// The cell at unscrolled cell-window pixel (x, y), or
    /// wxGLGridNoCellCoords outside every cell.
    wxGLGridCellCoords XYToCell(int x, int y) const;
    /// Column at unscrolled x, or -1.
    int XToCol(int x) const;
    /// Row at unscrolled pixel y (row scale applied), or -1.
    int YToRow(int y) const;
    /// The column whose right border is within 2 pixels of x, or -1.
    int XToEdgeOfCol(int x) const;
    /// The row whose bottom border is within 2 pixels of y, or -1 (never
    /// when rows are 4 pixels high or less on screen).
    int YToEdgeOfRow(int y) const;
    /// The cell's rectangle in unscrolled layout pixels (unscaled rows).
    wxRect CellToRect(int row, int col) const;
    /// Top of the row in window pixels, unscrolled (row scale applied).
    double RowTopPixel(int row) const;

    /// Scales every column so that together they fill the cell window's
    /// width.
    void FitColumnsToWidth();
    /// Widths from the content: the label (in the label font) and the
    /// cells' text (measured by the grid renderer in the cell font) plus 10
    /// pixels. On a table of many rows only an evenly spread sample of rows
    /// is measured (autoSizeSampleRows), so the call never takes long.
    /// setAsMin records the width as the column's minimum when it exceeds
    /// the minimal acceptable width.
    void AutoSizeColumns(bool setAsMin = true);
    /// The same for one column (nothing for a column that does not exist).
    void AutoSizeColumn(int col, bool setAsMin = true);
    /// Largest number of rows AutoSizeColumn measures per column.
    static constexpr int autoSizeSampleRows = 2000;

    // ---- cursor, selection and navigation ----

    /// Makes (row, col) the current cell, sending the select-cell event (a
    /// veto keeps the old one); cells outside the table are ignored.
    void SetGridCursor(int row, int col);
    /// The current cell's row and column (-1 before there is one).
    int GetGridCursorRow() const { return m_currentCellCoords.GetRow(); }
    int GetGridCursorCol() const { return m_currentCellCoords.GetCol(); }
    /// Each moves the current cell (or, with expandSelection, the corner of
    /// the block being selected); false when it cannot move.
    bool MoveCursorUp(bool expandSelection);
    bool MoveCursorDown(bool expandSelection);
    bool MoveCursorLeft(bool expandSelection);
    bool MoveCursorRight(bool expandSelection);
    /// Ctrl+arrow moves: to the edge of the next block of non-empty cells.
    bool MoveCursorUpBlock(bool expandSelection);
    bool MoveCursorDownBlock(bool expandSelection);
    bool MoveCursorLeftBlock(bool expandSelection);
    bool MoveCursorRightBlock(bool expandSelection);
    /// Moves the cursor by the number of rows the window shows and scrolls
    /// by the window's height.
    bool MovePageUp();
    bool MovePageDown();
    /// Scrolls so that the cell is visible.
    void MakeCellVisible(int row, int col);
    /// Scrolls as a mouse wheel event does: rotation / delta notches of
    /// linesPerAction rows each at the displayed row height, at least one
    /// pixel; a positive rotation scrolls up (towards the first row).
    void ScrollByWheel(int rotation, int delta, int linesPerAction);
    /// Whether the cell shows in the cell window (wholly, or with
    /// wholeCellVisible false at least in part); false for cells outside the
    /// table.
    bool IsVisible(int row, int col, bool wholeCellVisible = true) const;

    /// Select a whole row, a whole column, or the block between two corners
    /// (inclusive, in any order), added to the selection or replacing it.
    /// Nothing happens before a table is set.
    void SelectRow(int row, bool addToSelected = false);
    void SelectCol(int col, bool addToSelected = false);
    void SelectBlock(int topRow, int leftCol, int bottomRow, int rightCol,
                     bool addToSelected = false);
    /// Empties the selection and drops the block being selected; repaints
    /// unless a batch is open.
    void ClearSelection();
    /// Whether anything is selected, or a block is being selected.
    bool IsSelection() const;
    /// In the selection, or inside the block being selected with the mouse
    /// or Shift+arrows.
    bool IsInSelection(int row, int col) const;
    /// Cells, whole rows or whole columns. A change of mode drops what the
    /// new mode cannot hold (selected cells and blocks always; whole rows or
    /// columns unless the new mode selects them).
    void SetSelectionMode(wxGLGridSelectionModes selmode);
    wxGLGridSelectionModes GetSelectionMode() const;
    /// The selection object (owned by the grid; null before a table is set).
    wxGLGridSelection* GetSelection() const { return m_selection; }
    /// Blocks of the selection as corners (inclusive).
    std::vector<wxGLGridCellCoords> GetSelectionBlockTopLeft() const;
    std::vector<wxGLGridCellCoords> GetSelectionBlockBottomRight() const;

    /// Whether a left drag from a cell sends a begin-drag event (instead of
    /// selecting a block). Off initially.
    void EnableDragCell(bool enable = true) { m_canDragCell = enable; }
    bool CanDragCell() const { return m_canDragCell; }
    /// Whether column borders can be dragged, in the label strip and in the
    /// cells. On initially.
    void EnableDragColSize(bool enable = true) { m_canDragColSize = enable; }
    bool CanDragColSize() const { return m_canDragColSize; }

    // ---- attributes and colours ----

    /// The cell's attribute: the table's, linked to the default attribute,
    /// or the default one.
    wxGLGridCellAttrPtr GetCellAttr(int row, int col) const;
    /// Store attributes in the table (the table keeps a reference; null
    /// removes). Nothing happens without a table.
    void SetAttr(int row, int col, wxGLGridCellAttrPtr attr);
    void SetRowAttr(int row, wxGLGridCellAttrPtr attr);
    void SetColAttr(int col, wxGLGridCellAttrPtr attr);

    /// Values of the default attribute, which every cell falls back on. The
    /// setters make the cells draw anew at the next paint (the caller asks
    /// for one).
    wxColour GetDefaultCellBackgroundColour() const;
    void SetDefaultCellBackgroundColour(const wxColour& colour);
    wxColour GetDefaultCellTextColour() const;
    void SetDefaultCellTextColour(const wxColour& colour);
    /// The cell font; its face names the face of the grids' shared bitmap
    /// font.
    wxFont GetDefaultCellFont() const;
    void SetDefaultCellFont(const wxFont& font);

    /// Label strip: background (an invalid colour is ignored), text colour
    /// and font (the grid's font in bold initially). Each setter repaints
    /// the strip unless a batch is open.
    wxColour GetLabelBackgroundColour() const { return m_labelBackgroundColour; }
    void SetLabelBackgroundColour(const wxColour& colour);
    wxColour GetLabelTextColour() const { return m_labelTextColour; }
    void SetLabelTextColour(const wxColour& colour);
    wxFont GetLabelFont() const { return m_labelFont; }
    void SetLabelFont(const wxFont& font);
    /// Alignment of label texts (wxALIGN_LEFT/CENTRE/RIGHT and
    /// wxALIGN_TOP/CENTRE/BOTTOM; other values leave a direction as it is),
    /// centred both ways initially. Null pointers are not written.
    void GetColLabelAlignment(int* hAlign, int* vAlign) const;
    void SetColLabelAlignment(int hAlign, int vAlign);
    /// wxHORIZONTAL (initially) or wxVERTICAL label text; other values are
    /// ignored.
    int GetColLabelTextOrientation() const { return m_colLabelTextOrient; }
    void SetColLabelTextOrientation(int orientation);

    /// Colour of the grid lines, (192, 192, 192) initially.
    wxColour GetGridLineColour() const { return m_gridLineColour; }
    void SetGridLineColour(const wxColour& colour);
    /// Whether grid lines are drawn (on initially; they fade out on rows
    /// below GetFadeRowHeight pixels).
    void EnableGridLines(bool enable = true);
    bool GridLinesEnabled() const { return m_gridLinesEnabled; }
    /// Colours of selected cells (the system highlight colours initially);
    /// the foreground also outlines a current cell that is selected.
    wxColour GetSelectionBackground() const { return m_selectionBackground; }
    void SetSelectionBackground(const wxColour& colour);
    wxColour GetSelectionForeground() const { return m_selectionForeground; }
    void SetSelectionForeground(const wxColour& colour);

    /// Vertical scroll unit in pixels (15 initially; 1 once a row height has
    /// been set, so fractional rows scroll smoothly); values below 1 become
    /// 1.
    int GetScrollLineY() const { return m_scrollLineY; }
    void SetScrollLineY(int y);

    // ---- renderer and drawing ----

    /// Makes `renderer` draw every cell, sharing it with the caller (null
    /// removes the renderer; cells are then not drawn).
    void SetGridRenderer(wxGLGridCellRendererPtr renderer);
    /// The renderer (held by the grid), or null.
    wxGLGridCellRenderer* GetGridRenderer() const { return m_gridRenderer.get(); }
    /// Repaints with only column `col` drawn again.
    void RefreshColumn(int col);
    /// Tells the cell window that what it shows changed without asking for
    /// a repaint: the next paint, whatever causes it, draws the cells again
    /// instead of showing the window's kept picture. Setters of state the
    /// drawing reads call it; Refresh does it as well.
    void PictureChanged();
    /// Whether sub-pixel rows that hold no pixel centre are skipped (on
    /// initially; see DrawColumnCells).
    void SetRowSampling(bool enable) { m_rowSampling = enable; }
    bool GetRowSampling() const { return m_rowSampling; }

    /// The OpenGL cell window and the column label window (owned by the
    /// grid as child windows).
    wxGLGridWindow* GetGridWindow() const { return m_gridWin; }
    wxGLGridColLabelWindow* GetGridColLabelWindow() const { return m_colLabelWin; }

    /// Draws the cell area with the cell window's context current: called by
    /// the cell window's paint with its client size and the translation of
    /// the grid origin (negated scroll offsets plus the device origin).
    void DrawCellWindow(int width, int height, int tx, int ty);

    /// Draws the grid as a window of width x height would show it (column
    /// labels above the cells) into an off-screen buffer of the cell
    /// window's context and returns it as an RGB image, rows top-down. The
    /// picture starts at the current top row and left column; a table whose
    /// rows all show in the window (fitted) is fitted to the picture's
    /// height instead. Sizes from 1 to maxPictureSide() on each side. The
    /// window's own layout is untouched. False with a reason in *error when
    /// the grid is not on screen, the size is refused or drawing failed.
    bool RenderPicture(int width, int height, wxImage& image, std::string* error);
    static int maxPictureSide() { return 8000; }

    /// The size of the cell area being drawn (the cell window's client
    /// size, or a picture's while one is drawn) and its scroll offset in
    /// pixels (the window's, or the picture's).
    void GetCellAreaSize(int* width, int* height) const;
    void GetCellAreaScroll(int* x, int* y) const;

    /// Mouse handling of the sub-windows (they call these).
    void ProcessGridCellMouseEvent(wxMouseEvent& event);
    void ProcessColLabelMouseEvent(wxMouseEvent& event);

protected:
    /// Sends a grid event; returns -1 when vetoed, 1 when a handler
    /// processed it without skipping, else 0 (the grid then does its own
    /// reaction).
    int SendEvent(wxEventType type, int row, int col, const wxMouseEvent& mouse);
    int SendEvent(wxEventType type, int row, int col);
    /// Makes `coords` the current cell (unless the select-cell event is
    /// vetoed).
    void SetCurrentCell(const wxGLGridCellCoords& coords);
    /// Marks the block being selected (drawn as selected until committed).
    void HighlightBlock(const wxGLGridCellCoords& a, const wxGLGridCellCoords& b);
    void ChangeCursorMode(CursorMode mode, wxWindow* win);
    /// PageDown (direction 1) or PageUp (-1).
    bool movePage(int direction);
    /// Scrollbars that always show, never the toolkit's overlay hairline.
    void showClassicScrollbars();

    // Row geometry (see the file comment).
    int m_defaultRowHeight = 15;
    int m_minAcceptableRowHeight = 15;
    float m_floatRowHeight = 15.0f;
    float m_rowScale = 1.0f;
    /// The fit height never raises rows above this: the first row height.
    float m_fitRowHeightLimit = 15.0f;
    /// Column marked as the only one to draw (-1: all).
    int m_onlyCol = -1;
    /// The renderer of every cell (one reference held), or null.
    wxGLGridCellRendererPtr m_gridRenderer;
    float m_cellZoom = 1.0f;

    wxGLGridTableBase* m_table = nullptr;
    bool m_ownTable = false;
    int m_numRows = 0;
    int m_numCols = 0;
    wxGLGridCellCoords m_currentCellCoords;
    wxGLGridCellCoords m_selectingTopLeft;
    wxGLGridCellCoords m_selectingBottomRight;
    wxGLGridCellCoords m_selectingKeyboard;

private:
    // The end of a block move: makes (row, col) visible and either extends the
    // keyboard selection to it or makes it the current cell. Returns true.
    bool jumpCursorTo(int row, int col, bool expandSelection);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    void InitColWidths();
    void SetColSizeNoRefresh(int col, int width);
    void DrawGridCellArea(int width, int height, int tx, int ty);
    void DrawAllGridLines(int width, int height, int tx, int ty);
    void DrawGridSpace(int width, int height, int tx, int ty);
    void DrawHighlight();
    void PrepareGridFont();
    void EndColResize(int x);
    void ReleaseAttrCache() const;
    void HoverCell(const wxGLGridCellCoords& coords, const wxPoint& pos);
    int ColAt(int x, bool clip) const;

    // The gestures of ProcessGridCellMouseEvent, one each. x and y are the
    // pointer in unscrolled cell-window pixels, coords the cell under it
    // (wxGLGridNoCellCoords outside the cells).
    // Wheel: a handler of the grid may take it; else vertical notches scroll.
    void CellWheel(wxMouseEvent& event);
    // Left-button drag: nothing until the pointer has left a 4-pixel square
    // around where the drag began; then Ctrl extends the keyboard block,
    // a grid with cell dragging sends one begin-drag event, any other
    // selects the block from the current cell; in resize mode the column
    // follows the pointer.
    void CellDrag(const wxMouseEvent& event, int x, const wxGLGridCellCoords& coords);
    // Left press on a cell: the click event, then (unless a handler took it)
    // Shift extends, Ctrl toggles the cell, a plain press makes it current.
    void CellLeftDown(const wxMouseEvent& event, int x, int y, const wxGLGridCellCoords& coords);
    void CellLeftDClick(const wxMouseEvent& event, const wxGLGridCellCoords& coords);
    // Left release: commits the block being selected, or ends a column
    // resize (with a column-size event).
    void CellLeftUp(const wxMouseEvent& event, int x);
    // Move without buttons: the resize cursor over a column border, the
    // hover message over a cell.
    void CellMove(const wxMouseEvent& event, int x, int y, const wxGLGridCellCoords& coords);

    wxGLGridWindow* m_gridWin = nullptr;
    wxGLGridColLabelWindow* m_colLabelWin = nullptr;
    // While a picture is drawn: its cell area and scroll offset (width 0
    // otherwise).
    wxSize m_pictureArea{0, 0};
    wxPoint m_pictureScroll{0, 0};
    wxGLGridSelection* m_selection = nullptr;
    wxGLGridSelectionModes m_selectionMode = wxGLGridSelectCells;
    wxGLGridCellAttrPtr m_defaultCellAttr;
    // One-entry attribute cache (one reference held while filled).
    mutable int m_attrCacheRow = -1;
    mutable int m_attrCacheCol = -1;
    mutable wxGLGridCellAttrPtr m_attrCacheAttr;

    int m_defaultColWidth = 80;
    int m_minAcceptableColWidth = 15;
    std::vector<int> m_colWidths;
    std::vector<int> m_colRights;
    std::map<int, int> m_colMinWidths;
    int m_extraWidth = 0;
    int m_extraHeight = 0;
    int m_colLabelHeight = 32;
    int m_batchCount = 0;
    int m_scrollLineX = 15;
    int m_scrollLineY = 15;

    wxColour m_labelBackgroundColour;
    wxColour m_labelTextColour;
    wxFont m_labelFont;
    int m_colLabelHorizAlign = wxALIGN_CENTRE;
    int m_colLabelVertAlign = wxALIGN_CENTRE;
    int m_colLabelTextOrient = wxHORIZONTAL;
    wxColour m_gridLineColour;
    bool m_gridLinesEnabled = true;
    wxColour m_cellHighlightColour;
    int m_cellHighlightPenWidth = 2;
    int m_cellHighlightROPenWidth = 1;
    wxColour m_selectionBackground;
    wxColour m_selectionForeground;
    bool m_rowSampling = true;

    CursorMode m_cursorMode = WXGRID_CURSOR_SELECT_CELL;
    bool m_canDragCell = false;
    bool m_canDragColSize = true;
    bool m_isDragging = false;
    wxPoint m_startDragPos = wxDefaultPosition;
    int m_dragRowOrCol = -1;
    int m_dragLastPos = -1;
    bool m_labelDragging = false;

    wxDECLARE_EVENT_TABLE();
};
