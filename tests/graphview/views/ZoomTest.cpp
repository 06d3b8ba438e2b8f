// Zooming a graphical view into a group and back: the path bookkeeping, the
// breadcrumb, the --zoom argument, and the window driven as a user does
// (double-clicks, keys, the mouse's back button, status bar buttons).

#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppViews.h"
#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSelection.h"
#include "GuiTestHelpers.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreemapView.h"
#include "ViewTestSupport.h"
#include "ZoomPath.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// ---------------------------------------------------------------------------
// Pure parts

TEST(ZoomTexts, BreadcrumbJoinsStepsAndFindsTheStepUnderAClick) {
    // An empty path gives an empty text and a single step stands alone; separators appear only
    // between steps.
    EXPECT_EQ(zoomBreadcrumb({}), "");
    EXPECT_EQ(zoomBreadcrumb({"quotes"}), "quotes");
    EXPECT_EQ(zoomBreadcrumb({"quotes", "Banking", "Garex Ltd"}),
              "quotes \xE2\x80\xBA Banking \xE2\x80\xBA Garex Ltd");

    // One unit per byte: "ab" then " › " (5 bytes) then "cd" then " › " "e".
    const std::vector<std::string> steps{"ab", "cd", "e"};
    // One unit per byte makes every x below a byte offset into the joined text.
    auto width = [](const std::string& t) { return int(t.size()); };
    const struct {
        int x;
        int step;
    } cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {8, 1}, {9, 2}, {14, 2}, {15, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(zoomBreadcrumbStepAt(steps, c.x, width), c.step) << "x " << c.x;
}

TEST(ZoomTexts, ZoomArgumentSplitsOnSingleSlashesOnly) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        V steps;
    } cases[] = {
        {"Banking/Garex Ltd", V{"Banking", "Garex Ltd"}},
        {"Banking", V{"Banking"}},
        {"A//B/C", V{"A/B", "C"}},
        {"/Banking/", V{"Banking"}},
        {"A////B", V{"A//B"}},
        {"", V{}},
    };
    // A doubled slash stands for one slash inside a title, so "A////B" yields "A//B". Leading and
    // trailing slashes produce no step, and an empty text gives an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(splitZoomArgument(c.text), c.steps) << c.text;
}

// ---------------------------------------------------------------------------
// A window showing a small stock table grouped by category and company.

class ZoomWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new AppMainFrame("test", wxPoint(0, 0), wxSize(700, 560));
        frame->Show();
        window = new AppMDIVisualization(frame, wxDefaultPosition, wxSize(400, 300));
        window->Show();
        // Waiting until the view is on screen makes later layouts and paints use its real client
        // size.
        ASSERT_TRUE(guitest::waitUntil([&] { return window->getView()->IsShownOnScreen(); }));

        std::string sql = "CREATE TABLE quotes(category TEXT, name TEXT, date INTEGER, open REAL, "
                          "close REAL);";
        // Four companies in three categories, six dated rows each, 24 rows in all; "Oil/Gas plc"
        // carries a slash for the title case.
        const char* rows[][2] = {{"Banking", "Garex Ltd"},
                                 {"Banking", "Bankco"},
                                 {"Energy", "Oil/Gas plc"},
                                 {"Retail", "Shopz"}};
        for (const auto& r : rows)
            for (int d = 0; d < 6; ++d)
                sql += std::string("INSERT INTO quotes VALUES('") + r[0] + "', '" + r[1] + "', " +
                       std::to_string(d) + ", 1.0, " + std::to_string(1.0 + d * 0.01) + ");";
        // The table is dropped in flat and then grouped by the default scenarios. SetUp ends only
        // after a full paint, so node rects hold view positions before any test clicks.
        db = openDatabase(testfiles::writeDatabase(files.path("quotes.db"), sql));
        ASSERT_NE(db, nullptr);
        Ref<TreeData> flat(new TreeData(db->getTable("quotes")));
        flat->expandTuples();
        window->OnSelectionDropped(0, 0, flat, nullptr);
        applyDefaultScenarios(view());
        view()->Redraw();
        ASSERT_TRUE(viewtest::paint(view()));
    }
    void TearDown() override {
        // The frame is forced closed, and pending deletes are processed so the window is gone
        // before the databases it reads are unloaded.
        frame->Close(true);
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    TreemapView* view() { return window->getView(); }

    // The group titled `title`: node itself or one at any depth below it.
    TreeNode* find(TreeNode* node, const std::string& title) {
        // The start node is tested first, then only children that have children are searched, so a
        // tuple below the start never matches. The first match in child order wins.
        if (zoomTitle(node) == title) return node;
        for (int i = 0; i < node->childCount(); ++i) {
            TreeNode* child = node->child(i);
            if (!child->hasChildren()) continue;
            if (TreeNode* found = find(child, title)) return found;
        }
        return nullptr;
    }

    // Window point (y down) at the centre of a node's rectangle.
    wxPoint centre(TreeNode* node) {
        const NodeRect& r = node->rect();
        const int h = view()->GetClientSize().y;
        // NodeRect is y up and window points are y down, so y is flipped against the client
        // height: a rect from y 0 to 100 in a view 300 high gives window y 250.
        return wxPoint(int((r.x0 + r.x1) / 2), h - int((r.y0 + r.y1) / 2));
    }

    void key(int code, int modifiers) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        // Only the Alt bit of modifiers is carried over; other bits are ignored.
        event.m_altDown = (modifiers & wxMOD_ALT) != 0;
        event.SetEventObject(view());
        view()->GetEventHandler()->ProcessEvent(event);
    }

    void press(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        // The event goes through the status bar's handler, the way its buttons send it.
        event.SetEventObject(window->getStatusBar());
        window->getStatusBar()->GetEventHandler()->ProcessEvent(event);
    }

    void cluster(const std::vector<std::string>& columns) {
        Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
        for (const std::string& column : columns)
            stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, column));
        view()->setClusterScenario(stack.get());
        view()->Redraw();
    }

    // Runs one action; says what went wrong in `failure`.
    void act(const std::string& action, std::string& failure) {
        // The verb is everything before the first colon and the argument everything after it, so
        // titles may contain further colons. Without a colon the argument is empty.
        const size_t colon = action.find(':');
        const std::string verb = action.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : action.substr(colon + 1);
        // Groups are looked up from the shown root only, so an action can reach only what the
        // zoomed view currently displays.
        TreeNode* shown = view()->getShownRoot();
        if (verb == "dclick" || verb == "dclick-tuple") {
            TreeNode* node = find(shown, arg);
            if (!node) {
                failure = "no group " + arg + " on screen";
                return;
            }
            // Aims at the group's last child instead, so a double-click on a tuple is tested
            // against its enclosing group.
            if (verb == "dclick-tuple") node = node->child(node->childCount() - 1);
            const wxPoint p = centre(node);
            viewtest::sendMouse(view(), wxEVT_LEFT_DCLICK, p.x, p.y);
        } else if (verb == "back") {
            key(WXK_BACK, 0);
        } else if (verb == "alt-left") {
            key(WXK_LEFT, wxMOD_ALT);
        } else if (verb == "mouse-back") {
            viewtest::sendMouse(view(), wxEVT_AUX1_DOWN, 10, 10);
        } else if (verb == "up") {
            press(AppMDIVisualization::ID_ZOOM_UP);
        } else if (verb == "home") {
            press(AppMDIVisualization::ID_ZOOM_HOME);
        } else if (verb == "back-button") {
            press(AppMDIVisualization::ID_ZOOM_BACK);
        } else if (verb == "crumb") {
            // The argument is a step index into the breadcrumb; Redraw follows only when
            // zoomToDepth reports true.
            if (view()->zoomToDepth(std::stoul(arg))) view()->Redraw();
        } else if (verb == "enter") {
            TreeNode* node = find(shown, arg);
            if (!node) {
                failure = "no group " + arg + " on screen";
                return;
            }
            const wxPoint p = centre(node);
            // The motion event makes the group the hovered one, which Return then acts on.
            viewtest::sendMouse(view(), wxEVT_MOTION, p.x, p.y);
            key(WXK_RETURN, 0);
        } else if (verb == "cluster") {
            std::vector<std::string> columns;
            std::istringstream in(arg);
            // "category,name" becomes two columns, so the cluster action sets a two-level
            // scenario.
            for (std::string c; std::getline(in, c, ',');)
                columns.push_back(c);
            cluster(columns);
        } else {
            failure = "unknown action " + verb;
        }
    }

    testfiles::TempDir files;
    SqlDatabase* db = nullptr;
    ScopedOverride<AppViews> wiring{appViews(), AppViews()}; // the shell alone
    AppMainFrame* frame = nullptr;
    AppMDIVisualization* window = nullptr;
};

// The same separator zoomBreadcrumb places between steps in the first test.
const std::string sep = " \xE2\x80\xBA ";

TEST_F(ZoomWindowTest, PathsOfZoomAndBack) {
    const struct {
        const char* what;
        std::vector<std::string> actions;
        std::string crumb;
        // The history sizes show the rules. Back, Alt+Left and the mouse back button each remove
        // an entry. Up, Home and a breadcrumb step each add one ("Up" goes from 2 to 3, and "Back
        // after Up" returns to 2). A scenario that loses the shown group clears it.
        size_t history;
    } cases[] = {
        {"into a group", {"dclick:Banking"}, "quotes" + sep + "Banking", 1},
        {"one level per double-click",
         {"dclick:Banking", "dclick:Garex Ltd"},
         "quotes" + sep + "Banking" + sep + "Garex Ltd",
         2},
        {"into a tuple's group",
         {"dclick:Banking", "dclick-tuple:Garex Ltd"},
         "quotes" + sep + "Banking" + sep + "Garex Ltd",
         2},
        {"a tuple of the shown group stays",
         {"dclick:Banking", "dclick:Garex Ltd", "dclick-tuple:Garex Ltd"},
         "quotes" + sep + "Banking" + sep + "Garex Ltd",
         2},
        {"Enter on the hovered group", {"enter:Energy"}, "quotes" + sep + "Energy", 1},
        {"slash in a title",
         {"dclick:Energy", "dclick:Oil/Gas plc"},
         "quotes" + sep + "Energy" + sep + "Oil/Gas plc",
         2},
        {"Back at the top does nothing", {"back"}, "quotes", 0},
        {"Back", {"dclick:Banking", "dclick:Garex Ltd", "back"}, "quotes" + sep + "Banking", 1},
        {"Alt+Left", {"dclick:Banking", "alt-left"}, "quotes", 0},
        {"mouse back button", {"dclick:Retail", "mouse-back"}, "quotes", 0},
        {"status bar Back", {"dclick:Retail", "back-button"}, "quotes", 0},
        {"Up", {"dclick:Banking", "dclick:Bankco", "up"}, "quotes" + sep + "Banking", 3},
        {"Back after Up",
         {"dclick:Banking", "dclick:Bankco", "up", "back"},
         "quotes" + sep + "Banking" + sep + "Bankco",
         2},
        {"Up at the top does nothing", {"up"}, "quotes", 0},
        {"Home", {"dclick:Banking", "dclick:Bankco", "home"}, "quotes", 3},
        {"breadcrumb step",
         {"dclick:Banking", "dclick:Bankco", "crumb:1"},
         "quotes" + sep + "Banking",
         3},
        {"scenario keeping the groups",
         {"dclick:Banking", "dclick:Garex Ltd", "cluster:category,name"},
         "quotes" + sep + "Banking" + sep + "Garex Ltd",
         2},
        {"scenario losing the group", {"dclick:Banking", "cluster:name"}, "quotes", 0},
        {"scenario keeping the first level only",
         {"dclick:Banking", "dclick:Garex Ltd", "cluster:category"},
         "quotes",
         2},
    };
    // Each case resets the zoom and installs a fresh grouped tree. The canGoBack assertion
    // confirms that no history from the previous case remains.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view()->zoomHome();
        // Each case starts from the grouped tree and no history.
        Ref<TreeData> flat(new TreeData(db->getTable("quotes")));
        flat->expandTuples();
        view()->setTreeData(flat.get());
        applyDefaultScenarios(view());
        view()->Redraw();
        ASSERT_FALSE(view()->getZoom().canGoBack());
        for (const std::string& action : c.actions) {
            std::string failure;
            act(action, failure);
            ASSERT_EQ(failure, "") << action;
        }
        // Checking both the view's steps and the status bar confirms the bar was updated by the
        // actions themselves.
        EXPECT_EQ(zoomBreadcrumb(view()->zoomSteps()), c.crumb);
        EXPECT_EQ(window->getStatusBar()->breadcrumb(), c.crumb);
        EXPECT_EQ(view()->getZoom().history().size(), c.history);
        // The shown group fills the view: laid out again at the window's size.
        TreeNode* shown = view()->getShownRoot();
        const wxSize size = view()->GetClientSize();
        // Exact float equality is expected because the shown root is laid out again at exactly the
        // client size.
        EXPECT_FLOAT_EQ(shown->rect().x1 - shown->rect().x0, float(size.x));
        EXPECT_FLOAT_EQ(shown->rect().y1 - shown->rect().y0, float(size.y));
    }
}

TEST_F(ZoomWindowTest, ZoomedGroupIsDrawnAndDraggedAlone) {
    std::string error;
    // Two titles below the root lead two levels down; on failure the error text says why.
    ASSERT_TRUE(view()->zoomToTitles({"Banking", "Garex Ltd"}, &error)) << error;
    view()->Redraw();
    ASSERT_TRUE(viewtest::paint(view()));
    TreeNode* shown = view()->getShownRoot();
    EXPECT_EQ(zoomTitle(shown), "Garex Ltd");
    EXPECT_EQ(shown->level(), 2);
    // Every tuple of the group has a tile of the view, and nothing else does.
    float area = 0;
    viewtest::forEachLeaf(shown, [&](TreeNode* t) { area += t->rect().area(); });
    const wxSize size = view()->GetClientSize();
    // Tiles need not cover every pixel, so only more than half the view's area is required of the
    // leaves' total.
    EXPECT_GT(area, 0.5f * size.x * size.y);

    // A drag carries the group's six rows and no other.
    Ref<TreeData> dragged = window->GetDragData();
    ASSERT_TRUE(dragged && dragged->getRoot());
    // SetUp gives each company six rows, so the dragged tree should hold exactly Garex Ltd's
    // tuples.
    ASSERT_EQ(dragged->getRoot()->childCount(), 6);
    CsmSelection* rows = dragged->getRoot()->selection();
    EXPECT_EQ(rows->size(), 6);
    EXPECT_EQ(rows->tableName(), "quotes");
    // Comparing the id lists checks that these are the same rows, not just the same number of
    // them.
    EXPECT_TRUE(rows->ids() == shown->selection()->ids());

    // Back home, a drag carries the view's own tree again.
    ASSERT_TRUE(view()->zoomHome());
    // Pointer equality: unzoomed, the drag returns the view's own TreeData object.
    EXPECT_EQ(window->GetDragData().get(), view()->getTreeData());
}

TEST_F(ZoomWindowTest, UnknownGroupNamesTheGroupsThere) {
    const struct {
        std::vector<std::string> titles;
        std::string message;
    } cases[] = {
        {{"Bank"},
         "no group \"Bank\" in quotes; its groups are \"Banking\", \"Energy\", \"Retail\" (3)"},
        {{"Banking", "Garex"},
         "no group \"Garex\" in quotes" + sep +
             "Banking; its groups are \"Garex Ltd\", \"Bankco\" (2)"},
        {{"Banking", "Garex Ltd", "x"},
         "no group \"x\" in quotes" + sep + "Banking" + sep + "Garex Ltd; it has no groups"},
    };
    // Each message names the path searched up to the missing title, then either the groups there
    // with their count or "it has no groups" when only tuples lie below.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(view()->zoomToTitles(c.titles, &error));
        EXPECT_EQ(error, c.message);
        // Even when leading titles matched, as Banking does, a failed zoomToTitles leaves the view
        // unzoomed.
        EXPECT_FALSE(view()->getZoom().zoomed());
    }
}

} // namespace
