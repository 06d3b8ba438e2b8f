// The GL grid on a real OpenGL window: zoom and row scale, the scroll range
// after a zoom, the cell under the pointer, keyboard navigation and
// selection, the cell area's mouse gestures, column resizing by dragging, the
// hover message, what a grid without renderer paints, sub-pixel row sampling,
// bounded auto-sizing, a database table fitted into one window and zoomed
// back, and the kept picture: repaints with nothing changed copy it, every
// change draws anew.
#include "GuiTestHelpers.h"
#include "ScopeExit.h"
#include "SelectionGridTable.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TestFiles.h"
#include "wxGLGrid.h"
#include "wxGLGridCellAttrProvider.h"
#include "wxGLGridColLabelWindow.h"
#include "wxGLGridStringTable.h"
#include "wxGLGridWindow.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A frame holding one grid whose cell window is 500 pixels high.
class GridTest : public ::testing::Test {
protected:
    static constexpr int kCellHeight = 500;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(600, 700));
        grid = new wxGLGrid(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 700));
        frame->Show();
        guitest::pumpEvents(50);
    }
    void TearDown() override {
        frame->Destroy();
        guitest::processPendingDeletes();
    }

    // Gives the grid a string table and sizes the cell window to
    // kCellHeight pixels (plus the label strip).
    void makeGrid(int rows, int cols) {
        ASSERT_TRUE(grid->CreateGrid(rows, cols));
        fitCellHeight(kCellHeight);
    }
    void fitCellHeight(int height) {
        int cw = 0, ch = 0;
        grid->GetClientSize(&cw, &ch);
        const wxSize frameSize = frame->GetClientSize();
        grid->SetSize(frameSize.x, frameSize.y - ch + height + grid->GetColLabelSize());
        guitest::waitUntil([&] {
            int w = 0, h = 0;
            grid->GetGridWindow()->GetClientSize(&w, &h);
            return h == height;
        });
        int w = 0, h = 0;
        grid->GetGridWindow()->GetClientSize(&w, &h);
        ASSERT_EQ(h, height);
    }
    int cellHeight() const {
        int w = 0, h = 0;
        grid->GetGridWindow()->GetClientSize(&w, &h);
        return h;
    }
    int scrollY() const {
        int x = 0, y = 0;
        grid->CalcUnscrolledPosition(0, 0, &x, &y);
        return y;
    }

    wxFrame* frame = nullptr;
    wxGLGrid* grid = nullptr;
};

// A renderer that fills each cell with a colour made from its band of 5000
// rows, so that pictures show which rows reached each pixel.
class RowColourRenderer : public wxGLGridCellRenderer {
public:
    void Draw(GLCellContext& c) override {
        const unsigned v = static_cast<unsigned>(c.row / 5000 + 1) * 2654435761u;
        glColor3ub(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
        glRecti(c.x, c.y, c.x + c.width, c.y + c.height);
        ++calls;
    }
    long calls = 0;
};

// A string-free table that counts the values asked for.
class CountingTable : public wxGLGridTableBase {
public:
    CountingTable(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    int GetNumberRows() override { return m_rows; }
    int GetNumberCols() override { return m_cols; }
    bool IsEmptyCell(int, int) override { return false; }
    std::string GetValue(int row, int) override {
        ++reads;
        return row == m_rows - 1 ? "a much wider value than the others" : "v";
    }
    void SetValue(int, int, const std::string&) override {}
    long reads = 0;

private:
    int m_rows;
    int m_cols;
};

wxGLGridWindow* win(wxGLGrid* g) {
    return g->GetGridWindow();
}

// The kept picture's pixel (x from the left, y from the TOP of the window).
struct Picture {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    wxColour at(int x, int y) const {
        const int stride = (3 * width + 3) / 4 * 4;
        const uint8_t* p = rgb.data() + static_cast<size_t>(height - 1 - y) * stride + 3 * x;
        return wxColour(p[0], p[1], p[2]);
    }
};

Picture render(wxGLGrid* g) {
    EXPECT_TRUE(win(g)->Render());
    Picture pic;
    pic.rgb = win(g)->GetPicture(&pic.width, &pic.height);
    return pic;
}

// What the X server shows in the cell window, laid out as the kept picture.
Picture onScreen(wxGLGrid* g) {
    Picture pic;
    win(g)->GetClientSize(&pic.width, &pic.height);
    const wxPoint origin = win(g)->ClientToScreen(wxPoint(0, 0));
    wxBitmap bitmap(pic.width, pic.height, 24);
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, pic.width, pic.height, &screen, origin.x, origin.y);
    }
    const wxImage image = bitmap.ConvertToImage();
    const int stride = (3 * pic.width + 3) / 4 * 4;
    pic.rgb.assign(static_cast<size_t>(stride) * pic.height, 0);
    for (int y = 0; y < pic.height; ++y)
        std::copy(image.GetData() + static_cast<size_t>(pic.height - 1 - y) * 3 * pic.width,
                  image.GetData() + static_cast<size_t>(pic.height - y) * 3 * pic.width,
                  pic.rgb.begin() + static_cast<size_t>(y) * stride);
    return pic;
}

// Whether the screen shows the picture, leaving out a strip along the right
// and bottom edges where the toolkit may draw its scrollbars over the window.
bool sameCells(const Picture& screen, const Picture& picture) {
    if (screen.width != picture.width || screen.height != picture.height) return false;
    for (int y = 0; y < picture.height - 20; ++y)
        for (int x = 0; x < picture.width - 20; ++x)
            if (screen.at(x, y) != picture.at(x, y)) return false;
    return true;
}

// Shows a black window, so that only a paint can bring the cells back.
void blacken(wxGLGrid* g) {
    ASSERT_TRUE(win(g)->SetCurrent(*win(g)->GetContext()));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    win(g)->SwapBuffers();
    glFinish();
}

// Fills each cell with a colour made from its value, the selection colour
// when selected, grey when the grid is disabled; counts the cells drawn.
class ValueColourRenderer : public wxGLGridCellRenderer {
public:
    void Draw(GLCellContext& c) override {
        ++calls;
        if (!c.grid->IsEnabled()) {
            glColor3ub(128, 128, 128);
        } else if (c.isSelected) {
            const wxColour s = c.grid->GetSelectionBackground();
            glColor3ub(s.Red(), s.Green(), s.Blue());
        } else {
            const size_t v = std::hash<std::string>()(c.grid->GetCellValue(c.row, c.col));
            glColor3ub(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
        }
        glRecti(c.x, c.y, c.x + c.width, c.y + c.height);
    }
    long calls = 0;
};

// A grid of 100 rows x 4 columns, 20 pixels per row, each cell holding its
// own text, drawn by a ValueColourRenderer.
ValueColourRenderer* valueGrid(wxGLGrid* g) {
    for (int r = 0; r < g->GetNumberRows(); ++r)
        for (int c = 0; c < g->GetNumberCols(); ++c)
            g->SetCellValue(r, c, std::to_string(r) + "/" + std::to_string(c));
    auto* renderer = new ValueColourRenderer;
    g->SetGridRenderer(wxGLGridCellRendererPtr(renderer)); // the grid holds it
    g->SetFloatRowHeight(20.0f);
    return renderer;
}

} // namespace

TEST(GridAttributes, StoredMergedAndMovedAttributesShareTheirRendererUntilTheLastHolderGoes) {
    wxGLGridCellRendererPtr renderer(new wxGLGridCellRenderer);
    {
        wxGLGridCellAttrProvider provider;
        wxGLGridCellAttrPtr row(new wxGLGridCellAttr);
        row->SetRenderer(renderer);
        row->SetTextColour(*wxRED);
        provider.SetRowAttr(row, 2);
        wxGLGridCellAttrPtr col(new wxGLGridCellAttr);
        col->SetBackgroundColour(*wxBLUE);
        provider.SetColAttr(col, 1);
        EXPECT_EQ(renderer->GetRefCount(), 2);
        {
            // Row and column meet: a new attribute holding both, the renderer
            // shared with the row's.
            const wxGLGridCellAttrPtr merged = provider.GetAttr(2, 1, wxGLGridCellAttr::Any);
            ASSERT_TRUE(merged);
            EXPECT_NE(merged.get(), row.get());
            EXPECT_EQ(merged->GetKind(), wxGLGridCellAttr::Merged);
            EXPECT_EQ(merged->GetTextColour(), *wxRED);
            EXPECT_EQ(merged->GetBackgroundColour(), *wxBLUE);
            EXPECT_EQ(merged->GetRenderer(), renderer.get());
            EXPECT_EQ(renderer->GetRefCount(), 3);
        }
        EXPECT_EQ(renderer->GetRefCount(), 2);
        EXPECT_EQ(provider.GetAttr(2, 0, wxGLGridCellAttr::Any).get(), row.get());
        // Rows inserted above move the attribute down; deleting its row drops it.
        provider.UpdateAttrRows(0, 3);
        EXPECT_FALSE(provider.GetAttr(2, 0, wxGLGridCellAttr::Row));
        EXPECT_EQ(provider.GetAttr(5, 0, wxGLGridCellAttr::Row).get(), row.get());
        provider.UpdateAttrRows(5, -1);
        EXPECT_FALSE(provider.GetAttr(5, 0, wxGLGridCellAttr::Row));
        provider.SetRowAttr(row, 7);
        provider.SetRowAttr(wxGLGridCellAttrPtr(), 7);
        EXPECT_FALSE(provider.GetAttr(7, 0, wxGLGridCellAttr::Row));
        EXPECT_EQ(renderer->GetRefCount(), 2); // ours and the row attribute's
    }
    EXPECT_EQ(renderer->GetRefCount(), 1);
    // A clone is a renderer of its own.
    const wxGLGridCellRendererPtr clone = renderer->Clone();
    EXPECT_NE(clone.get(), renderer.get());
    EXPECT_EQ(clone->GetRefCount(), 1);
}

TEST_F(GridTest, FitHeightIntegerHeightAndScaleOfTheZoomExamples) {
    makeGrid(10000, 3);
    grid->SetRowMinimalAcceptableHeight(2);
    grid->SetFloatRowHeight(0.01f);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), 0.05f);
    EXPECT_EQ(grid->GetDefaultRowSize(), 2);
    EXPECT_FLOAT_EQ(grid->GetRowScale(), 0.025f);
    // Every row is visible: the last pixel row holds the last rows.
    EXPECT_GE(grid->YToRow(kCellHeight - 1), 9980);
    EXPECT_EQ(grid->YToRow(kCellHeight), -1);
    EXPECT_EQ(grid->XYToCell(10, 1), wxGLGridCellCoords(20, 0));
    // The scroll range comes from the new scale at once (no paint between).
    EXPECT_LE(win(grid)->GetVirtualSize().y, kCellHeight + 1);

    grid->SetFloatRowHeight(7.8f);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), 7.0f);
    EXPECT_EQ(grid->GetDefaultRowSize(), 7);
    EXPECT_FLOAT_EQ(grid->GetRowScale(), 1.0f);
    EXPECT_NEAR(win(grid)->GetVirtualSize().y, 10000 * 7 + 1, 2);

    grid->SetRowMinimalAcceptableHeight(15);
    grid->SetFloatRowHeight(7.8f);
    EXPECT_EQ(grid->GetDefaultRowSize(), 15);
    EXPECT_FLOAT_EQ(grid->GetRowScale(), 7.0f / 15.0f);
    EXPECT_EQ(grid->GetScrollLineY(), 1);
}

TEST_F(GridTest, MinimumRowHeightBelowOneIsIgnoredAndEmptyGridsKeepScaleOne) {
    grid->SetRowMinimalAcceptableHeight(0);
    EXPECT_EQ(grid->GetRowMinimalAcceptableHeight(), 15);
    grid->SetRowMinimalAcceptableHeight(-4);
    EXPECT_EQ(grid->GetRowMinimalAcceptableHeight(), 15);
    grid->UpdateRowScale(100, 100); // no rows: no division by zero
    EXPECT_FLOAT_EQ(grid->GetRowScale(), 1.0f);
    const float before = grid->GetFloatRowHeight();
    grid->SetFloatRowHeight(0.0f); // no rows: nothing changes
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), before);
}

TEST_F(GridTest, ZoomKeepsTheMiddleRowInTheMiddle) {
    makeGrid(100000, 2);
    grid->SetRowMinimalAcceptableHeight(2);
    grid->SetFloatRowHeight(20.0f);
    grid->Scroll(-1, 40000 * 20 - kCellHeight / 2);
    const int middle = grid->YToRow(scrollY() + kCellHeight / 2);
    ASSERT_NEAR(middle, 40000, 1);
    for (float height : {10.0f, 3.0f, 0.5f, 0.02f, 20.0f}) {
        grid->SetFloatRowHeight(height);
        EXPECT_NEAR(grid->YToRow(scrollY() + kCellHeight / 2), 40000,
                    1 + 1.0 / grid->GetFloatRowHeight())
            << "height " << height;
    }
}

TEST_F(GridTest, KeyboardMovesTheCursor) {
    makeGrid(200, 5);
    grid->SetFloatRowHeight(20.0f); // 25 rows per page
    struct Case {
        int key;
        bool ctrl;
        bool shift;
        int fromRow, fromCol;
        int row, col;
    };
    const Case cases[] = {
        {WXK_UP, false, false, 5, 2, 4, 2},
        {WXK_DOWN, false, false, 5, 2, 6, 2},
        {WXK_LEFT, false, false, 5, 2, 5, 1},
        {WXK_RIGHT, false, false, 5, 2, 5, 3},
        {WXK_RETURN, false, false, 5, 2, 6, 2},
        {WXK_NUMPAD_ENTER, false, false, 5, 2, 6, 2},
        {WXK_RETURN, false, false, 199, 2, 199, 2}, // last row: stays
        {WXK_TAB, false, false, 5, 2, 5, 3},
        {WXK_TAB, false, true, 5, 2, 5, 1},
        {WXK_TAB, false, false, 5, 4, 5, 4}, // right edge: stays
        {WXK_TAB, false, true, 5, 0, 5, 0},  // left edge: stays
        {WXK_SPACE, false, false, 5, 2, 5, 3},
        {WXK_HOME, true, false, 50, 3, 0, 0},
        {WXK_END, true, false, 5, 2, 199, 4},
        {WXK_PAGEDOWN, false, false, 5, 2, 30, 2},
        {WXK_PAGEUP, false, false, 100, 2, 75, 2},
        {WXK_PAGEUP, false, false, 5, 2, 0, 2},
        {WXK_UP, false, false, 0, 2, 0, 2},
        {WXK_DOWN, true, false, 5, 2, 199, 2}, // empty cells: to the end
        {WXK_LEFT, true, false, 5, 2, 5, 0},
    };
    for (const Case& c : cases) {
        grid->SetGridCursor(c.fromRow, c.fromCol);
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetControlDown(c.ctrl);
        key.SetShiftDown(c.shift);
        key.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(grid->GetGridCursorRow(), c.row) << "key " << c.key << " from " << c.fromRow;
        EXPECT_EQ(grid->GetGridCursorCol(), c.col) << "key " << c.key << " from " << c.fromCol;
    }
}

TEST_F(GridTest, KeyboardSelection) {
    makeGrid(50, 5);
    std::vector<std::pair<wxGLGridCellCoords, wxGLGridCellCoords>> ranges;
    grid->Bind(wxEVT_GLGRID_RANGE_SELECT, [&](wxGLGridRangeSelectEvent& e) {
        if (e.Selecting()) ranges.emplace_back(e.GetTopLeftCoords(), e.GetBottomRightCoords());
        e.Skip();
    });
    auto press = [&](int code, bool ctrl, bool shift, wxEventType type = wxEVT_KEY_DOWN) {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetShiftDown(shift);
        key.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(key);
    };
    grid->SetGridCursor(5, 2);
    press(WXK_DOWN, false, true);
    press(WXK_DOWN, false, true);
    press(WXK_RIGHT, false, true);
    EXPECT_TRUE(grid->IsInSelection(7, 3)); // the block being made shows as selected
    press(WXK_SHIFT, false, false, wxEVT_KEY_UP);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, wxGLGridCellCoords(5, 2));
    EXPECT_EQ(ranges[0].second, wxGLGridCellCoords(7, 3));
    EXPECT_EQ(grid->GetGridCursorRow(), 5); // the cursor stays at the anchor
    EXPECT_TRUE(grid->IsInSelection(6, 3));
    EXPECT_FALSE(grid->IsInSelection(8, 3));

    press(WXK_ESCAPE, false, false);
    EXPECT_FALSE(grid->IsSelection());

    press(WXK_SPACE, true, false); // Ctrl+Space toggles the current cell
    EXPECT_TRUE(grid->IsInSelection(5, 2));
    EXPECT_EQ(grid->GetGridCursorCol(), 2);
    press(WXK_SPACE, true, false);
    EXPECT_FALSE(grid->IsInSelection(5, 2));

    // Taking one cell out of a block keeps the rest of it.
    grid->SelectBlock(0, 0, 4, 4);
    grid->SetGridCursor(2, 2);
    press(WXK_SPACE, true, false);
    EXPECT_FALSE(grid->IsInSelection(2, 2));
    EXPECT_TRUE(grid->IsInSelection(2, 1));
    EXPECT_TRUE(grid->IsInSelection(1, 2));
    EXPECT_TRUE(grid->IsInSelection(3, 3));
}

TEST_F(GridTest, ColumnResizeByDraggingTheLabelBorder) {
    makeGrid(20, 4);
    int sizedCol = -2;
    grid->Bind(wxEVT_GLGRID_COL_SIZE, [&](wxGLGridSizeEvent& e) { sizedCol = e.GetRowOrCol(); });
    wxGLGridColLabelWindow* labels = grid->GetGridColLabelWindow();
    const int border = grid->GetColRight(1) - 1; // right border of column 1
    const wxPoint start = labels->ClientToScreen(wxPoint(border, 10));
    wxUIActionSimulator sim;
    sim.MouseMove(start.x - 20, start.y);
    guitest::pumpEvents(50);
    for (int dx = -5; dx <= 0; ++dx) {
        sim.MouseMove(start.x + dx, start.y);
        guitest::pumpEvents(10);
    }
    sim.MouseDown();
    guitest::pumpEvents(30);
    for (int dx = 5; dx <= 60; dx += 5) {
        sim.MouseMove(start.x + dx, start.y);
        guitest::pumpEvents(10);
    }
    sim.MouseUp();
    ASSERT_TRUE(guitest::waitUntil([&] { return sizedCol == 1; }));
    EXPECT_NEAR(grid->GetColSize(1), 80 + 60, 2);
    EXPECT_EQ(grid->GetColSize(0), 80);
    EXPECT_EQ(grid->GetColLeft(2), 80 + grid->GetColSize(1));
}

// The cell area's mouse gestures, each from a fresh grid of 20 x 4 cells
// with (0, 0) current: what a sequence of press, drag, release, double click
// and move leaves as current cell, selection and column width, and which
// grid events it sends.
TEST_F(GridTest, CellMouseGesturesSelectDragAndResize) {
    enum Kind { Press, ShiftPress, CtrlPress, Drag, CtrlDrag, Release, DClick, Move };
    struct Step {
        Kind kind;
        int row; // -1: on the right border of column `col`
        int col;
        int dx = 0; // pixels right of that point
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool dragCell = false;  // EnableDragCell
        bool takeClick = false; // a handler takes cell clicks (no Skip)
        wxGLGridCellCoords cursor;
        std::vector<wxGLGridCellCoords> in, out; // cells in / not in the selection
        std::vector<std::string> events;
        int col1Width = 80;
    };
    const std::vector<Case> cases = {
        {"press makes the cell current",
         {{Press, 3, 1}, {Release, 3, 1}},
         false,
         false,
         {3, 1},
         {},
         {{3, 1}, {0, 0}},
         {"click 3 1"}},
        {"a handler that takes the click keeps the cursor",
         {{Press, 3, 1}},
         false,
         true,
         {0, 0},
         {},
         {{3, 1}},
         {"click 3 1"}},
        {"shift-press selects the block from the current cell",
         {{Press, 2, 1}, {ShiftPress, 4, 2}},
         false,
         false,
         {2, 1},
         {{2, 1}, {3, 2}, {4, 2}},
         {{1, 1}, {5, 2}, {4, 3}},
         {"click 2 1", "click 4 2"}},
        {"ctrl-press toggles single cells",
         {{Press, 1, 1}, {CtrlPress, 3, 3}, {CtrlPress, 0, 2}},
         false,
         false,
         {1, 1},
         {{3, 3}, {0, 2}},
         {{1, 1}, {2, 2}},
         {"click 1 1", "click 3 3", "click 0 2"}},
        {"a drag selects the block it spans once released",
         {{Press, 1, 0}, {Drag, 1, 0}, {Drag, 2, 1}, {Drag, 3, 2}, {Release, 3, 2}},
         false,
         false,
         {1, 0},
         {{1, 0}, {2, 1}, {3, 2}},
         {{0, 0}, {4, 2}, {1, 3}},
         {"click 1 0"}},
        {"a drag within 4 pixels is no drag",
         {{Press, 1, 0}, {Drag, 1, 0}, {Drag, 1, 0, 3}, {Release, 1, 0}},
         false,
         false,
         {1, 0},
         {},
         {{1, 0}},
         {"click 1 0"}},
        {"ctrl-drag selects from the first cell past the threshold",
         {{Press, 1, 1}, {CtrlDrag, 1, 1}, {CtrlDrag, 2, 2}, {CtrlDrag, 3, 3}, {Release, 3, 3}},
         false,
         false,
         {1, 1},
         {{2, 2}, {3, 3}},
         {{0, 0}},
         {"click 1 1"}},
        {"with cell dragging a drag sends one begin-drag",
         {{Press, 2, 2}, {Drag, 2, 2}, {Drag, 4, 3}, {Drag, 5, 3}, {Release, 5, 3}},
         true,
         false,
         {2, 2},
         {},
         {{4, 3}, {5, 3}},
         {"click 2 2", "begin-drag 4 3"}},
        {"double click sends its event",
         {{DClick, 5, 1}},
         false,
         false,
         {0, 0},
         {},
         {},
         {"dclick 5 1"}},
        {"dragging a column border in the cells resizes the column",
         {{Move, -1, 1, -6},
          {Move, -1, 1},
          {Press, -1, 1},
          {Drag, -1, 1},
          {Drag, -1, 1, 15},
          {Drag, -1, 1, 30},
          {Release, -1, 1, 30}},
         false,
         false,
         {0, 0},
         {},
         {},
         {"click 0 1", "size 1"},
         80 - 1 + 30},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Destroy();
        grid = new wxGLGrid(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 700));
        guitest::pumpEvents(20);
        makeGrid(20, 4);
        grid->SetGridCursor(0, 0);
        grid->EnableDragCell(c.dragCell);
        std::vector<std::string> events;
        auto record = [&](const char* what, int row, int col) {
            events.push_back(std::string(what) + " " + std::to_string(row) + " " +
                             std::to_string(col));
        };
        grid->Bind(wxEVT_GLGRID_CELL_LEFT_CLICK, [&](wxGLGridEvent& e) {
            record("click", e.GetRow(), e.GetCol());
            if (!c.takeClick) e.Skip();
        });
        grid->Bind(wxEVT_GLGRID_CELL_LEFT_DCLICK,
                   [&](wxGLGridEvent& e) { record("dclick", e.GetRow(), e.GetCol()); });
        grid->Bind(wxEVT_GLGRID_CELL_BEGIN_DRAG,
                   [&](wxGLGridEvent& e) { record("begin-drag", e.GetRow(), e.GetCol()); });
        grid->Bind(wxEVT_GLGRID_COL_SIZE, [&](wxGLGridSizeEvent& e) {
            events.push_back("size " + std::to_string(e.GetRowOrCol()));
        });

        // Points from the geometry before the gesture (a resize moves borders).
        const int rowHeight = grid->GetDefaultRowSize();
        std::vector<int> lefts, rights;
        for (int col = 0; col < grid->GetNumberCols(); ++col) {
            lefts.push_back(grid->GetColLeft(col));
            rights.push_back(grid->GetColRight(col));
        }
        for (const Step& step : c.steps) {
            static const wxEventType types[] = {wxEVT_LEFT_DOWN,   wxEVT_LEFT_DOWN, wxEVT_LEFT_DOWN,
                                                wxEVT_MOTION,      wxEVT_MOTION,    wxEVT_LEFT_UP,
                                                wxEVT_LEFT_DCLICK, wxEVT_MOTION};
            wxMouseEvent event(types[step.kind]);
            const int x = step.row < 0 ? rights[step.col] - 1 : lefts[step.col] + 40;
            const int y = step.row < 0 ? rowHeight / 2 : step.row * rowHeight + rowHeight / 2;
            event.SetPosition(wxPoint(x + step.dx, y));
            event.SetShiftDown(step.kind == ShiftPress);
            event.SetControlDown(step.kind == CtrlPress || step.kind == CtrlDrag);
            event.SetLeftDown(step.kind == Press || step.kind == ShiftPress ||
                              step.kind == CtrlPress || step.kind == Drag || step.kind == CtrlDrag);
            event.SetEventObject(win(grid));
            grid->ProcessGridCellMouseEvent(event);
        }
        EXPECT_EQ(grid->GetGridCursorRow(), c.cursor.GetRow());
        EXPECT_EQ(grid->GetGridCursorCol(), c.cursor.GetCol());
        for (const wxGLGridCellCoords& cell : c.in)
            EXPECT_TRUE(grid->IsInSelection(cell.GetRow(), cell.GetCol()))
                << cell.GetRow() << "," << cell.GetCol();
        for (const wxGLGridCellCoords& cell : c.out)
            EXPECT_FALSE(grid->IsInSelection(cell.GetRow(), cell.GetCol()))
                << cell.GetRow() << "," << cell.GetCol();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(grid->GetColSize(1), c.col1Width);
    }
}

TEST_F(GridTest, LabelClicksSendLabelEvents) {
    makeGrid(20, 4);
    int leftCol = -2, rightCol = -2;
    grid->Bind(wxEVT_GLGRID_LABEL_LEFT_CLICK, [&](wxGLGridEvent& e) {
        leftCol = e.GetCol();
        EXPECT_EQ(e.GetRow(), -1);
    });
    grid->Bind(wxEVT_GLGRID_LABEL_RIGHT_CLICK, [&](wxGLGridEvent& e) { rightCol = e.GetCol(); });
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(200, 10));
    down.SetEventObject(grid->GetGridColLabelWindow());
    grid->ProcessColLabelMouseEvent(down);
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(wxPoint(20, 10));
    grid->ProcessColLabelMouseEvent(right);
    EXPECT_EQ(leftCol, 2);
    EXPECT_EQ(rightCol, 0);
    // The handler did not skip: the grid's own column selection did not happen.
    EXPECT_FALSE(grid->IsSelection());
}

TEST_F(GridTest, HoverMessageNamesTheCellAndSkipsBorders) {
    makeGrid(20, 4);
    grid->SetColLabelValue(1, "pct");
    grid->SetCellValue(2, 1, "5%s%d");
    auto hover = [&](int x, int y) {
        setStatusSink(StatusSink());
        statusLog("-");
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(x, y));
        motion.SetEventObject(win(grid));
        grid->ProcessGridCellMouseEvent(motion);
        return lastStatusMessage();
    };
    const int rowHeight = grid->GetDefaultRowSize();
    EXPECT_EQ(hover(100, 2 * rowHeight + rowHeight / 2), "Row: 2, column: pct, value: 5%s%d");
    EXPECT_EQ(hover(20, rowHeight / 2), "Row: 0, column: A, value: <no value>");
    EXPECT_EQ(hover(grid->GetColRight(0) - 1, rowHeight + rowHeight / 2), "-"); // a border
    EXPECT_EQ(hover(100, 21 * rowHeight), "-"); // below the last row

    grid->SetCellValue(3, 0, std::string(600, 'w'));
    const std::string cut = hover(20, 3 * rowHeight + rowHeight / 2);
    EXPECT_EQ(cut.size(), 199u);
    EXPECT_EQ(cut.rfind("Row: 3, column: A, value: www", 0), 0u);
}

TEST_F(GridTest, WithoutRendererOnlyBackgroundLinesSpaceAndHighlight) {
    makeGrid(10, 3); // rows of the character height: space below the table
    grid->SetDefaultCellBackgroundColour(wxColour(10, 200, 30));
    setStatusSink(StatusSink());
    statusLog("-");
    const Picture pic = render(grid);
    ASSERT_EQ(pic.height, kCellHeight);
    EXPECT_EQ(lastStatusMessage(), "-"); // no cells drawn, no drawing time
    const int h = grid->GetDefaultRowSize();
    const wxColour white(255, 255, 255), line(192, 192, 192), space(10, 200, 30);
    auto expectAt = [&](int x, int y, const wxColour& c) {
        EXPECT_EQ(pic.at(x, y).GetAsString(), c.GetAsString()) << "at " << x << ", " << y;
    };
    expectAt(100, 2 * h + h / 2, white); // inside cell (2, 1)
    expectAt(100, 3 * h - 1, line);      // bottom line of row 2
    expectAt(159, 2 * h + h / 2, line);  // right line of column 1
    expectAt(300, 2 * h + h / 2, space); // right of the last column
    expectAt(100, 10 * h + 20, space);   // below the last row
    expectAt(40, 0, *wxBLACK);           // highlight of the first cell
    expectAt(0, h / 2, *wxBLACK);

    // With a renderer the cells are drawn and the drawing time is reported
    // for developers (--verbose), not on the status line.
    grid->SetGridRenderer(wxGLGridCellRendererPtr(new wxGLGridCellRenderer));
    grid->SetBackgroundColour(wxColour(250, 240, 10));
    statusLog("%s", "before");
    render(grid);
    EXPECT_EQ(lastVerboseMessage().rfind("Time ", 0), 0u) << lastVerboseMessage();
    EXPECT_EQ(lastStatusMessage(), "before");
    EXPECT_EQ(render(grid).at(100, 2 * h + h / 2).GetAsString(),
              wxColour(250, 240, 10).GetAsString());
}

TEST_F(GridTest, SubPixelRowsDrawOnePerPixelRowWithTheSamePicture) {
    makeGrid(200000, 2);
    grid->SetRowMinimalAcceptableHeight(2);
    grid->EnableGridLines(false);
    auto* renderer = new RowColourRenderer;
    grid->SetGridRenderer(wxGLGridCellRendererPtr(renderer)); // the grid holds it
    grid->SetFloatRowHeight(0.0f);                            // fit: 400 rows per pixel row

    grid->SetRowSampling(true);
    renderer->calls = 0;
    const Picture sampled = render(grid);
    EXPECT_LE(renderer->calls, 2 * kCellHeight);
    grid->SetRowSampling(false);
    renderer->calls = 0;
    const Picture every = render(grid);
    EXPECT_EQ(renderer->calls, 2 * 200000);

    // The rasteriser snaps vertices to a sub-pixel grid coarser than these
    // rows, so the row it keeps for a pixel may be a neighbour of the one
    // holding the centre: pictures may differ only where the band changes
    // (40 bands), never elsewhere.
    EXPECT_NE(sampled.at(40, 250), wxColour(255, 255, 255));
    int differingRows = 0;
    for (int y = 0; y < kCellHeight; ++y)
        differingRows +=
            sampled.at(40, y) != every.at(40, y) || sampled.at(120, y) != every.at(120, y);
    EXPECT_LE(differingRows, 40);
}

TEST_F(GridTest, DrawingTimeIsReportedInSeconds) {
    makeGrid(300000, 6);
    grid->SetRowMinimalAcceptableHeight(2);
    grid->SetGridRenderer(wxGLGridCellRendererPtr(new wxGLGridCellRenderer));
    grid->SetFloatRowHeight(0.0f);
    grid->SetRowSampling(false); // slow enough to measure
    const std::clock_t start = std::clock();
    ASSERT_TRUE(win(grid)->Render());
    const double measured = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    double reported = -1;
    ASSERT_EQ(std::sscanf(lastVerboseMessage().c_str(), "Time %lf secs", &reported), 1);
    EXPECT_GT(reported, 0.0);
    EXPECT_LE(reported, measured + 0.01);
}

TEST_F(GridTest, AutoSizeMeasuresABoundedSampleOfALargeTable) {
    auto* table = new CountingTable(500000, 2);
    ASSERT_TRUE(grid->SetTable(table, true));
    grid->SetGridRenderer(wxGLGridCellRendererPtr(new wxGLGridCellRenderer));
    grid->AutoSizeColumns(true);
    EXPECT_LE(table->reads, 2L * wxGLGrid::autoSizeSampleRows);
    // The sample includes the last row, whose value is the widest.
    EXPECT_GT(grid->GetColSize(0), 100);
    EXPECT_EQ(grid->GetColMinimalWidth(0), grid->GetColSize(0));

    grid->FitColumnsToWidth();
    int w = 0, h = 0;
    win(grid)->GetClientSize(&w, &h);
    EXPECT_NEAR(grid->GetColRight(1), w, 2);
}

TEST_F(GridTest, GridWindowsShareOneContext) {
    auto* second = new wxGLGrid(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
    EXPECT_NE(win(grid)->GetContext(), nullptr);
    EXPECT_EQ(win(second)->GetContext(), win(grid)->GetContext());
    EXPECT_EQ(wxGLGridWindow::Registry().count(win(second)), 1u);
    wxGLGridWindow* gone = win(second);
    second->Destroy();
    guitest::processPendingDeletes();
    EXPECT_EQ(wxGLGridWindow::Registry().count(gone), 0u);
}

TEST_F(GridTest, TableOfADatabaseFitsOneWindowAndZoomsBack) {
    testfiles::TempDir tmp;
    // The grid goes before the databases and the folder, even when an
    // assertion ends the test early.
    testfiles::ScopeExit cleanup([this] {
        frame->Destroy();
        guitest::processPendingDeletes();
        frame = new wxFrame(nullptr, wxID_ANY, "empty");
        unloadAllDatabases();
    });
    const std::string path = tmp.path("quotes.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE quotes(category TEXT, name TEXT, open REAL, close REAL);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 60000) INSERT INTO quotes SELECT 'c' || (i % 7), "
                           "'n' || i, i * 0.5, i * 0.25 FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    SqlDatabase* database = openDatabase(path);
    ASSERT_NE(database, nullptr);
    auto* table = new SelectionGridTable(database->getTable("quotes"));
    ASSERT_TRUE(grid->SetTable(table, true));
    fitCellHeight(kCellHeight);
    ASSERT_EQ(grid->GetNumberRows(), 60000);
    EXPECT_EQ(grid->GetColLabelValue(3), "close");
    EXPECT_EQ(grid->GetCellValue(1, 1), "n2");
    grid->SetGridRenderer(wxGLGridCellRendererPtr(new wxGLGridCellRenderer));
    grid->SetRowMinimalAcceptableHeight(2);

    grid->SetFloatRowHeight(20.0f);
    EXPECT_EQ(grid->YToRow(kCellHeight - 1), 24);
    grid->SetFloatRowHeight(0.0f); // the whole table in the window
    EXPECT_EQ(grid->YToRow(0), 0);
    EXPECT_EQ(grid->YToRow(kCellHeight - 1), 59880);
    EXPECT_EQ(scrollY(), 0);
    EXPECT_TRUE(render(grid).width > 0);
    grid->SetFloatRowHeight(20.0f); // and back to 20 pixels per row
    EXPECT_EQ(grid->GetDefaultRowSize(), 20);
    EXPECT_FLOAT_EQ(grid->GetRowScale(), 1.0f);
    EXPECT_NEAR(grid->YToRow(scrollY() + kCellHeight / 2), 30000, 130);
}

TEST_F(GridTest, RepaintWithNothingChangedCopiesTheKeptPictureWithoutDrawingCells) {
    // The window keeps the size it was shown with, so that the screen and
    // the picture have the same layout.
    ASSERT_TRUE(grid->CreateGrid(100, 4));
    ASSERT_TRUE(guitest::waitUntilSettled(win(grid)));
    ValueColourRenderer* renderer = valueGrid(grid);
    const Picture first = render(grid);
    ASSERT_GT(renderer->calls, 0);
    ASSERT_TRUE(win(grid)->IsCacheValid());
    const long draws = win(grid)->GetDrawCount();

    blacken(grid);
    renderer->calls = 0;
    ASSERT_TRUE(win(grid)->Render());
    EXPECT_EQ(renderer->calls, 0);
    EXPECT_EQ(win(grid)->GetDrawCount(), draws);
    EXPECT_TRUE(guitest::waitUntil("the copy of the kept picture on screen",
                                   [&] { return sameCells(onScreen(grid), first); }));

    // An expose from the window system (the frame unmapped and mapped
    // again) goes through the paint handler, not through Refresh.
    blacken(grid);
    frame->Hide();
    guitest::pumpEvents(50);
    frame->Show();
    EXPECT_TRUE(guitest::waitUntil("the cells to come back on screen",
                                   [&] { return sameCells(onScreen(grid), first); }));
    EXPECT_EQ(renderer->calls, 0);
    EXPECT_EQ(win(grid)->GetDrawCount(), draws);
}

TEST_F(GridTest, EveryChangeOfWhatIsShownDrawsTheCellsAnew) {
    makeGrid(100, 4);
    valueGrid(grid);
    // A row in the middle of the window, wherever the changes before scrolled.
    auto middle = [&] { return grid->YToRow(scrollY() + cellHeight() / 2); };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"scroll", [&] { grid->Scroll(-1, 100); }},
        {"resize",
         [&] {
             const int width = win(grid)->GetClientSize().x - 100;
             grid->SetSize(grid->GetSize().x - 100, grid->GetSize().y);
             guitest::waitUntil([&] { return win(grid)->GetClientSize().x == width; });
         }},
        {"row height", [&] { grid->SetFloatRowHeight(30.0f); }},
        {"column width", [&] { grid->SetColSize(1, 150); }},
        {"data", [&] { grid->SetCellValue(middle(), 1, "changed"); }},
        {"selection", [&] { grid->SelectBlock(middle() - 1, 0, middle() + 1, 2); }},
        {"selection colour (no repaint asked)",
         [&] { grid->SetSelectionBackground(wxColour(0, 200, 0)); }},
        {"selection cleared", [&] { grid->ClearSelection(); }},
        {"cursor", [&] { grid->SetGridCursor(middle() + 3, 3); }},
        {"grid line colour", [&] { grid->SetGridLineColour(*wxRED); }},
        {"disabled (exposed, no Refresh)", [&] { grid->Enable(false); }},
        {"enabled", [&] { grid->Enable(true); }},
    };
    for (const Case& c : cases) {
        const Picture before = render(grid);
        const long draws = win(grid)->GetDrawCount();
        c.change();
        const Picture after = render(grid);
        EXPECT_GT(win(grid)->GetDrawCount(), draws) << c.name;
        EXPECT_FALSE(after.rgb == before.rgb) << c.name << ": the picture changed";
        grid->PictureChanged();
        EXPECT_TRUE(render(grid).rgb == after.rgb) << c.name << ": what a new drawing shows";
    }
}
