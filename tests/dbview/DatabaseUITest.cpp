// The database view inside a running main frame: its rows and title, the
// trees it hands to a drag, hiding on close, and a real drag started by a
// mouse click on a row and dropped on a window of the test.
#include "DatabaseUI.h"
#include "AppConfig.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppStartUp.h"
#include "AppViews.h"
#include "BackgroundWork.h"
#include "CsmSelection.h"
#include "DnDSelectionDataObject.h"
#include "DnDSelectionDrag.h"
#include "DnDSelectionDropTarget.h"
#include "DnDSelectionTarget.h"
#include "DnDTokenTable.h"
#include "GuiTestHelpers.h"
#include "RealDrag.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TreeData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Row {
    std::string database, table, elements, columns;
    bool operator==(const Row& o) const {
        return database == o.database && table == o.table && elements == o.elements &&
               columns == o.columns;
    }
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.database << ", " << r.table << ", " << r.elements << ", " << r.columns
              << "}";
}

// A top-level window that records what is dropped on it.
class DropWindow : public wxFrame, public DnDSelectionTarget {
public:
    explicit DropWindow(const wxPoint& pos)
        : wxFrame(nullptr, wxID_ANY, "drop here", pos, wxSize(300, 300)) {
        installSelectionDropTarget(this, this);
    }
    void OnSelectionDropped(int, int, const ::Ref<TreeData>& tree,
                            DnDSelectionSource* source) override {
        dropped = tree;
        droppedFrom = source;
    }
    ::Ref<TreeData> dropped;
    DnDSelectionSource* droppedFrom = nullptr;
};

class DatabaseUITest : public testing::Test {
protected:
    void SetUp() override {
        AppConfig::load("/nonexistent/Brandolin.cfg").setValue("UI.confirmClose", "0");
        // The shell with the database view alone (the guard below has
        // emptied the other hooks).
        appViews().makeDatabaseView = [](AppMainFrame* f) -> AppOwnedWindow<DatabaseUI> {
            return new DatabaseUI(f);
        };
        appViews().refreshDatabaseView = [](DatabaseUI* view) { view->refresh(); };
        frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
        view = frame->databaseView();
        ASSERT_NE(view, nullptr);
        guitest::pumpEvents();
    }

    void TearDown() override {
        if (theMainFrame()) theMainFrame()->Close(true);
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    // Writes a file in the test's own folder: a SQLite database from the
    // statements when the name ends in ".db", else the text itself.
    std::string makeFile(const std::string& name, const std::string& sql) {
        const bool database = name.size() > 3 && name.compare(name.size() - 3, 3, ".db") == 0;
        return database ? testfiles::writeDatabase(files.path(name), sql)
                        : testfiles::writeFile(files.path(name), sql);
    }

    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    std::vector<Row> filledRows() const {
        std::vector<Row> rows;
        wxGrid* grid = view->grid();
        for (int r = 0; r < grid->GetNumberRows() && !grid->GetCellValue(r, 1).empty(); ++r)
            rows.push_back(
                {grid->GetCellValue(r, 0).ToStdString(), grid->GetCellValue(r, 1).ToStdString(),
                 grid->GetCellValue(r, 2).ToStdString(), grid->GetCellValue(r, 3).ToStdString()});
        return rows;
    }

    // b.db before a.db on purpose: the view sorts, whatever the load order.
    void loadTwoDatabases() {
        b = makeFile("b.db", "CREATE TABLE quotes(name TEXT, open REAL);"
                             "INSERT INTO quotes VALUES('x', 1), ('y', 2), ('z', 3);"
                             "CREATE TABLE empty(a INTEGER, b INTEGER, c INTEGER);");
        a = makeFile("a.db", "CREATE TABLE zeta(v INTEGER, w INTEGER, x INTEGER);"
                             "INSERT INTO zeta VALUES(1, 2, 3), (4, 5, 6);");
        ASSERT_TRUE(frame->openFile(b));
        ASSERT_TRUE(frame->openFile(a));
    }

    testfiles::TempDir files;
    ScopedOverride<AppViews> wiring{appViews(), AppViews()};
    AppMessageBoxOverride answering{
        [](const wxString&, const wxString&, long, wxWindow*) { return wxOK; }};
    AppMainFrame* frame = nullptr;
    DatabaseUI* view = nullptr;
    std::string a, b;
};

} // namespace

TEST_F(DatabaseUITest, ListsEveryTableSortedWithCounts) {
    EXPECT_FALSE(view->IsShown());
    command(ID_SHOW_DATABASE_VIEW);
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(view->GetTitle(), "Database: <no tables>");
    EXPECT_TRUE(filledRows().empty());
    EXPECT_EQ(view->grid()->GetNumberRows(), 100);
    EXPECT_EQ(view->grid()->GetNumberCols(), 4);
    EXPECT_EQ(view->grid()->GetColLabelValue(2), "elements");

    loadTwoDatabases();
    // Loading while the view is shown refreshes it.
    EXPECT_EQ(view->GetTitle(), "Database: 3 tables");
    const std::vector<Row> expected = {
        {a, "zeta", "2", "3"}, {b, "empty", "0", "3"}, {b, "quotes", "3", "2"}};
    EXPECT_EQ(filledRows(), expected);
    EXPECT_EQ(view->filledRows(), 3);
    EXPECT_EQ(view->rowTable(2), findDatabase(b)->getTable("quotes"));
    EXPECT_EQ(view->rowTable(3), nullptr);
}

TEST_F(DatabaseUITest, OneTableWithUnderscoresReadsWhole) {
    command(ID_SHOW_DATABASE_VIEW);
    const std::string file = makeFile("one.db", "CREATE TABLE empty_t(first_name TEXT, b_2 REAL);");
    ASSERT_TRUE(frame->openFile(file));
    EXPECT_EQ(view->GetTitle(), "Database: 1 table");
    EXPECT_EQ(filledRows(), (std::vector<Row>{{file, "empty_t", "0", "2"}}));
    // Rows leave room below the baseline with a margin: an underscore is not
    // cut off (it would read "empty t").
    wxGrid* grid = view->grid();
    const wxFont font = grid->GetDefaultCellFont();
    int width = 0, height = 0, descent = 0;
    grid->GetTextExtent("empty_t", &width, &height, &descent, nullptr, &font);
    EXPECT_GT(descent, 0);
    EXPECT_GE(grid->GetRowSize(0), height + 4);
}

TEST_F(DatabaseUITest, EveryTableGetsARowBeyondTheHundredth) {
    std::string script;
    for (int i = 0; i < 103; ++i)
        script += "CREATE TABLE t" + std::to_string(1000 + i) + "(a INTEGER);";
    script += "INSERT INTO t1102 VALUES(5);";
    ASSERT_TRUE(frame->openFile(makeFile("many.sql", script)));
    view->refresh();
    EXPECT_EQ(view->GetTitle(), "Database: 103 tables");
    EXPECT_EQ(view->grid()->GetNumberRows(), 103);
    EXPECT_EQ(view->grid()->GetCellValue(102, 1), "t1102");
    EXPECT_EQ(view->grid()->GetCellValue(102, 2), "1");
    view->setDragRow(102);
    ::Ref<TreeData> tree = view->GetDragData();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getRoot()->selection()->size(), 1);

    // With fewer tables again the grid keeps its hundred rows, all empty
    // below the last table.
    unloadAllDatabases();
    view->refresh();
    EXPECT_EQ(view->GetTitle(), "Database: <no tables>");
    EXPECT_EQ(view->grid()->GetNumberRows(), 100);
    EXPECT_TRUE(view->grid()->GetCellValue(99, 1).empty());
}

TEST_F(DatabaseUITest, DragDataIsTheRowsTableAsARootAlone) {
    loadTwoDatabases();
    view->refresh();
    EXPECT_EQ(view->dragRow(), -2);
    EXPECT_FALSE(view->GetDragData()) << "no row clicked yet";

    view->setDragRow(2); // b.db quotes
    ::Ref<TreeData> tree = view->GetDragData();
    ASSERT_TRUE(tree);
    TreeNode* root = tree->getRoot();
    EXPECT_EQ(root->selection(), findDatabase(b)->getTable("quotes"));
    int count = -1;
    root->getChildren(count);
    EXPECT_EQ(count, 0) << "the root alone: tuple nodes are made on the drop";
    EXPECT_TRUE(view->TupleNodesOnDrop());
    EXPECT_EQ(tree->refCount(), 1) << "the caller owns the new tree";
    EXPECT_NE(view->GetDragData(), tree) << "every drag gets its own tree";

    view->setDragRow(1); // the empty table: a root without children
    tree = view->GetDragData();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->getRoot()->selection()->size(), 0);
    tree->getRoot()->getChildren(count);
    EXPECT_EQ(count, 0);

    for (int row : {3, 99, 100, -1}) {
        view->setDragRow(row);
        EXPECT_FALSE(view->GetDragData()) << "row " << row;
    }
}

// A drop of a table from this view gives a view that draws tuple nodes one
// node per tuple, and a table view (which shows the root's tuples through a
// tree of its own) the root alone.
TEST_F(DatabaseUITest, DropMakesTupleNodesOnlyForTargetsThatWantThem) {
    loadTwoDatabases();
    view->refresh();
    struct Target : DropWindow {
        Target(bool wants) : DropWindow(wxPoint(0, 0)), wants(wants) {}
        bool WantsTupleNodes() const override { return wants; }
        bool wants;
    };
    for (bool wants : {true, false}) {
        SCOPED_TRACE(wants ? "graphical target" : "table target");
        auto* target = new Target(wants);
        view->setDragRow(2); // b.db quotes, three rows
        ::Ref<TreeData> tree = view->GetDragData();
        ASSERT_TRUE(tree);
        {
            // The payload moved by hand, as the toolkit moves it on a drop.
            DnDSelectionDataObject sending(tree.get(), view);
            const wxDataFormat& format = DnDSelectionDataObject::selectionFormat();
            std::vector<unsigned char> bytes(sending.GetDataSize(format));
            ASSERT_TRUE(sending.GetDataHere(format, bytes.data()));
            auto* drop = static_cast<DnDSelectionDropTarget*>(target->GetDropTarget());
            drop->GetDataObject()->SetData(format, bytes.size(), bytes.data());
            EXPECT_EQ(drop->deliver(0, 0, wxDragCopy), wxDragCopy);
        }
        ASSERT_EQ(target->dropped, tree);
        EXPECT_EQ(target->droppedFrom, view);
        int count = -1;
        const ::Ref<TreeNode>* children = tree->getRoot()->getChildren(count);
        ASSERT_EQ(count, wants ? 3 : 0);
        for (int i = 0; i < count; ++i) {
            CsmSelection* tuple = children[i]->selection();
            ASSERT_EQ(tuple->size(), 1);
            EXPECT_EQ(tuple->tupleAt(0), i + 1);
            EXPECT_EQ(tuple->tableName(), "quotes");
        }
        target->dropped = nullptr;
        target->Destroy();
    }
}

TEST_F(DatabaseUITest, ClosingHidesAndShowingRefreshes) {
    command(ID_SHOW_DATABASE_VIEW);
    ASSERT_TRUE(view->IsShown());
    const int open = openWindowCount();
    EXPECT_FALSE(view->Close(false));
    guitest::processPendingDeletes();
    EXPECT_EQ(frame->databaseView(), view);
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(openWindowCount(), open);

    // Loading while hidden refreshes the view too, so it is right when shown.
    ASSERT_TRUE(frame->openFile(makeFile("c.db", "CREATE TABLE t(a);INSERT INTO t VALUES(1);")));
    ASSERT_EQ(filledRows().size(), 1u);
    command(ID_SHOW_DATABASE_VIEW);
    EXPECT_TRUE(view->IsShown());
    ASSERT_EQ(filledRows().size(), 1u);
    EXPECT_EQ(filledRows()[0].table, "t");
    EXPECT_EQ(view->GetTitle(), "Database: 1 table");
}

TEST_F(DatabaseUITest, ABackgroundPageListsTablesLoadedMeanwhile) {
    command(ID_SHOW_DATABASE_VIEW);
    // Another page in front: the database view's page is no longer selected.
    auto* other = new AppMDIChild(frame);
    other->Show();
    other->Activate();
    ASSERT_TRUE(guitest::waitUntil([&] { return frame->GetActiveChild() == other; }));
    ASSERT_FALSE(view->IsShown());

    loadTwoDatabases();
    view->Activate();
    guitest::pumpEvents();
    EXPECT_EQ(view->GetTitle(), "Database: 3 tables");
    EXPECT_EQ(filledRows().size(), 3u);
    other->Close(true);
}

TEST_F(DatabaseUITest, FilesNamedAtStartUpShowTheirTables) {
    frame->Close(true);
    guitest::processPendingDeletes();
    AppStartOptions options;
    options.files = {makeFile("d.db", "CREATE TABLE q(a, b);INSERT INTO q VALUES(1, 2);")};
    frame = startApplication(options, "/nonexistent/Brandolin.cfg");
    ASSERT_TRUE(BackgroundWork::waitForAll(10)); // the files load on a worker thread
    view = frame->databaseView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(filledRows(), (std::vector<Row>{{options.files[0], "q", "1", "2"}}));
}

// A real mouse press on a row, seen through the X server: the press starts a
// drag of the row's table, the pointer carries it to another window and the
// release drops it there.
TEST_F(DatabaseUITest, ClickOnARowStartsADragThatDropsTheTable) {
    loadTwoDatabases();
    command(ID_SHOW_DATABASE_VIEW);
    frame->SetSize(wxRect(0, 0, 500, 400));
    auto* target = new DropWindow(wxPoint(700, 100));
    target->Show();
    ASSERT_TRUE(guitest::waitUntil("the drop window to be shown",
                                   [&] { return target->IsShownOnScreen(); }));

    wxGrid* grid = view->grid();
    ASSERT_TRUE(guitest::waitUntilSettled(grid->GetGridWindow()));
    const wxRect cell = grid->CellToRect(2, 1); // b.db quotes
    const wxPoint press = grid->GetGridWindow()->ClientToScreen(
        grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2));
    const wxPoint drop = target->ClientToScreen(wxPoint(150, 150));

    const guitest::DragOutcome drag = guitest::realDrag(
        grid->GetGridWindow(), press, drop, [] { return DnDTokenTable::instance().size() > 0; },
        [&] { return bool(target->dropped); },
        [] { return DnDTokenTable::instance().size() == 0; });
    const bool dragSeen = drag.started, dropped = drag.dropped;

    EXPECT_TRUE(dragSeen) << "the press did not start a drag";
    ASSERT_TRUE(dropped);
    EXPECT_EQ(target->droppedFrom, static_cast<DnDSelectionSource*>(view));
    EXPECT_EQ(target->dropped->getRoot()->selection(), findDatabase(b)->getTable("quotes"));
    int count = 0;
    target->dropped->getRoot()->getChildren(count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(target->dropped->refCount(), 1) << "only the receiver holds the tree";
    EXPECT_EQ(view->dragRow(), -1);
    EXPECT_EQ(DnDTokenTable::instance().size(), 0u);
    target->dropped.reset();
    target->Destroy();
}
