// The table view on real windows under the virtual X server: a demo table
// dropped on a view, sorted by label clicks, shrunk to fit, with its
// compressed columns read back as pixels; picks, range selection, the
// small-row mode, the column menu, the settings dialog, the arrow textures
// across OpenGL contexts, the cell window's kept picture (every change of
// the view draws anew), and the sort and the optimizing pass on worker
// threads: cancelled, clicked over, closed, and a busy table's other views.

#include "TableFrame.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "BackgroundWork.h"
#include "CDlgSettings.h"
#include "CTableData.h"
#include "CTableGrid.h"
#include "CTableGridColumnMenu.h"
#include "ColumnLabelMarks.h"
#include "CsmSelection.h"
#include "GLTexture.h"
#include "GuiTestHelpers.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TableCellRender.h"
#include "TestFiles.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "ViewRows.h"
#include "wxGLGridWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    // y from the top of the window.
    void at(int x, int y, int& r, int& g, int& b) const {
        const int stride = (3 * width + 3) / 4 * 4;
        const uint8_t* p = rgb.data() + static_cast<size_t>(height - 1 - y) * stride + 3 * x;
        r = p[0];
        g = p[1];
        b = p[2];
    }
};

Picture render(CTableGrid* grid) {
    wxGLGridWindow* win = grid->GetGridWindow();
    EXPECT_TRUE(win->Render());
    Picture pic;
    pic.rgb = win->GetPicture(&pic.width, &pic.height);
    return pic;
}

// Pixels of a column: coloured ones (bars) and grey shaded ones (cushions
// over the white background).
struct ColumnPixels {
    int coloured = 0;
    int shaded = 0;
};

ColumnPixels columnPixels(const Picture& pic, CTableGrid* grid, int col) {
    ColumnPixels out;
    const int x0 = grid->GetColLeft(col) + 1, x1 = std::min(pic.width, grid->GetColRight(col) - 2);
    for (int y = 0; y < pic.height; ++y)
        for (int x = x0; x < x1; ++x) {
            int r = 0, g = 0, b = 0;
            pic.at(x, y, r, g, b);
            const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (hi - lo > 30)
                ++out.coloured;
            else if (hi < 245 && lo > 60)
                ++out.shaded;
        }
    return out;
}

class TableFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dbDir = new testfiles::TempDir;
        const std::string path = dbDir->path("market.db");
        const std::string cmd =
            std::string(MAKE_DEMO_DB) + " --rows 3000 '" + path + "' >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        SqlDatabase* db = openDatabase(path);
        ASSERT_NE(db, nullptr);
        s_quotes = db->getTable("quotes");
    }
    static void TearDownTestSuite() {
        unloadAllDatabases();
        delete dbDir;
    }
    void SetUp() override {
        frame = new AppMainFrame("test", wxPoint(0, 0), wxSize(800, 600));
        frame->Show();
        view = openView();
    }
    void TearDown() override {
        frame->Close(true);
        guitest::processPendingDeletes();
    }
    TableFrame* openView() {
        auto* v = new TableFrame(frame, wxDefaultPosition, wxSize(600, 400));
        v->Show();
        v->Layout();
        EXPECT_TRUE(guitest::waitUntil("the table view to show", [&] {
            wxGLGridWindow* win = v->GetGrid()->GetGridWindow();
            return win->IsShownOnScreen() && win->GetClientSize().y > 100;
        }));
        // The OpenGL window draws once it is settled on screen.
        EXPECT_TRUE(guitest::waitUntilSettled(v->GetGrid()->GetGridWindow()));
        return v;
    }
    static CsmSelection* quotes() { return s_quotes; }
    // A drop from the database view: root plus one node per tuple.
    ::Ref<TreeData> dropQuotes(TableFrame* v) {
        ::Ref<TreeData> tree(new TreeData(quotes()));
        tree->expandTuples();
        v->OnSelectionDropped(5, 5, tree, nullptr);
        settle(v);
        return tree;
    }
    // Runs the events until the view's work (sort, optimizing pass) is over.
    static void settle(TableFrame* v) {
        EXPECT_TRUE(guitest::waitUntil(
            "the view's work", [&] { return !v->IsWorking(); }, 20000));
    }
    int col(const char* name) {
        const std::vector<std::string>& names = view->GetTableData()->GetColumnNames();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    // A label click as the grid sends it; with wait, the sort and the pass
    // it starts are run to their end.
    void labelClick(int c, bool shift = false, bool wait = true) {
        CTableGrid* grid = view->GetGrid();
        wxGLGridEvent event(grid->GetId(), wxEVT_GLGRID_LABEL_LEFT_CLICK, grid, -1, c, 10, 5, true,
                            false, shift);
        grid->GetEventHandler()->ProcessEvent(event);
        if (wait) settle(view);
    }

    static testfiles::TempDir* dbDir;
    static CsmSelection* s_quotes;
    ScopedOverride<AppViews> wiring{appViews(), AppViews()}; // no other kind of view
    AppMainFrame* frame = nullptr;
    TableFrame* view = nullptr;
};

testfiles::TempDir* TableFrameTest::dbDir = nullptr;
CsmSelection* TableFrameTest::s_quotes = nullptr;

TEST_F(TableFrameTest, DemoTableSortedAndFittedShowsBarsAndCushions) {
    // Table views are numbered among themselves; the tab names the table, and
    // an empty view says what to do with it.
    EXPECT_EQ(view->GetTitle(), "Table 1");
    EXPECT_EQ(view->GetStatusBar()->GetStatusText(0), "Drop a table here");
    dropQuotes(view);
    EXPECT_EQ(view->GetTitle().utf8_string(), "quotes \u2013 Table 1");
    EXPECT_EQ(view->GetStatusBar()->GetStatusText(0), "");
    CTableGrid* grid = view->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 3000);
    const int close = col("close"), open = col("open");
    labelClick(close);
    ASSERT_EQ(view->GetTableData()->GetSortEntry(close).order, 1);
    EXPECT_NE(std::string(grid->GetColLabelValue(close)), "");
    view->FitRows();
    EXPECT_LT(grid->GetFloatRowHeight(), 1.0f);
    EXPECT_TRUE(grid->IsSmallRowMode());
    statusLog("%s", "before");
    const Picture pic = render(grid);
    ASSERT_GT(pic.width, 0);
    // The paint time is for developers (--verbose), not the status line.
    EXPECT_EQ(lastStatusMessage(), "before");
    EXPECT_EQ(lastVerboseMessage().rfind("Time ", 0), 0u) << lastVerboseMessage();
    const ColumnPixels sorted = columnPixels(pic, grid, close);
    const ColumnPixels other = columnPixels(pic, grid, open);
    EXPECT_GT(sorted.coloured, 200) << "bars of the sorted column";
    EXPECT_GT(sorted.shaded, 200) << "cushions of the sorted column";
    EXPECT_GT(other.coloured, 200) << "bars of an unsorted column";
    EXPECT_EQ(other.shaded, 0) << "no cushions on an unsorted column";
    // The view's clusters are drawn, not its rows: drawing again with
    // nothing changed gives the same picture.
    grid->PictureChanged();
    EXPECT_EQ(render(grid).rgb, pic.rgb);
}

TEST_F(TableFrameTest, SortingLeavesTheDroppedTreeAndTheDatabaseDragAlone) {
    ::Ref<TreeData> tree = dropQuotes(view);
    const std::vector<int> order = quotes()->order();
    labelClick(col("close"));
    labelClick(col("name"), true);
    EXPECT_EQ(quotes()->order(), order);
    EXPECT_EQ(tree->getRoot()->childCount(), 3000);
    EXPECT_EQ(tree->getRoot()->selection(), quotes());
    // The drag offers a copy with one node per tuple, in the view's order.
    ::Ref<TreeData> drag = view->GetDragData();
    ASSERT_TRUE(drag);
    EXPECT_NE(drag.get(), view->GetTableData()->GetTreeData());
    EXPECT_EQ(drag->getRoot()->selection()->size(), 3000);
    // A drop from the view itself is ignored.
    view->OnSelectionDropped(1, 1, drag, view);
    EXPECT_EQ(view->GetTableData()->GetSortLevelCount(), 2);
}

TEST_F(TableFrameTest, SliderPositionsGiveTheRowHeights) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    view->SetSliderPosition(60);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), 0.5f);
    view->SetSliderPosition(120);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), 1.0f);
    view->SetSliderPosition(260);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), 10.0f); // 10.5, shown as 10 pixels
    view->SetSliderPosition(400);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), 20.0f);
    view->SetSliderPosition(0);
    int w = 0, h = 0;
    grid->GetGridWindow()->GetClientSize(&w, &h);
    EXPECT_NEAR(grid->GetFloatRowHeight() * 3000, h, 1.0);
}

TEST_F(TableFrameTest, SmallRowsSwitchBarsOnAndFadeThemIn) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    grid->SetFloatRowHeight(8);
    EXPECT_TRUE(grid->IsSmallRowMode());
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        EXPECT_TRUE(grid->GetColumnSettings(c).barsOn) << c;
    EXPECT_NEAR(grid->GetCellZoom(), 0.1f, 1e-6);
    grid->SetFloatRowHeight(0);
    EXPECT_NEAR(grid->GetCellZoom(), 1.1f, 1e-6);
    grid->SetFloatRowHeight(12);
    EXPECT_FALSE(grid->IsSmallRowMode());
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        EXPECT_FALSE(grid->GetColumnSettings(c).barsOn) << c;
    EXPECT_FLOAT_EQ(grid->GetCellZoom(), 1.0f);
    // Bars the user chose stay as they are, at full strength.
    grid->ToggleBars(col("open"));
    grid->SetFloatRowHeight(4);
    EXPECT_FALSE(grid->GetColumnSettings(col("close")).barsOn);
    EXPECT_FLOAT_EQ(grid->GetCellZoom(), 1.0f);
}

TEST_F(TableFrameTest, CtrlClickPicksTheGroupAndEveryLabelClickClearsThePick) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    const int category = col("category");
    EXPECT_FALSE(grid->PickAt(10, category, true)); // not sorted: no pick
    EXPECT_EQ(grid->GetPickedNode(), nullptr);
    labelClick(category);
    ASSERT_TRUE(grid->PickAt(10, category, true));
    TreeNode* node = grid->GetPickedNode();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(grid->GetPickedCluster(), nullptr);
    EXPECT_LE(grid->GetPickedCluster()->first, 10);
    EXPECT_GE(grid->GetPickedCluster()->last, 10);
    ::Ref<TreeData> picked = grid->GetPickedData();
    ASSERT_TRUE(picked);
    EXPECT_NE(picked->getRoot(), node); // a copy, never a node of the view's tree
    EXPECT_EQ(picked->getRoot()->selection()->size(), node->selection()->size());
    EXPECT_EQ(picked->getRoot()->childCount(), node->selection()->size());
    labelClick(col("name"));
    EXPECT_EQ(grid->GetPickedNode(), nullptr);
    EXPECT_EQ(grid->GetPickedCluster(), nullptr);
    EXPECT_EQ(grid->GetPickedColumn(), -1);
    labelClick(-1); // right of the last column: nothing happens
    EXPECT_EQ(view->GetTableData()->GetSortEntry(col("name")).order, 1);
}

TEST_F(TableFrameTest, RangeSelectionCarriesTheTuplesOfTheSelectedRows) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    labelClick(col("close"), false);
    const std::vector<int>& rows = view->GetTableData()->GetRowTuples();
    grid->SelectBlock(2, 1, 5, 2);
    CsmSelection* range = grid->GetRangeSelection();
    ASSERT_NE(range, nullptr);
    std::vector<int> expected(rows.begin() + 2, rows.begin() + 6);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(range->ids(), expected);
    ::Ref<TreeData> drag = view->GetDragData();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->getRoot()->selection()->ids(), expected);
    labelClick(col("open"));
    EXPECT_EQ(grid->GetRangeSelection(), nullptr);
}

TEST_F(TableFrameTest, CKeyCyclesTheCushionProfile) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    auto press = [&](int code, bool ctrl, bool shift, bool alt) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(ctrl);
        key.SetShiftDown(shift);
        key.SetAltDown(alt);
        grid->GetEventHandler()->ProcessEvent(key);
    };
    for (int expected : {1, 2, 0}) {
        press(expected == 1 ? 'C' : 'c', false, false, false);
        EXPECT_EQ(grid->GetCushionProfile(), expected);
    }
    // Chords with C (Ctrl+C copies) leave the shape alone.
    const struct {
        bool ctrl, shift, alt;
    } chords[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& chord : chords) {
        press('C', chord.ctrl, chord.shift, chord.alt);
        EXPECT_EQ(grid->GetCushionProfile(), 0) << chord.ctrl << chord.shift << chord.alt;
    }
}

TEST_F(TableFrameTest, ArrowTexturesAreUploadedAgainInANewContext) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    grid->SetComparison(col("open"), col("open"), col("close"));
    grid->SetComparison(col("close"), col("open"), col("close"));
    render(grid);
    EXPECT_TRUE(TableCellRender::ArrowUp().IsUploaded() ||
                TableCellRender::ArrowDown().IsUploaded());
    // Close every table view: the shared context goes with the last one.
    view->Destroy();
    guitest::processPendingDeletes();
    ASSERT_TRUE(wxGLGridWindow::Registry().empty());
    EXPECT_FALSE(TableCellRender::ArrowUp().IsUploaded());
    view = openView();
    dropQuotes(view);
    grid = view->GetGrid();
    grid->SetComparison(col("close"), col("open"), col("close"));
    render(grid);
    wxGLGridWindow* win = grid->GetGridWindow();
    ASSERT_TRUE(win->SetCurrent(*win->GetContext()));
    GLTexture& used = TableCellRender::ArrowUp().IsUploaded() ? TableCellRender::ArrowUp()
                                                              : TableCellRender::ArrowDown();
    ASSERT_TRUE(used.IsUploaded());
    EXPECT_TRUE(glIsTexture(used.GetName()));
}

TEST_F(TableFrameTest, ColumnMenuActionsAndClosingThroughTheWindowManager) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    const int open = col("open"), close = col("close");
    CTableGridColumnMenu* menu = CTableGridColumnMenu::Open(view, open, wxPoint(50, 50));
    EXPECT_FALSE(view->IsEnabled());
    EXPECT_EQ(CTableGridColumnMenu::FadingPosition(0.4f, 1.0f), 340);
    menu->Apply(CTableGridColumnMenu::ID_FADING, 340);
    EXPECT_FLOAT_EQ(grid->GetCushionFalloff(), 0.85f);
    EXPECT_FLOAT_EQ(grid->GetCushionHeight(), 0.37f);
    // The threshold of a column without bars switches them on, next colour.
    menu->Apply(CTableGridColumnMenu::ID_THRESHOLD, 40);
    EXPECT_TRUE(grid->GetColumnSettings(open).barsOn);
    EXPECT_FLOAT_EQ(grid->GetColumnSettings(open).barThreshold, 0.4f);
    menu->Apply(CTableGridColumnMenu::ID_TREND, 0);
    EXPECT_TRUE(grid->GetTrendOn(open));
    menu->Apply(CTableGridColumnMenu::ID_CUSHION_SCHEME, 2);
    EXPECT_FLOAT_EQ(grid->GetCushionColouring(), 0.25f);
    menu->Apply(CTableGridColumnMenu::ID_BAR_DRAWING, 0);
    EXPECT_FALSE(grid->GetColumnSettings(open).fullBars);
    menu->Apply(CTableGridColumnMenu::ID_DIVIDER, 0);
    EXPECT_EQ(grid->GetDividerColumn(), open);
    // The window manager's close box ends the menu like "Close menu".
    wxCloseEvent closing(wxEVT_CLOSE_WINDOW, menu->GetId());
    closing.SetEventObject(menu);
    menu->GetEventHandler()->ProcessEvent(closing);
    guitest::processPendingDeletes();
    EXPECT_TRUE(view->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());
    (void)close;
}

TEST_F(TableFrameTest, SettingsDialogApplyReplacesTheColumnDisplay) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    const int open = col("open"), close = col("close"), name = col("name");
    grid->SetFullBars(close, false); // a column menu setting that survives Apply
    CDlgSettings dialog(view, wxID_ANY);
    dialog.SetUp(view->GetRenderer(), grid, view->GetTableData()->GetTableSelection());
    EXPECT_EQ(dialog.GetDividerChoice()->GetSelection(), 0);
    EXPECT_TRUE(dialog.GetFastDrawing()->GetValue());
    wxGrid* g = dialog.GetSettingsGrid();
    EXPECT_EQ(g->GetCellValue(close, 1), "1");
    g->SetCellValue(close, 1, "");
    g->SetCellValue(open, 1, "1");
    g->SetCellValue(open, 2, "1");
    g->SetCellValue(open, 3, "1");
    g->SetCellValue(open, 4, "open");
    g->SetCellValue(open, 5, "close");
    g->SetCellValue(name, 3, "1"); // names no column: left off
    g->SetCellValue(name, 4, "nothing");
    g->SetCellValue(name, 5, "close");
    dialog.GetFastDrawing()->SetValue(false);
    dialog.Apply();
    EXPECT_EQ(grid->GetDividerColumn(), 0);
    EXPECT_TRUE(grid->GetColumnSettings(open).barsOn);
    EXPECT_FALSE(grid->GetColumnSettings(close).barsOn);
    EXPECT_FALSE(grid->GetColumnSettings(close).fullBars);
    EXPECT_TRUE(grid->GetTrendOn(open));
    EXPECT_TRUE(grid->GetComparison(open).on);
    EXPECT_EQ(grid->GetComparison(open).source, open);
    EXPECT_EQ(grid->GetComparison(open).destination, close);
    EXPECT_FALSE(grid->GetComparison(name).on);
    EXPECT_EQ(view->GetTableData()->GetClusterEntry(open).level, -1);
    render(grid); // arrows, trends and bars together draw without trouble
}

TEST_F(TableFrameTest, CellTextIsDrawnAsAValueNeverAsAFormat) {
    const std::string path = testfiles::writeDatabase(
        dbDir->path("percent.db"),
        "CREATE TABLE p(t TEXT, v REAL); INSERT INTO p VALUES('%s%n%s%n', 1), ('%d%%', 2);");
    SqlDatabase* db = openDatabase(path);
    ASSERT_NE(db, nullptr);
    ::Ref<TreeData> tree(new TreeData(db->getTable("p")));
    view->OnSelectionDropped(1, 1, tree, nullptr);
    settle(view);
    view->GetGrid()->SetFloatRowHeight(20);
    EXPECT_EQ(view->GetTableData()->GetValue(0, 0), "%s%n%s%n");
    const Picture pic = render(view->GetGrid());
    // The text is drawn: dark pixels in the first cell.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            int r = 0, g = 0, b = 0;
            pic.at(x, y, r, g, b);
            if (r + g + b < 300) ++dark;
        }
    EXPECT_GT(dark, 5);
}

TEST_F(TableFrameTest, CellsOfEveryScriptShowTheirText) {
    // Hebrew, Arabic, Chinese, a combining accent alone on its base, and
    // bytes that are not UTF-8 (shown as replacement marks).
    const std::string path = testfiles::writeDatabase(
        dbDir->path("scripts.db"),
        "CREATE TABLE s(t TEXT);"
        "INSERT INTO s VALUES('\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D'), "
        "('\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7'), ('\xE6\x9D\xB1\xE4\xBA\xAC'), "
        "('\xCC\x81\xCC\x81'), (CAST(X'FFFE' AS TEXT));");
    SqlDatabase* db = openDatabase(path);
    ASSERT_NE(db, nullptr);
    ::Ref<TreeData> tree(new TreeData(db->getTable("s")));
    view->OnSelectionDropped(1, 1, tree, nullptr);
    settle(view);
    view->GetGrid()->SetFloatRowHeight(20);
    const Picture pic = render(view->GetGrid());
    for (int row = 0; row < 5; ++row) {
        int dark = 0;
        for (int y = 20 * row; y < 20 * row + 19; ++y)
            for (int x = 0; x < 60; ++x) {
                int r = 0, g = 0, b = 0;
                pic.at(x, y, r, g, b);
                if (r + g + b < 300) ++dark;
            }
        EXPECT_GT(dark, 5) << "row " << row;
    }
}

TEST_F(TableFrameTest, SmallTableKeepsReadableRowsWhetherDroppedOnScreenOrBeforeShowing) {
    const std::string path = testfiles::writeDatabase(
        dbDir->path("small.db"),
        "CREATE TABLE s(label TEXT, day TEXT, price REAL); INSERT INTO s VALUES "
        "('a rather long label for a cell', '2024-01-02', 1234.5678),"
        "('b', '2024-02-03', 2.5), ('c', '2024-03-04', 3.25), ('d', '2024-04-05', 4.0);");
    SqlDatabase* db = openDatabase(path);
    ASSERT_NE(db, nullptr);
    auto dropSmall = [&](TableFrame* v) {
        ::Ref<TreeData> tree(new TreeData(db->getTable("s")));
        tree->expandTuples();
        v->OnSelectionDropped(1, 1, tree, nullptr);
    };
    // The command line drops its table on a view that is not laid out yet;
    // a drag drops it on a view on screen. Both show the same.
    auto* early = new TableFrame(frame, wxDefaultPosition, wxSize(600, 400));
    dropSmall(early);
    early->Show();
    early->Layout();
    dropSmall(view);
    CTableGrid* grid = view->GetGrid();
    CTableGrid* earlyGrid = early->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 4);
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), view->GetInitialRowHeight());
    EXPECT_FLOAT_EQ(earlyGrid->GetFloatRowHeight(), grid->GetFloatRowHeight());
    EXPECT_EQ(earlyGrid->GetDefaultRowSize(), grid->GetDefaultRowSize());
    EXPECT_FLOAT_EQ(grid->GetRowScale(), 1.0f);
    // Columns open at their content's width, as the column-fit button's
    // content sizing measures them.
    std::vector<int> widths;
    for (int c = 0; c < grid->GetNumberCols(); ++c) {
        widths.push_back(grid->GetColSize(c));
        EXPECT_EQ(earlyGrid->GetColSize(c), widths.back()) << c;
    }
    EXPECT_GT(widths[0], 100) << "the long label is not cut at the default width";
    grid->AutoSizeColumns(false);
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        EXPECT_EQ(grid->GetColSize(c), widths[static_cast<size_t>(c)]) << c;
    // Shrinking to fit leaves rows that already fit readable.
    view->FitRows();
    EXPECT_FLOAT_EQ(grid->GetFloatRowHeight(), view->GetInitialRowHeight());
    settle(view);
    settle(early);
    view->Activate();
    ASSERT_TRUE(guitest::waitUntilSettled(grid->GetGridWindow()));
    // The picture: text in the first row, white below the last one.
    const Picture pic = render(grid);
    const int h = grid->GetDefaultRowSize();
    int darkFirstRow = 0, darkBelow = 0;
    for (int x = 0; x < std::min(pic.width, widths[0]); ++x) {
        for (int y = 0; y < h; ++y) {
            int r = 0, g = 0, b = 0;
            pic.at(x, y, r, g, b);
            if (r + g + b < 300) ++darkFirstRow;
        }
        for (int y = 4 * h + 4; y < std::min(pic.height, 8 * h); ++y) {
            int r = 0, g = 0, b = 0;
            pic.at(x, y, r, g, b);
            if (r + g + b < 600) ++darkBelow;
        }
    }
    EXPECT_GT(darkFirstRow, 20);
    EXPECT_EQ(darkBelow, 0);
}

TEST_F(TableFrameTest, MainFrameCommandStatesLeaveTheStatusBarControlsAlone) {
    // Update-UI events of the controls climb to the main frame, whose
    // handlers enable and disable its own commands by id (Save is always
    // off): an empty view's controls stay off, a filled view's stay on.
    TableFrameStatusBar* bar = view->GetStatusBar();
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (wxWindow* c : bar->controls())
        EXPECT_FALSE(c->IsEnabled()) << c->GetId();
    dropQuotes(view);
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (wxWindow* c : bar->controls())
        if (c != bar->GetCancelButton()) {
            EXPECT_TRUE(c->IsEnabled()) << c->GetId();
        }
    EXPECT_FALSE(bar->GetCancelButton()->IsEnabled()) << "no work to cancel";
}

TEST_F(TableFrameTest, RowsThinnerThanAPixelDrawNoTextWhenDrawnRowByRow) {
    dropQuotes(view);
    // No value clusterings: every column is drawn one sampled row per pixel
    // row, as before the optimizing pass reaches it.
    view->GetTableData()->SetOptimized(false);
    view->FitRows();
    CTableGrid* grid = view->GetGrid();
    ASSERT_LT(grid->GetDefaultRowSize() * grid->GetRowScale(), 1.0f);
    const Picture pic = render(grid);
    for (const char* name : {"name", "date", "open"}) {
        const int c = col(name);
        int dark = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = grid->GetColLeft(c) + 1; x < grid->GetColLeft(c) + 30; ++x) {
                int r = 0, g = 0, b = 0;
                pic.at(x, y, r, g, b);
                if (r + g + b < 200) ++dark;
            }
        EXPECT_EQ(dark, 0) << name << ": text smeared over the pixel rows";
    }
    EXPECT_GT(columnPixels(pic, grid, col("open")).coloured, 200) << "the bars are drawn";
}

TEST_F(TableFrameTest, ClosingAViewDeletesItsCushionTextureFromTheSharedContext) {
    dropQuotes(view);
    labelClick(col("close"));
    view->FitRows();
    render(view->GetGrid());
    const GLTexture& image = view->GetGrid()->GetCushionImage();
    ASSERT_TRUE(image.IsUploaded());
    const unsigned name = image.GetName();
    TableFrame* other = openView(); // keeps the shared context alive
    wxGLGridWindow* win = other->GetGrid()->GetGridWindow();
    ASSERT_TRUE(win->SetCurrent(*win->GetContext()));
    ASSERT_TRUE(glIsTexture(name));
    view->Destroy();
    guitest::processPendingDeletes();
    view = other;
    ASSERT_TRUE(win->SetCurrent(*win->GetContext()));
    EXPECT_FALSE(glIsTexture(name));
}

// A context is known by its serial number, never by its address: once the
// last grid is gone with its context, a texture uploaded there is made again
// in the next context, even one that got the dead one's address.
TEST_F(TableFrameTest, ATextureIsMadeAgainInTheContextAfterADeadOne) {
    GLTexture texture;
    texture.SetPixels(2, 2, std::vector<uint8_t>(16, 200));
    wxGLGridWindow* win = view->GetGrid()->GetGridWindow();
    ASSERT_TRUE(win->SetCurrent(*win->GetContext()));
    const uint64_t first = win->GetContext()->serial();
    EXPECT_EQ(SerialGLContext::currentSerial(), first);
    texture.Upload();
    ASSERT_TRUE(texture.IsUploaded());
    EXPECT_EQ(texture.GetContextSerial(), first);

    view->Destroy(); // the only grid: its context goes with it
    guitest::processPendingDeletes();
    EXPECT_EQ(SerialGLContext::currentSerial(), 0u) << "a dead context has no serial";
    view = openView();
    win = view->GetGrid()->GetGridWindow();
    ASSERT_TRUE(win->SetCurrent(*win->GetContext()));
    const uint64_t second = SerialGLContext::currentSerial();
    EXPECT_EQ(second, win->GetContext()->serial());
    EXPECT_GT(second, first);
    texture.Upload();
    EXPECT_EQ(texture.GetContextSerial(), second);
    EXPECT_TRUE(glIsTexture(texture.GetName()));
    texture.Release();
}

TEST_F(TableFrameTest, OptimizingFromTheSettingsDialogRunsThePassInTheBackground) {
    dropQuotes(view);
    CDlgSettings dialog(view, wxID_ANY);
    dialog.SetUp(view->GetRenderer(), view->GetGrid(), view->GetTableData()->GetTableSelection());
    dialog.GetFastDrawing()->SetValue(false);
    dialog.Apply();
    EXPECT_EQ(view->GetTableData()->GetClusterEntry(0).level, -1);
    dialog.GetFastDrawing()->SetValue(true);
    dialog.Apply();
    EXPECT_TRUE(view->IsWorking());
    settle(view);
    for (int c = 0; c < view->GetTableData()->GetNumberCols(); ++c)
        EXPECT_EQ(view->GetTableData()->GetClusterEntry(c).level, 0) << c;
    EXPECT_EQ(view->GetStatusBar()->GetStatusText(0), "");
}

TEST_F(TableFrameTest, WheelKeysAndTheScrollbarMoveThroughReadableRows) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    wxGLGridWindow* win = grid->GetGridWindow();
    ASSERT_GT(grid->GetDefaultRowSize(), 10);
    const int pitch = grid->GetDefaultRowSize();
    int w = 0, h = 0;
    win->GetClientSize(&w, &h);
    auto top = [&] {
        int x = 0, y = 0;
        grid->GetViewStart(&x, &y);
        return y * grid->GetScrollLineY();
    };
    auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetEventObject(win);
        win->GetEventHandler()->ProcessEvent(event);
    };
    auto key = [&](int code, bool ctrl) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetEventObject(win);
        win->GetEventHandler()->ProcessEvent(event);
    };
    // The scrollbar is there, takes its room beside the cells (it is not an
    // overlay that shows only under the pointer) and shows where the window
    // is.
    EXPECT_TRUE(grid->IsScrollbarShown(wxVERTICAL));
    EXPECT_GE(grid->GetSize().x - grid->GetClientSize().x, 10);
    // A wheel notch: three rows at the current height, down and back up.
    ASSERT_EQ(top(), 0);
    wheel(-120);
    EXPECT_EQ(top(), 3 * pitch);
    EXPECT_EQ(grid->GetScrollPos(wxVERTICAL) * grid->GetScrollLineY(), 3 * pitch);
    wheel(120);
    EXPECT_EQ(top(), 0);
    // Page Down: a window further, the cursor with it; Page Up: back.
    key(WXK_PAGEDOWN, false);
    EXPECT_EQ(top(), h);
    EXPECT_GT(grid->GetGridCursorRow(), h / pitch - 2);
    key(WXK_PAGEUP, false);
    EXPECT_EQ(top(), 0);
    // Ctrl+End: the last row in view; Ctrl+Home: the first.
    key(WXK_END, true);
    EXPECT_EQ(grid->GetGridCursorRow(), 2999);
    EXPECT_GE(top() + h, 3000 * pitch);
    EXPECT_GT(grid->GetScrollPos(wxVERTICAL), 0);
    key(WXK_HOME, true);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    // The arrows move the cursor, and the window follows it.
    for (int i = 0; i < h / pitch + 3; ++i)
        key(WXK_DOWN, false);
    EXPECT_GT(top(), 0);
    EXPECT_TRUE(grid->IsVisible(grid->GetGridCursorRow(), 0));
    // Rows thinner than a pixel: a notch still moves at least a pixel.
    view->FitRows();
    grid->SetFloatRowHeight(0.5f);
    const int before = top();
    wheel(-120);
    EXPECT_GE(top(), before + 1);
}

TEST_F(TableFrameTest, LevelNumbersAndArrowsAreDrawnBesideTheLabelText) {
    // Two tables alike but for the first column's name, the second one
    // blank: whatever the first label's text, the marks' part of the label
    // must look the same.
    const std::string path = testfiles::writeDatabase(
        dbDir->path("labels.db"),
        "CREATE TABLE named(category TEXT, name TEXT); CREATE TABLE blank(\"  \" TEXT, name "
        "TEXT); INSERT INTO named VALUES ('x', 'a'), ('y', 'b');"
        "INSERT INTO blank VALUES ('x', 'a'), ('y', 'b');");
    SqlDatabase* db = openDatabase(path);
    ASSERT_NE(db, nullptr);
    CTableGrid* grid = view->GetGrid();
    std::vector<int> widened;
    auto label = [&](const char* table) {
        ::Ref<TreeData> tree(new TreeData(db->getTable(table)));
        tree->expandTuples();
        view->OnSelectionDropped(1, 1, tree, nullptr);
        settle(view);
        grid->SetColSize(0, 30);
        labelClick(0, true);
        labelClick(1, true); // two levels: the first column shows "1"
        widened.push_back(grid->GetColSize(0));
        grid->SetColSize(0, 80);
        wxBitmap bitmap(grid->GetColRight(1), grid->GetColLabelSize(), 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        grid->DrawColLabel(dc, 0);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    };
    const wxImage named = label("named");
    const wxImage blank = label("blank");
    ASSERT_EQ(view->GetTableData()->GetSortEntry(0).level, 1);
    wxMemoryDC measure;
    measure.SetFont(grid->GetLabelFont());
    const int digit = measure.GetTextExtent("1").x;
    const ColumnLabelMarks marks = columnLabelMarks(0, 80, grid->GetColLabelSize(), digit);
    int differing = 0, text = 0;
    for (int y = 0; y < named.GetHeight(); ++y) {
        for (int x = marks.textRight; x < 78; ++x)
            if (named.GetRed(x, y) != blank.GetRed(x, y) ||
                named.GetGreen(x, y) != blank.GetGreen(x, y) ||
                named.GetBlue(x, y) != blank.GetBlue(x, y))
                ++differing;
        for (int x = 2; x < marks.textRight; ++x)
            if (named.GetRed(x, y) + named.GetGreen(x, y) + named.GetBlue(x, y) < 200) ++text;
    }
    EXPECT_EQ(differing, 0) << "label text under the level number or the arrow";
    EXPECT_GT(text, 20) << "the label text is drawn left of them";
    // Sorting widens a column too narrow for its label beside the marks.
    const int textWidth = measure.GetTextExtent("category").x;
    EXPECT_GE(widened[0], textWidth + (80 - marks.digitLeft) + 2);
}

TEST_F(TableFrameTest, EveryChangeOfTheViewDrawsAnewAndAPlainRepaintDoesNot) {
    dropQuotes(view);
    CTableGrid* grid = view->GetGrid();
    wxGLGridWindow* win = grid->GetGridWindow();
    view->FitRows();
    const int close = col("close");
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"label click sort", [&] { labelClick(close); }},
        {"second sort level", [&] { labelClick(col("category"), true); }},
        {"cluster pick", [&] { ASSERT_TRUE(grid->PickAt(1500, close, true)); }},
        {"label click clearing the pick", [&] { labelClick(close); }},
        {"bars of a column", [&] { grid->ToggleBars(col("open")); }},
        {"C key",
         [&] {
             wxKeyEvent key(wxEVT_KEY_DOWN);
             key.m_keyCode = 'c';
             grid->GetEventHandler()->ProcessEvent(key);
         }},
        {"row height", [&] { view->SetSliderPosition(200); }},
    };
    for (const Case& c : cases) {
        const Picture before = render(grid);
        const long draws = win->GetDrawCount();
        EXPECT_TRUE(render(grid).rgb == before.rgb) << c.name;
        EXPECT_EQ(win->GetDrawCount(), draws) << c.name << ": nothing changed, nothing drawn";
        c.change();
        const Picture after = render(grid);
        // A label click draws its sorted rows, then the pass's clusters.
        EXPECT_GT(win->GetDrawCount(), draws) << c.name;
        EXPECT_FALSE(after.rgb == before.rgb) << c.name << ": the picture changed";
        grid->PictureChanged();
        EXPECT_TRUE(render(grid).rgb == after.rgb) << c.name << ": what a new drawing shows";
    }
}

// The value clusterings of two tables, column by column: the same kind of
// entry and, where there is a tree, the same clusters.
void expectSameClusters(const CTableData& shown, const CTableData& reference) {
    const int columns = static_cast<int>(reference.GetColumnNames().size());
    ASSERT_EQ(shown.GetColumnNames().size(), reference.GetColumnNames().size());
    for (int c = 0; c < columns; ++c) {
        const ColumnClusterEntry a = shown.GetClusterEntry(c), b = reference.GetClusterEntry(c);
        ASSERT_EQ(a.level, b.level) << "column " << c;
        ASSERT_EQ(a.cushions != nullptr, b.cushions != nullptr) << "column " << c;
        if (!a.cushions) continue;
        const std::vector<CushionCluster>& x = a.cushions->allClusters();
        const std::vector<CushionCluster>& y = b.cushions->allClusters();
        ASSERT_EQ(x.size(), y.size()) << "column " << c;
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE(x[i].first == y[i].first && x[i].last == y[i].last &&
                        x[i].mean == y[i].mean && x[i].spread == y[i].spread &&
                        x[i].left == y[i].left && x[i].right == y[i].right)
                << "column " << c << " cluster " << i;
    }
}

// A label click sorts on a worker, shows the sorted rows, then clusters the
// other columns on a worker and draws again: the same clusters and rows as a
// click that does everything before it returns.
TEST_F(TableFrameTest, LabelClickDrawsTheSortedRowsFirstAndThePassAfterwards) {
    ::Ref<TreeData> tree = dropQuotes(view);
    view->FitRows();
    CTableGrid* grid = view->GetGrid();
    CTableData* data = view->GetTableData();
    wxGLGridWindow* win = grid->GetGridWindow();
    const int close = col("close"), open = col("open");
    ASSERT_EQ(data->GetClusterEntry(open).level, 0);
    render(grid);
    const long draws = win->GetDrawCount();

    labelClick(close, false, false);
    EXPECT_TRUE(data->IsSorting());
    // Until the sort's end reaches this thread, the view is as it was.
    EXPECT_EQ(data->GetSortEntry(close).order, 0);
    EXPECT_EQ(data->GetClusterEntry(open).level, 0);
    ASSERT_TRUE(guitest::waitUntil("the sorted rows",
                                   [&] { return data->GetSortEntry(close).order == 1; }));
    EXPECT_GT(win->GetDrawCount(), draws) << "the sorted rows are drawn at once";
    for (int row = 1; row < data->GetNumberRows(); ++row)
        ASSERT_FALSE(
            data->GetAttrValuePtr(row, close)->less(*data->GetAttrValuePtr(row - 1, close)))
            << "row " << row;

    settle(view);
    EXPECT_EQ(data->GetClusterEntry(open).level, 0);
    EXPECT_EQ(view->GetStatusBar()->GetStatusText(0), "");
    CTableData reference;
    reference.SetTreeData(tree.get());
    reference.ToggleSortColumn(close, false);
    EXPECT_EQ(data->GetRowTuples(), reference.GetRowTuples());
    expectSameClusters(*data, reference);
    const Picture last = render(grid);
    grid->PictureChanged();
    EXPECT_TRUE(render(grid).rgb == last.rgb) << "the last drawing shows the finished pass";
}

// Work that reads the table waits while other work holds it: a hold taken
// here stands for another view's work, and keeps this view's work waiting
// for as long as the test needs.
struct TableBlocker {
    explicit TableBlocker(CsmSelection* table)
        : hold(table->database()->tableHandle(table->tableName())) {
        hold.enter();
    }
    TableWork hold;
};

// Holds the view's work back before it starts (while the GUI thread goes on)
// until released or cancelled.
struct WorkGateHold {
    void release() { released->store(true); }
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    ScopedOverride<std::function<void(WorkProgress&)>> gate{
        CTableData::WorkGate(), [flag = released](WorkProgress& progress) {
            while (!flag->load() && !progress.cancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }};
};

// Cancelled while it waits, a sort leaves the rows, the sort levels and the
// clusterings as they were; a cancelled pass adds no clustering. While the
// table is busy the view draws no cell and refuses what would read rows.
TEST_F(TableFrameTest, CancelledWorkLeavesTheViewAsItWas) {
    dropQuotes(view);
    CTableData* data = view->GetTableData();
    CTableGrid* grid = view->GetGrid();
    const int close = col("close"), open = col("open");
    const std::vector<int> rows = data->GetRowTuples();
    const ColumnClusterEntry openBefore = data->GetClusterEntry(open);
    ASSERT_EQ(openBefore.level, 0);
    view->FitRows();
    const Picture before = render(grid);
    ASSERT_GT(columnPixels(before, grid, open).coloured, 0);
    {
        WorkGateHold held;
        labelClick(close, false, false);
        EXPECT_TRUE(data->IsSorting());
        EXPECT_TRUE(view->IsTableBusy());
        guitest::pumpEvents(50);
        EXPECT_TRUE(view->GetStatusBar()->GetCancelButton()->IsEnabled());
        // Busy: blank cells, no picture, no drag, no rows for a copy.
        grid->PictureChanged();
        const Picture blank = render(grid);
        EXPECT_EQ(columnPixels(blank, grid, open).coloured, 0);
        wxImage image;
        std::string error;
        EXPECT_FALSE(view->renderPicture(100, 100, image, &error));
        EXPECT_FALSE(view->GetDragData());
        ViewRows copied;
        EXPECT_FALSE(view->viewRows(copied, false));

        wxCommandEvent cancel(wxEVT_BUTTON, TableFrame::ID_CANCEL_WORK);
        cancel.SetEventObject(view->GetStatusBar()->GetCancelButton());
        view->GetStatusBar()->GetCancelButton()->GetEventHandler()->ProcessEvent(cancel);
        ASSERT_TRUE(guitest::waitUntil("the cancelled sort", [&] { return !data->IsWorking(); }));
    }
    EXPECT_EQ(data->GetRowTuples(), rows);
    EXPECT_EQ(data->GetSortLevelCount(), 0);
    EXPECT_EQ(data->GetClusterEntry(open).cushions, openBefore.cushions);
    EXPECT_FALSE(view->GetStatusBar()->GetCancelButton()->IsEnabled());
    // Once free, the cells are drawn again.
    ASSERT_TRUE(guitest::waitUntil("the cells drawn again", [&] {
        return columnPixels(render(grid), grid, open).coloured ==
               columnPixels(before, grid, open).coloured;
    }));

    // A new table's first pass reads rows (it codes the columns): cancelled
    // while it waits, it leaves every column unclustered.
    {
        WorkGateHold held;
        ::Ref<TreeData> tree(new TreeData(quotes()));
        view->ShowTreeData(tree.get());
        ASSERT_TRUE(guitest::waitUntil("the pass", [&] { return data->IsWorking(); }));
        view->CancelWork();
        ASSERT_TRUE(guitest::waitUntil("the cancelled pass", [&] { return !data->IsWorking(); }));
    }
    for (int c = 0; c < data->GetNumberCols(); ++c)
        EXPECT_EQ(data->GetClusterEntry(c).level, -1) << c;
    EXPECT_FALSE(data->IsPassPending());
}

// Clicks made while a sort runs apply in turn when it ends; clicks in quick
// succession give what the same clicks give one at a time.
TEST_F(TableFrameTest, ClicksDuringTheWorkApplyInTurn) {
    ::Ref<TreeData> tree = dropQuotes(view);
    CTableData* data = view->GetTableData();
    const int close = col("close"), name = col("name");
    {
        WorkGateHold held;
        labelClick(close, false, false);
        labelClick(name, true, false);
        labelClick(close, false, false); // descending, alone again
        guitest::pumpEvents(20);
        EXPECT_EQ(data->GetSortLevelCount(), 0) << "nothing sorted while the sort waits";
        held.release();
        settle(view);
    }
    settle(view);
    CTableData reference;
    reference.SetTreeData(tree.get());
    reference.ToggleSortColumn(close, false);
    reference.ToggleSortColumn(name, true);
    reference.ToggleSortColumn(close, false);
    EXPECT_EQ(data->GetRowTuples(), reference.GetRowTuples());
    expectSameClusters(*data, reference);

    // Without waiting: each click lands during the sort or the pass of the
    // one before.
    for (int round = 0; round < 3; ++round) {
        labelClick(name, false, false);
        guitest::pumpEvents(round * 5);
    }
    settle(view);
    // The reference reads the rows too: only once the view's work is over.
    for (int round = 0; round < 3; ++round)
        reference.ToggleSortColumn(name, false);
    EXPECT_EQ(data->GetRowTuples(), reference.GetRowTuples());
    expectSameClusters(*data, reference);
}

// Another view of a table that work holds refuses the drop (its first
// picture would read the rows) and takes it once the table is free; a view
// that already shows the table draws blank cells meanwhile, then its rows.
TEST_F(TableFrameTest, AnotherViewOfABusyTableWaitsForIt) {
    dropQuotes(view);
    view->FitRows();
    TableFrame* other = openView();
    {
        TableBlocker blocker(quotes());
        EXPECT_TRUE(view->IsTableBusy());
        labelClick(col("close"), false, false);
        EXPECT_FALSE(view->IsWorking()) << "a click that would read the rows is refused";
        ::Ref<TreeData> tree(new TreeData(quotes()));
        other->OnSelectionDropped(1, 1, tree, nullptr);
        EXPECT_EQ(other->GetTableData()->GetNumberRows(), 0);
        EXPECT_NE(other->GetStatusBar()->GetStatusText(0).Find("busy"), wxNOT_FOUND);
        view->Activate();
        ASSERT_TRUE(guitest::waitUntilSettled(view->GetGrid()->GetGridWindow()));
        view->GetGrid()->PictureChanged();
        EXPECT_EQ(columnPixels(render(view->GetGrid()), view->GetGrid(), col("open")).coloured, 0);
    }
    ASSERT_TRUE(guitest::waitUntil("the first view drawn again", [&] {
        return columnPixels(render(view->GetGrid()), view->GetGrid(), col("open")).coloured > 0;
    }));
    dropQuotes(other);
    EXPECT_EQ(other->GetTableData()->GetNumberRows(), quotes()->size());
    EXPECT_EQ(other->GetTableData()->GetClusterEntry(col("open")).level, 0);
}

// A view closed while its work waits, and the main window closed while a
// view's work waits: the work is cancelled and its thread joined, and its
// end reaches nobody.
TEST_F(TableFrameTest, ClosingDuringTheWorkLeavesNothingBehind) {
    dropQuotes(view);
    {
        WorkGateHold held;
        labelClick(col("close"), false, false);
        ASSERT_EQ(BackgroundWork::runningCount(), 1);
        view->Destroy();
        guitest::processPendingDeletes();
        EXPECT_EQ(BackgroundWork::runningCount(), 0);
    }
    guitest::pumpEvents(50);
    view = openView();
    dropQuotes(view);
    {
        WorkGateHold held;
        labelClick(col("close"), false, false);
        frame->Close(true);
        guitest::processPendingDeletes();
        EXPECT_EQ(BackgroundWork::runningCount(), 0);
    }
    guitest::pumpEvents(50);
    frame = new AppMainFrame("test", wxPoint(0, 0), wxSize(800, 600));
    frame->Show();
    view = openView();
}

} // namespace
