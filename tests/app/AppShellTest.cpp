// The application shell under the virtual X server: start-up, menus and
// toolbar, view numbers, the view registry, status bar controls, loading
// through the Open command, close confirmation and screenshots.
#include "AppConfig.h"
#include "AppMDIChild.h"
#include "AppMDIStatusBar.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppScreenshot.h"
#include "AppStartUp.h"
#include "AppTabCloseButton.h"
#include "AppViews.h"
#include "BackgroundWork.h"
#include "GuiTestHelpers.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TestFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splash.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One call caught by the message-box override: its text, caption and style bits.
struct AskedBox {
    std::string message;
    std::string caption;
    long style;
};

// Writes a SQLite file with the given tables, each with `rows` rows of two
// columns, in the folder `files`.
std::string makeDatabase(const testfiles::TempDir& files, const std::string& name,
                         const std::vector<std::pair<std::string, int>>& tables) {
    // All statements run in one transaction. Row i holds ('n<i>', i), so a table given 3 rows adds
    // 3 entries to the loaded counts. Table names go into the SQL unquoted.
    std::string sql = "BEGIN;";
    for (const auto& [table, rows] : tables) {
        sql += "CREATE TABLE " + table + "(name TEXT, open REAL);";
        for (int i = 0; i < rows; ++i)
            sql += "INSERT INTO " + table + " VALUES('n" + std::to_string(i) + "', " +
                   std::to_string(i) + ");";
    }
    sql += "COMMIT;";
    return testfiles::writeDatabase(files.path(name), sql);
}

class AppShellTest : public testing::Test {
protected:
    void SetUp() override {
        // The global store is loaded once per process; confirmClose 0 lets closes in most tests go
        // through without a question.
        AppConfig::load("/nonexistent/Brandolin.cfg").setValue("UI.confirmClose", "0");

        // The shell alone, with stand-ins (the guard below has emptied the
        // hooks and puts the program's back afterwards).
        AppViews& views = appViews();
        // The two start-up hooks only record their calls, so the start-up test can check that they
        // happened and in what order.
        views.registerRendererKinds = [this] { startUpCalls.push_back("renderers"); };
        views.createPredefinedScenarios = [this] { startUpCalls.push_back("predefined"); };
        views.makeTableView = [](AppMainFrame* f) -> AppMDIChild* { return new AppMDIChild(f); };
        views.makeGraphicalView = [](AppMainFrame* f) -> AppMDIChild* {
            return new AppMDIChild(f);
        };
        // Stand-ins for the windows the frame owns.
        views.makeDatabaseView = [](AppMainFrame* f) {
            return AppOwnedWindow<DatabaseUI>(
                new AppMDIChild(f, wxDefaultPosition, wxDefaultSize, AppViewKind::Database),
                nullptr);
        };
        // Counts calls, so tests can tell when the database view is refreshed.
        views.refreshDatabaseView = [this](DatabaseUI*) { ++refreshes; };
        views.makeVisualizationSettings = [](AppMainFrame* f) {
            return AppOwnedWindow<VisualizationTable>(new wxDialog(f, wxID_ANY, "settings"),
                                                      nullptr);
        };
        views.makeScenarioChooser = [](AppMainFrame* f) {
            return AppOwnedWindow<ScenariosUI>(new wxDialog(f, wxID_ANY, "scenarios"), nullptr);
        };

        // pumpEvents lets the events queued during start-up run before the test body begins.
        frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
        guitest::pumpEvents();
    }

    void TearDown() override {
        // A forced close cannot be vetoed. Deletion is deferred, so pending deletes are run before
        // checking that everything is gone.
        if (theMainFrame()) theMainFrame()->Close(true);
        guitest::processPendingDeletes();
        EXPECT_EQ(theMainFrame(), nullptr);
        EXPECT_EQ(openWindowCount(), 0);
        EXPECT_TRUE(viewRegistryIsEmpty());
        // Clears the loaded databases, so findDatabase in the next test starts from nothing.
        // confirmClose is reset because some tests change it.
        unloadAllDatabases();
        AppConfig::load().setValue("UI.confirmClose", "0");
    }

    // Sends a menu event to the frame, the same path a menu item, tool or accelerator takes,
    // without any real input.
    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    void closeAndDelete(wxWindow* w) {
        // Close(false) lets close handlers veto. The window is only deleted when the pending
        // deletes run.
        w->Close(false);
        guitest::processPendingDeletes();
    }

    testfiles::TempDir files;
    AppMainFrame* frame = nullptr;
    std::vector<std::string> startUpCalls;
    std::vector<AskedBox> asked;
    // The answer every intercepted message box returns; tests set it to wxYES where closing should
    // go through.
    int answer = wxNO;
    int refreshes = 0;
    // Members are built before SetUp and destroyed after TearDown. So the empty hooks and the
    // recording message box stay in place for the whole test, and the program's own values come
    // back when the fixture goes.
    ScopedOverride<AppViews> wiring{appViews(), AppViews()};
    AppMessageBoxOverride boxes{
        [this](const wxString& message, const wxString& caption, long style, wxWindow*) {
            asked.push_back({message.ToStdString(), caption.ToStdString(), style});
            return answer;
        }};
};

// Checks the calls made at start-up, then the menus, toolbar and status bar item by item, and the
// hidden windows the frame owns.
TEST_F(AppShellTest, StartUpBuildsTheMainWindow) {
    EXPECT_EQ(startUpCalls, (std::vector<std::string>{"renderers", "predefined"}));
    ASSERT_EQ(theMainFrame(), frame);
    EXPECT_EQ(wxTheApp->GetTopWindow(), frame);
    EXPECT_EQ(frame->GetTitle(), "Brandolin");
    EXPECT_TRUE(frame->IsShown());

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Help");

    const struct {
        int id;
        const char* label;
        // The key code of the accelerator, or 0 for an item that must have none.
        int accelKey; // 0: none
        const char* help;
        int accelFlags = wxACCEL_CTRL;
    } fileItems[] = {
        {104, "&Open file", 'O', "Open a database file"},
        {0, "&Recent files", 0, "Open a file opened before"}, // a submenu, any id
        {110, "Close &file", 0, "Close a loaded file and its tables"},
        {101, "New graphical &view", 'V', "Create a new graphical view"},
        {102, "New &table view", 'T', "Create a new table view"},
        {103, "Show &database view", 'D', "Show the database view"},
        {5014, "Visualization &settings", 'S', "Specify visualization settings"},
        {109, "Close &view", 'W', "Close the active view"},
        {108, "&Close all", 0, "Close all opened windows"},
        {7150, "Save &picture...", 'S', "Save the active view's picture as a PNG file",
         wxACCEL_CTRL | wxACCEL_SHIFT},
        {7151, "&Export rows...", 0, "Write the active view's rows as a CSV file"},
        {7152, "Print pre&view", 0, "Preview the printed view"},
        {5019, "&Print...", 'P', "Print the active view's picture"},
        {5006, "E&xit", 'Q', "Quit the program"},
    };
    const wxMenuItemList& items = bar->GetMenu(0)->GetMenuItems();
    ASSERT_EQ(items.size(), std::size(fileItems));
    size_t i = 0;
    for (const wxMenuItem* item : items) {
        SCOPED_TRACE(fileItems[i].label);
        // An id of 0 marks the submenu, whose id is not checked.
        if (fileItems[i].id) {
            EXPECT_EQ(item->GetId(), fileItems[i].id);
        }
        EXPECT_EQ(item->IsSubMenu(), fileItems[i].id == 0);
        // Menu labels carry their accelerator after a tab; only the text before it is compared.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), fileItems[i].label);
        EXPECT_EQ(item->GetHelp(), fileItems[i].help);
        // GetAccel hands back a new entry that the caller deletes, or null when the item has none.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (fileItems[i].accelKey) {
            ASSERT_TRUE(accel);
            EXPECT_EQ(accel->GetKeyCode(), fileItems[i].accelKey);
            EXPECT_EQ(accel->GetFlags(), fileItems[i].accelFlags);
        } else {
            EXPECT_FALSE(accel);
        }
        ++i;
    }
    const wxMenuItemList& editItems = bar->GetMenu(1)->GetMenuItems();
    ASSERT_EQ(editItems.size(), 1u);
    EXPECT_EQ(editItems.front()->GetId(), 5015);
    EXPECT_EQ(editItems.front()->GetItemLabel().BeforeFirst('\t'), "&Copy");
    std::unique_ptr<wxAcceleratorEntry> copyAccel(editItems.front()->GetAccel());
    ASSERT_TRUE(copyAccel);
    EXPECT_EQ(copyAccel->GetKeyCode(), 'C');
    const wxMenuItemList& helpItems = bar->GetMenu(2)->GetMenuItems();
    ASSERT_EQ(helpItems.size(), 1u);
    EXPECT_EQ(helpItems.front()->GetId(), 5013);
    EXPECT_EQ(helpItems.front()->GetItemLabel().BeforeFirst('\t'), "&About");
    std::unique_ptr<wxAcceleratorEntry> f1(helpItems.front()->GetAccel());
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->GetKeyCode(), WXK_F1);

    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->GetName(), "toolbar");
    const struct {
        int id;
        const char* tip;
    } toolOrder[] = {{104, "Open database"},
                     {105, "Save picture"},
                     {103, "Show database view"},
                     {101, "New graphical view"},
                     {102, "New table view"},
                     {wxID_SEPARATOR, ""},
                     {5015, "Copy"},
                     {5016, "Cut"},
                     {5017, "Paste"},
                     {wxID_SEPARATOR, ""},
                     {5019, "Print"},
                     {wxID_SEPARATOR, ""},
                     {5013, "Help"}};
    // Separators count as tools, so they sit in the table at their positions.
    ASSERT_EQ(tools->GetToolsCount(), std::size(toolOrder));
    for (size_t t = 0; t < std::size(toolOrder); ++t) {
        const wxToolBarToolBase* tool = tools->GetToolByPos(static_cast<int>(t));
        SCOPED_TRACE(toolOrder[t].tip);
        if (toolOrder[t].id == wxID_SEPARATOR) {
            EXPECT_TRUE(tool->IsSeparator());
            continue;
        }
        EXPECT_EQ(tool->GetId(), toolOrder[t].id);
        EXPECT_EQ(tool->GetShortHelp(), toolOrder[t].tip);
        // Every tool image is 16x15, and only the Help tool is a check tool.
        EXPECT_EQ(tool->GetNormalBitmap().GetSize(), wxSize(16, 15));
        EXPECT_EQ(tool->GetKind(), toolOrder[t].id == 5013 ? wxITEM_CHECK : wxITEM_NORMAL);
    }

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetFieldsCount(), 1);

    // The owned windows exist and are hidden; the database view holds number 0.
    ASSERT_NE(frame->databaseViewWindow(), nullptr);
    EXPECT_FALSE(frame->databaseViewWindow()->IsShown());
    EXPECT_FALSE(frame->visualizationTableWindow()->IsShown());
    EXPECT_FALSE(frame->scenariosUIWindow()->IsShown());
    // The hidden database view is the only child so far, and it holds number 0.
    EXPECT_EQ(openWindowCount(), 1);
    EXPECT_EQ(static_cast<AppMDIChild*>(frame->databaseViewWindow())->viewNumber(), 0);
}

// Sizes below the frame minimum are raised to it on each side, while a larger size such as 640x480
// is kept as given.
TEST_F(AppShellTest, TheFrameNeverGetsSmallerThanTheToolkitCanLayOut) {
    for (const wxSize& asked : {wxSize(150, 120), wxSize(1, 1), wxSize(399, 500)}) {
        frame->SetSize(asked);
        guitest::pumpEvents();
        EXPECT_GE(frame->GetSize().x, AppMainFrame::minimumSize().x) << asked.x;
        EXPECT_GE(frame->GetSize().y, AppMainFrame::minimumSize().y) << asked.y;
    }
    frame->SetSize(640, 480);
    guitest::pumpEvents();
    EXPECT_EQ(frame->GetSize(), wxSize(640, 480));
}

// The GUI tests' main turns every critical message of the toolkit into a
// failure of the running test.
using GLogFunction = void (*)(const char* domain, int level, const char* format, ...);
static GLogFunction g_glog = nullptr;

TEST_F(AppShellTest, ToolkitCriticalsFailTheRunningTest) {
    // g_log is looked up among the symbols already loaded; if it is not found the test stops here.
    g_glog = reinterpret_cast<GLogFunction>(dlsym(RTLD_DEFAULT, "g_log"));
    ASSERT_NE(g_glog, nullptr);
    // Level 1 << 3 is a critical and 1 << 4 a warning. EXPECT_NONFATAL_FAILURE passes only if the
    // call produces a failure with that text.
    EXPECT_NONFATAL_FAILURE(g_glog("Gtk", 1 << 3, "%s", "a critical made by the test"),
                            "Gtk-CRITICAL: a critical made by the test");
    EXPECT_NONFATAL_FAILURE(
        g_glog("Gtk", 1 << 4, "%s", "Drawing a gadget with negative dimensions (test)"),
        "negative dimensions");
    g_glog("Gtk", 1 << 6, "%s", "an informational message passes"); // G_LOG_LEVEL_INFO
}

TEST_F(AppShellTest, SplashScreenOnlyWhenConfigured) {
    // Counts splash screens among all top-level windows.
    auto splashes = [] {
        int n = 0;
        for (wxWindow* w : wxTopLevelWindows)
            n += dynamic_cast<wxSplashScreen*>(w) != nullptr;
        return n;
    };
    EXPECT_EQ(splashes(), 0); // no configuration file: no splash

    // The frame must be gone before starting again. The setting is turned back off right after
    // start-up, so later tests get no splash.
    frame->Close(true);
    guitest::processPendingDeletes();
    AppConfig::load().setValue("UI.splashscreen", "1");
    frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
    AppConfig::load().setValue("UI.splashscreen", "0");
    EXPECT_EQ(splashes(), 1);
}

// Each new view takes the smallest number its kind has free. After 1, 2, 3 and closing 2, the next
// view gets 2. With 1 and 3 then closed, new views get 1, then 3, then 4.
TEST_F(AppShellTest, ViewNumbersReuseTheSmallestFreeNumber) {
    AppMDIChild* v1 = frame->newGraphicalView();
    AppMDIChild* v2 = frame->newGraphicalView();
    AppMDIChild* v3 = frame->newGraphicalView();
    ASSERT_TRUE(v1 && v2 && v3);
    EXPECT_EQ(v1->viewNumber(), 1);
    EXPECT_EQ(v2->viewNumber(), 2);
    EXPECT_EQ(v3->viewNumber(), 3);
    EXPECT_EQ(openWindowCount(), 4);
    EXPECT_EQ(viewRegistrySize(), 3);
    EXPECT_EQ(viewRegistryFirst(), v1);

    closeAndDelete(v2);
    EXPECT_FALSE(viewRegistryContains(v2));
    AppMDIChild* again = frame->newGraphicalView();
    EXPECT_EQ(again->viewNumber(), 2);

    closeAndDelete(v1);
    closeAndDelete(v3);
    EXPECT_EQ(frame->newGraphicalView()->viewNumber(), 1);
    EXPECT_EQ(frame->newGraphicalView()->viewNumber(), 3);
    EXPECT_EQ(frame->newGraphicalView()->viewNumber(), 4);
}

// Numbering starts over only once every child is gone, database view included; after a restart the
// database view holds 0 again and the first table view 1.
TEST_F(AppShellTest, NumberingRestartsOnceEveryChildIsGone) {
    AppMDIChild* view = frame->newTableView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->viewNumber(), 1);
    closeAndDelete(view);
    // Destroying the database view directly leaves the frame with a null pointer to it, which
    // closing the frame has to cope with.
    frame->databaseViewWindow()->Destroy(); // the last child: numbers given back are forgotten
    guitest::processPendingDeletes();
    EXPECT_EQ(openWindowCount(), 0);
    EXPECT_EQ(frame->databaseViewWindow(), nullptr);
    // The close handler must not touch the destroyed window again.
    frame->Close(true);
    guitest::processPendingDeletes();
    frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
    EXPECT_EQ(static_cast<AppMDIChild*>(frame->databaseViewWindow())->viewNumber(), 0);
    EXPECT_EQ(frame->newTableView()->viewNumber(), 1);
}

TEST_F(AppShellTest, CloseAllClosesRegisteredViewsOnly) {
    // With only the database view open, Close all has nothing to do.
    command(ID_CLOSE_ALL); // nothing open: nothing happens
    EXPECT_EQ(openWindowCount(), 1);

    AppMDIChild* table = frame->newTableView();
    frame->newGraphicalView();
    frame->newTableView();
    frame->newGraphicalView();
    closeAndDelete(table); // its close handler took it out of the registry
    EXPECT_EQ(viewRegistrySize(), 3);

    // Close all reaches only registered views; the database view is not one of them and remains.
    command(ID_CLOSE_ALL);
    guitest::processPendingDeletes();
    EXPECT_TRUE(viewRegistryIsEmpty());
    EXPECT_EQ(openWindowCount(), 1); // the database view stays
    EXPECT_NE(frame->databaseViewWindow(), nullptr);
}

// A view that vetoes its close stays open and registered; the other view still closes, and the
// command returns.
TEST_F(AppShellTest, CloseAllLeavesAViewThatVetoes) {
    AppMDIChild* stubborn = frame->newTableView();
    stubborn->Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) { e.Veto(); });
    frame->newTableView();
    command(ID_CLOSE_ALL); // must return although one view refuses
    guitest::processPendingDeletes();
    EXPECT_EQ(viewRegistryViews(), std::vector<AppMDIChild*>{stubborn});
}

// An absent key behaves like "1": the question comes whenever at least one table view is open,
// with the count and the plural in the text. With "0" the frame closes without asking.
TEST_F(AppShellTest, CloseAsksWhileViewsAreOpenUnlessSwitchedOff) {
    // {"UI.confirmClose" (null: absent), table views open, asked, text}.
    // The database view is never counted: closing it only hides it.
    const struct {
        const char* setting;
        int views;
        bool asks;
        const char* text;
    } cases[] = {
        {nullptr, 0, false, ""},
        {nullptr, 1, true, "1 view still open, close anyhow?"},
        {"1", 0, false, ""},
        {"1", 1, true, "1 view still open, close anyhow?"},
        {"1", 2, true, "2 views still open, close anyhow?"},
        {"0", 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "absent") << ", " << c.views);
        // Assigning an empty store clears every key, which is how a case gets an absent key.
        AppConfig fresh;
        AppConfig& config = AppConfig::load();
        if (c.setting)
            config.setValue("UI.confirmClose", c.setting);
        else
            config = fresh; // the key is absent
        // A case that did not ask closed the frame, so the next case starts a new one.
        if (!theMainFrame())
            frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
        // The database view is shown on purpose, to prove that a shown database view is not
        // counted.
        frame->showDatabaseView();
        for (int i = 0; i < c.views; ++i)
            frame->newTableView();
        asked.clear();
        answer = wxNO;
        // Close(false) returns false when the box answered No and the frame vetoed the close.
        EXPECT_EQ(frame->Close(false), !c.asks);
        guitest::processPendingDeletes();
        ASSERT_EQ(asked.size(), c.asks ? 1u : 0u);
        if (!c.asks) {
            EXPECT_EQ(theMainFrame(), nullptr);
            continue;
        }
        EXPECT_EQ(asked[0].message, c.text);
        EXPECT_EQ(asked[0].caption, "Please confirm");
        EXPECT_TRUE(asked[0].style & wxYES_NO);
        // No keeps everything.
        EXPECT_EQ(theMainFrame(), frame);
        EXPECT_EQ(viewRegistrySize(), c.views);
        EXPECT_NE(frame->databaseViewWindow(), nullptr);
        // Exit asks the same way; Yes closes and tears the owned windows down.
        answer = wxYES;
        // The Exit command asks a second time, and Yes closes the frame and every window it owns.
        command(ID_APP_EXIT);
        guitest::processPendingDeletes();
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_EQ(theMainFrame(), nullptr);
        EXPECT_EQ(openWindowCount(), 0);
    }
    AppConfig::load().setValue("UI.confirmClose", "0");
}

// Sends real key presses through the display. Each press raises the frame and focuses the second
// view first, so the keystroke reaches it. waitUntil is used because the results arrive as events.
TEST_F(AppShellTest, KeyboardClosesOneViewOrTheProgramButCutDoesNot) {
    AppMDIChild* first = frame->newTableView();
    AppMDIChild* second = frame->newTableView();
    ASSERT_TRUE(guitest::waitUntil("the second view to become active",
                                   [&] { return frame->GetActiveChild() == second; }));
    wxUIActionSimulator sim;
    auto press = [&](int key) {
        frame->Raise();
        second->SetFocus();
        guitest::pumpEvents();
        sim.Char(key, wxMOD_CONTROL);
        guitest::pumpEvents();
    };
    // Ctrl+X is Cut: the program stays with both views.
    press('x');
    guitest::processPendingDeletes();
    ASSERT_EQ(theMainFrame(), frame);
    EXPECT_EQ(viewRegistrySize(), 2);
    // Ctrl+W closes the active view only.
    press('w');
    EXPECT_TRUE(guitest::waitUntil("the active view to close",
                                   [&] { return !viewRegistryContains(second); }));
    guitest::processPendingDeletes();
    EXPECT_TRUE(viewRegistryContains(first));
    EXPECT_EQ(theMainFrame(), frame);
    // Ctrl+Q quits (confirmation is off in this fixture).
    frame->Raise();
    frame->SetFocus();
    guitest::pumpEvents();
    sim.Char('q', wxMOD_CONTROL);
    EXPECT_TRUE(guitest::waitUntil("the program to quit", [] {
        guitest::processPendingDeletes();
        return theMainFrame() == nullptr;
    }));
}

// Every table view gets its own close button, and the view title shows on its tab.
TEST_F(AppShellTest, EachTabHasACloseButton) {
    AppMDIChild* first = frame->newTableView();
    AppMDIChild* second = frame->newTableView();
    for (AppMDIChild* view : {first, second})
        EXPECT_TRUE(view->hasTabCloseButton());
    // Titles still reach the tab.
    second->SetTitle("quotes \u2013 Table 2");
    EXPECT_EQ(second->GetTitle(), "quotes \u2013 Table 2");
    EXPECT_EQ(tabTitle(second), "quotes \u2013 Table 2");
    // The button closes its own view only.
    ASSERT_TRUE(clickTabCloseButton(first));
    EXPECT_TRUE(guitest::waitUntil("the view to close", [&] {
        guitest::processPendingDeletes();
        return !viewRegistryContains(first);
    }));
    EXPECT_TRUE(viewRegistryContains(second));
    EXPECT_EQ(theMainFrame(), frame);
}

TEST_F(AppShellTest, ViewsOfEachKindAreNumberedOnTheirOwn) {
    appViews().makeGraphicalView = [](AppMainFrame* f) -> AppMDIChild* {
        return new AppMDIChild(f, wxDefaultPosition, wxDefaultSize, AppViewKind::Graphical);
    };
    appViews().makeTableView = [](AppMainFrame* f) -> AppMDIChild* {
        return new AppMDIChild(f, wxDefaultPosition, wxDefaultSize, AppViewKind::Table);
    };
    AppMDIChild* g1 = frame->newGraphicalView();
    AppMDIChild* t1 = frame->newTableView();
    AppMDIChild* g2 = frame->newGraphicalView();
    AppMDIChild* t2 = frame->newTableView();
    EXPECT_EQ(g1->viewNumber(), 1);
    EXPECT_EQ(t1->viewNumber(), 1);
    EXPECT_EQ(g2->viewNumber(), 2);
    EXPECT_EQ(t2->viewNumber(), 2);
    closeAndDelete(t1);
    // Closing table 1 frees 1 for tables only, so the next graphical view still takes 3.
    EXPECT_EQ(frame->newTableView()->viewNumber(), 1); // the free number of its own kind
    EXPECT_EQ(frame->newGraphicalView()->viewNumber(), 3);

    // Tab titles: {table, kind name, number, title}.
    const struct {
        const char* table;
        const char* name;
        int number;
        const char* title;
    } titles[] = {
        {"", "View", 1, "View 1"},
        {"quotes", "View", 1, "quotes \u2013 View 1"},
        {"quotes", "Table", 2, "quotes \u2013 Table 2"},
        {"empty_t", "Table", 1, "empty_t \u2013 Table 1"},
    };
    for (const auto& t : titles)
        EXPECT_EQ(AppMDIChild::viewTitle(t.table, t.name, t.number).utf8_string(), t.title);
}

// Hover text in the status bar is cleared when another view becomes active, while an ordinary
// status message survives the switch.
TEST_F(AppShellTest, HoverTextGoesWhenAnotherViewIsActivated) {
    AppMDIChild* first = frame->newTableView();
    AppMDIChild* second = frame->newTableView();
    ASSERT_TRUE(guitest::waitUntil("the second view to become active",
                                   [&] { return frame->GetActiveChild() == second; }));
    wxStatusBar* status = frame->GetStatusBar();
    hoverLog("Row: %d, column: %s, value: %s", 3, "name", "n3");
    EXPECT_EQ(status->GetStatusText(0), "Row: 3, column: name, value: n3");
    first->Activate();
    EXPECT_TRUE(guitest::waitUntil("the hover text to go",
                                   [&] { return status->GetStatusText(0).empty(); }));
    // Other messages stay when the views change.
    statusLog("File loaded ok: 1 table, 3 entries");
    second->Activate();
    ASSERT_TRUE(guitest::waitUntil("the second view to become active again",
                                   [&] { return frame->GetActiveChild() == second; }));
    EXPECT_EQ(status->GetStatusText(0), "File loaded ok: 1 table, 3 entries");
}

// The Show command calls the refresh hook once, shows the database view and brings it in front of
// the active table view. The settings command then shows the settings window.
TEST_F(AppShellTest, ShowDatabaseViewRefreshesThenShows) {
    AppMDIChild* table = frame->newTableView();
    ASSERT_TRUE(guitest::waitUntil("the table view to become the active child",
                                   [&] { return frame->GetActiveChild() == table; }));
    command(ID_SHOW_DATABASE_VIEW);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(frame->databaseViewWindow()->IsShown());
    // Brought to the front.
    EXPECT_TRUE(guitest::waitUntil("the database view to become the active child", [&] {
        return frame->GetActiveChild() == frame->databaseViewWindow();
    }));
    command(ID_VISUALIZATION_SETTINGS);
    EXPECT_TRUE(frame->visualizationTableWindow()->IsShown());
}

TEST_F(AppShellTest, CommandsWithoutAFeatureAreDisabled) {
    wxToolBar* tools = frame->GetToolBar();
    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(menus, nullptr);
    // Asks every window and the menus for update-UI events, which is where enabled states are set.
    auto update = [&] {
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        frame->DoMenuUpdates();
    };
    update();
    for (int id : {ID_SAVE_DATA, ID_COPY, ID_CUT, ID_PASTE, ID_PRINT})
        EXPECT_FALSE(tools->GetToolEnabled(id)) << id;
    for (int id : {ID_OPEN_FILE, ID_SHOW_DATABASE_VIEW, ID_NEW_GRAPHICAL_VIEW, ID_NEW_TABLE_VIEW,
                   ID_APP_ABOUT})
        EXPECT_TRUE(tools->GetToolEnabled(id)) << id;
    for (int id : {ID_OPEN_FILE, ID_NEW_GRAPHICAL_VIEW, ID_NEW_TABLE_VIEW, ID_SHOW_DATABASE_VIEW,
                   ID_VISUALIZATION_SETTINGS, ID_CLOSE_ALL, ID_APP_EXIT, ID_APP_ABOUT})
        EXPECT_TRUE(menus->IsEnabled(id)) << id;

    // A subsystem that is not there: its menu item and tool go grey, and the
    // command (through an accelerator, say) does nothing.
    appViews().makeGraphicalView = nullptr;
    appViews().makeTableView = nullptr;
    update();
    for (int id : {ID_NEW_GRAPHICAL_VIEW, ID_NEW_TABLE_VIEW}) {
        EXPECT_FALSE(tools->GetToolEnabled(id)) << id;
        EXPECT_FALSE(menus->IsEnabled(id)) << id;
        command(id);
    }
    EXPECT_TRUE(viewRegistryIsEmpty());
    EXPECT_EQ(openWindowCount(), 1); // the database view stand-in only
}

// The About text goes through the overridden message box, so it shows up in asked.
TEST_F(AppShellTest, AboutBoxShowsTheVersion) {
    command(ID_APP_ABOUT);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].message.find("Table Data Visualization Application"), std::string::npos);
    EXPECT_NE(asked[0].message.find("Brandolin " BRANDOLIN_VERSION), std::string::npos)
        << asked[0].message;
}

// The chooser override returns the path in chosen, and an empty string stands for Cancel. Loading
// runs in the background, so each open waits for all background work to finish before checking the
// status line. The counts add up over all tables: three.db has 3 tables and 1 + 2 + 3 = 6 entries.
TEST_F(AppShellTest, OpenCommandReportsTablesAndEntries) {
    const std::string one = makeDatabase(files, "one.db", {{"quotes", 100}});
    const std::string three = makeDatabase(files, "three.db", {{"a", 1}, {"b", 2}, {"c", 3}});
    std::string chosen;
    AppFileChooserOverride chooser(
        [&](wxWindow*, const wxString& caption, const wxString& wildcard) {
            EXPECT_EQ(caption, "Load file");
            EXPECT_EQ(wildcard, "Database files|*.db|SQL files|*.sql|CSV and TSV "
                                "files|*.csv;*.tsv;*.tab;*.CSV;*.TSV;*.TAB|All files|*.*");
            return wxString(chosen);
        });

    chosen = one;
    command(ID_OPEN_FILE);
    // The file loads on a worker thread; its end arrives as an event.
    ASSERT_TRUE(BackgroundWork::waitForAll(10));
    EXPECT_EQ(lastStatusMessage(), "File loaded ok: 1 table, 100 entries");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "File loaded ok: 1 table, 100 entries");
    // The first load refreshes the hidden database view (1), the Show command refreshes it again
    // (2), and the second load a third time (3).
    EXPECT_EQ(refreshes, 1); // refreshed although hidden, so it is right when shown

    command(ID_SHOW_DATABASE_VIEW);
    EXPECT_EQ(refreshes, 2);
    chosen = three;
    command(ID_OPEN_FILE);
    ASSERT_TRUE(BackgroundWork::waitForAll(10));
    EXPECT_EQ(lastStatusMessage(), "File loaded ok: 3 tables, 6 entries");
    EXPECT_EQ(refreshes, 3);

    // The same file again: the registered database, same counts, not reloaded.
    SqlDatabase* first = findDatabase(one);
    chosen = one;
    command(ID_OPEN_FILE);
    ASSERT_TRUE(BackgroundWork::waitForAll(10));
    guitest::pumpEvents();
    EXPECT_EQ(lastStatusMessage(), "File loaded ok: 1 table, 100 entries");
    EXPECT_EQ(findDatabase(one), first);

    // Cancel does nothing.
    statusLog("before");
    chosen.clear();
    command(ID_OPEN_FILE);
    EXPECT_EQ(lastStatusMessage(), "before");
    EXPECT_TRUE(asked.empty());
}

TEST_F(AppShellTest, FailedLoadIsReportedNotCountedAsLoaded) {
    const std::string missing = testing::TempDir() + "no_such_file.db";
    EXPECT_FALSE(frame->openFile(missing));
    // rfind at position 0 checks that the status message begins with "Could not load <path>".
    EXPECT_EQ(lastStatusMessage().rfind("Could not load " + missing, 0), 0u) << lastStatusMessage();
    // A failed load also raises one error box naming the file, and the file is not registered.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].message.find(missing), std::string::npos);
    EXPECT_TRUE(asked[0].style & wxICON_ERROR);
    EXPECT_EQ(findDatabase(missing), nullptr);
}

// The bar has three fields, and the added controls are placed in the third. Two controls 20 wide
// give controlsWidth 40 and a fixed third field of 56, while the first two fields stretch (-1).
TEST_F(AppShellTest, StatusBarControlsSitInTheThirdField) {
    AppMDIChild* view = frame->newTableView();
    auto* bar = new AppMDIStatusBar(view);
    auto* a = new wxWindow(bar, wxID_ANY, wxDefaultPosition, wxSize(20, 20));
    auto* b = new wxWindow(bar, wxID_ANY, wxDefaultPosition, wxSize(20, 20));
    bar->addControl(a);
    bar->addControl(b);
    bar->updateWidths();
    // Below the view's content, as the views lay their bars out.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxWindow(view, wxID_ANY), 1, wxEXPAND);
    sizer->Add(bar, 0, wxEXPAND);
    view->SetSizer(sizer);
    // The controls follow the third field once the bar has its new size.
    auto laidOut = [&](const wxSize& size) {
        view->SetSize(size);
        return guitest::waitUntil("the status bar controls to follow its size", [&] {
            wxRect field;
            return bar->GetFieldRect(2, field) && a->GetPosition().x == field.x &&
                   bar->GetSize().x > 0 && bar->GetSize().x <= size.x;
        });
    };
    ASSERT_TRUE(laidOut(wxSize(400, 300)));

    EXPECT_EQ(bar->GetFieldsCount(), 3);
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    EXPECT_EQ(bar->GetStatusWidth(1), -1);
    EXPECT_EQ(bar->GetStatusWidth(2), 56);
    EXPECT_EQ(bar->controlsWidth(), 40);

    auto expectInThirdField = [&] {
        wxRect field;
        ASSERT_TRUE(bar->GetFieldRect(2, field));
        EXPECT_EQ(a->GetSize(), wxSize(20, 16));
        // Controls are 16 high and centred in the field; a field 22 high puts them at field.y + 3.
        // Each control starts where the one before it ends, so b is at field.x + 20.
        EXPECT_EQ(a->GetPosition(), wxPoint(field.x, field.y + (field.height - 16) / 2));
        EXPECT_EQ(b->GetPosition(), wxPoint(field.x + 20, field.y + (field.height - 16) / 2));
    };
    expectInThirdField();
    const int narrowField = bar->GetSize().x;
    ASSERT_TRUE(laidOut(wxSize(640, 420)));
    EXPECT_GT(bar->GetSize().x, narrowField);
    expectInThirdField();

    // enableControls switches every added control.
    bar->enableControls(false);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(b->IsEnabled());
    bar->enableControls(true);
    EXPECT_TRUE(b->IsEnabled());
}

// Saves the frame as a PNG, which must match the frame's screen size. It then counts dark pixels,
// with red, green and blue summing below 300, in the left half of the status bar. Written text
// must add more than 50 of them to what a blank line gives.
TEST_F(AppShellTest, ScreenshotCapturesTheFrame) {
    frame->SetSize(500, 400);
    // The process id keeps the file name apart from other runs at the same time. The file is
    // removed after each capture.
    const std::string file =
        testing::TempDir() + "app_shell_shot_" + std::to_string(getpid()) + ".png";
    // Dark pixels in the bottom rows, where the status line is.
    auto statusLineInk = [&] {
        std::string error;
        EXPECT_TRUE(saveWindowScreenshot(frame, file, &error)) << error;
        wxImage image;
        EXPECT_TRUE(image.LoadFile(file, wxBITMAP_TYPE_PNG));
        EXPECT_EQ(image.GetSize(), frame->GetScreenRect().GetSize());
        int ink = 0;
        const wxRect line = frame->GetStatusBar()->GetRect();
        // The status bar's offset inside the frame, in screen coordinates, is its position within
        // the captured image.
        const wxPoint origin =
            frame->GetStatusBar()->GetScreenPosition() - frame->GetScreenPosition();
        for (int y = origin.y; y < origin.y + line.height && y < image.GetHeight(); ++y)
            for (int x = origin.x; x < origin.x + line.width / 2 && x < image.GetWidth(); ++x)
                ink += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100;
        std::remove(file.c_str());
        return ink;
    };
    statusLog(" ");
    const int blank = statusLineInk();
    statusLog("screenshot status text, long enough to show");
    const int written = statusLineInk();
    EXPECT_GT(written, blank + 50) << "the status text is not in the picture";
}

} // namespace

// A seam replaced for a scope (a hook of the views, the message box) comes
// back when the scope ends, also when a failed assertion leaves it early.
TEST(SeamOverride, TheValueBeforeComesBackEvenAfterAFailedAssertion) {
    // The outer overrides set known values. Inside the block, inner overrides replace them, and
    // the failed ASSERT leaves the block early. Their destructors must still put back the outer
    // hook and the box answering wxYES, as the last two checks show.
    ScopedOverride<AppViews> wiring(appViews(), AppViews());
    appViews().refreshDatabaseView = [](DatabaseUI*) {};
    AppMessageBoxOverride yes(
        [](const wxString&, const wxString&, long, wxWindow*) { return static_cast<int>(wxYES); });
    EXPECT_FATAL_FAILURE(
        {
            ScopedOverride noRefresh(appViews().refreshDatabaseView, nullptr);
            AppMessageBoxOverride no([](const wxString&, const wxString&, long, wxWindow*) {
                return static_cast<int>(wxNO);
            });
            ASSERT_EQ(appMessageBox("?", "test", wxYES_NO, nullptr), wxYES) << "left early";
        },
        "left early");
    EXPECT_TRUE(appViews().refreshDatabaseView);
    EXPECT_EQ(appMessageBox("?", "test", wxYES_NO, nullptr), wxYES);
}
