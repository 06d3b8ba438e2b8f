// The catalogue on a real view under the virtual X server: every complete
// scenario draws its own picture of a small quotes table; the chooser's
// selections and applying; the market map's quick settings.

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmSelection.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "PredefinedScenarios.h"
#include "QS_TreeMap01.h"
#include "QuickSettingsScenario01.h"
#include "RenderScenario6.h"
#include "RendererMap.h"
#include "RowCache.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"
#include "ScenariosUI.h"
#include "ScopedOverride.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TestFiles.h"
#include "TitleRenderer.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"
#include "TwoValCompareRenderer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <set>
#include <string>

namespace {

/// 2 categories x 3 companies x 20 days (January to June 2005) x 2 times.
std::string quotesSql() {
    // Traced: 2 x 3 x 20 x 2 = 240 rows. Dates read "05-month-day": the month is 1 + d * 6 / 20,
    // which runs 1 to 6 over d = 0..19, and the day is 1 + d % 27, which runs 1 to 20. Open lies
    // between 1.30 and 1.42 in steps of 0.01. Close moves it by (((n + d + t) % 5) - 2) * 0.4 %,
    // from -0.8 % to +0.8 %.
    std::string sql = "CREATE TABLE quotes (category TEXT, name TEXT, date TEXT, time TEXT,"
                      " open REAL, close REAL);\n";
    const char* categories[] = {"Banking", "Energy"};
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 3; ++n)
            for (int d = 0; d < 20; ++d)
                for (int t = 0; t < 2; ++t) {
                    const double open = 1.3 + 0.01 * ((c * 7 + n * 5 + d * 3 + t) % 13);
                    const double close = open * (1 + 0.004 * (((n + d + t) % 5) - 2));
                    // Text fields are quoted in the SQL; numbers are written with std::to_string,
                    // which gives six decimals.
                    sql += "INSERT INTO quotes VALUES ('" + std::string(categories[c]) +
                           "', 'Company " + std::to_string(c * 3 + n) + "', '05-" +
                           std::to_string(1 + d * 6 / 20) + "-" + std::to_string(1 + d % 27) +
                           "', '" + (t ? "14:00" : "10:00") + "', " + std::to_string(open) + ", " +
                           std::to_string(close) + ");\n";
                }
    return sql;
}

class ScenarioView : public testing::Test {
protected:
    // It is filled in SetUp by createPredefinedScenarios, so every test sees the same scenarios in
    // the same order. The tests rely on their indices and names.
    ScenarioCatalogue catalogue; // the test's own built-in scenarios

    void SetUp() override {
        createPredefinedScenarios(catalogue);
        // The quotes database is written into the test's own temporary folder before it is opened.
        const std::string file = testfiles::writeDatabase(tmp.path("quotes.db"), quotesSql());
        std::string error;
        db = openDatabase(file, &error);
        ASSERT_TRUE(db) << error;
        frame =
            new wxFrame(nullptr, wxID_ANY, "scenario view test", wxPoint(0, 0), wxSize(420, 340));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        frame->Show();
        ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));
        // Every test starts from the table's flat tree with no scenario applied.
        dropTable();
    }

    // frame is still null when SetUp stopped before creating it. The frame, with the view inside
    // it, is destroyed and its deletion processed before the databases are unloaded.
    void TearDown() override {
        if (frame) frame->Destroy();
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    /// A fresh flat tree of the table, as a drop gives it.
    void dropTable() {
        Ref<TreeData> tree(new TreeData(db->getTable("quotes")));
        tree->expandTuples();
        view->setTreeData(tree.get());
    }

    // This returns true only after a paint newer than the one counted before and with a valid
    // cache. A timeout gives false, which the tests assert on.
    bool paint() {
        const int before = view->GetPaintCount();
        view->Redraw();
        view->Update();
        return guitest::waitUntil(
            [&] { return view->GetPaintCount() > before && view->IsCacheValid(); });
    }

    testfiles::TempDir tmp; // the test's own folder: runs side by side share nothing
    SqlDatabase* db = nullptr;
    wxFrame* frame = nullptr;
    TreemapView* view = nullptr;
};

} // namespace

// Each complete scenario is applied to a fresh flat tree, painted and read back. The number of
// distinct pictures must equal the number of scenarios.
TEST_F(ScenarioView, EveryCompleteScenarioDrawsItsOwnPicture) {
    std::set<std::vector<uint8_t>> pictures;
    for (const auto& scenario : catalogue.completes()) {
        SCOPED_TRACE(scenario->name);
        // A fresh tree for each scenario, so each picture is drawn from the tree that scenario
        // builds.
        dropTable();
        applyScenarioWithFeedback(*scenario, view);
        ASSERT_TRUE(waitForScenario(view));
        ASSERT_NE(view->getRendererMap(), nullptr);
        ASSERT_TRUE(paint());
        const glreadback::Picture pic = glreadback::cachedPicture(*view);
        ASSERT_FALSE(pic.empty());
        // Drawn: more than a handful of distinct colours.
        std::set<int> colours;
        // Every third pixel in both directions is sampled, with r, g and b packed into one int per
        // colour.
        for (int y = 0; y < pic.height; y += 3)
            for (int x = 0; x < pic.width; x += 3) {
                const auto p = pic.at(x, y);
                colours.insert(p.r << 16 | p.g << 8 | p.b);
            }
        EXPECT_GT(colours.size(), 3u);
        // The raw RGB bytes are the set's key, so two pictures count as one only if every byte
        // matches.
        pictures.insert(pic.rgb);
    }
    EXPECT_EQ(pictures.size(), catalogue.completes().size()) << "two scenarios drew the same";
}

// A large table is read once for the clustering and the renderers together:
// the market map's tree and colours need six columns, and every one of them
// comes from the same scan.
TEST_F(ScenarioView, MarketMapReadsALargeTableInOneScan) {
    // 5000 rows (i from 0 to 4999) spread over 3 sectors and 7 companies, with the quotes table's
    // six columns.
    const std::string file = testfiles::writeDatabase(
        tmp.path("large.db"),
        "CREATE TABLE quotes (category TEXT, name TEXT, date TEXT, time TEXT, open REAL,"
        " close REAL);\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999)"
        " INSERT INTO quotes SELECT 'Sector ' || (i % 3), 'Company ' || (i % 7),"
        " '05-' || (1 + i % 6) || '-' || (1 + i % 28), CASE WHEN i % 2 THEN '10:00' ELSE"
        " '14:00' END, 1.3 + (i % 11) * 0.01, 1.3 + (i % 13) * 0.01 FROM n;\n");
    std::string error;
    SqlDatabase* large = openDatabase(file, &error);
    ASSERT_TRUE(large) << error;
    Ref<TreeData> tree(new TreeData(large->getTable("quotes")));
    view->setTreeData(tree.get());
    const CompleteScenario* market = catalogue.findComplete("Market map scenario 1");
    ASSERT_NE(market, nullptr);

    std::vector<std::string> statements;
    // With SQLITE_TRACE_STMT, SQLite calls the callback as each statement starts, passing the
    // statement as the third argument. sqlite3_sql gives the text it was prepared from. The lambda
    // captures nothing, so it converts to the C function pointer the API takes.
    sqlite3_trace_v2(
        large->connection(), SQLITE_TRACE_STMT,
        [](unsigned, void* list, void* stmt, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
            static_cast<std::vector<std::string>*>(list)->push_back(sql ? sql : "");
            return 0;
        },
        &statements);
    applyScenarioWithFeedback(*market, view);
    ASSERT_TRUE(waitForScenario(view));
    // Tracing stops before the paint below, so only statements run while applying are counted.
    sqlite3_trace_v2(large->connection(), 0, nullptr, nullptr);
    // Besides size and kind probes, one statement reads rows, and it reads
    // all six columns.
    const char* columns[] = {"category", "name", "date", "time", "open", "close"};
    int scans = 0;
    for (const std::string& sql : statements) {
        // Statements with max(, count( or LIMIT 1 count as probes and are skipped. Every other
        // statement counts as a scan and must name all six columns in double quotes.
        if (sql.find("max(") != std::string::npos || sql.find("count(") != std::string::npos ||
            sql.find("LIMIT 1") != std::string::npos)
            continue;
        ++scans;
        for (const char* column : columns)
            EXPECT_NE(sql.find('"' + std::string(column) + '"'), std::string::npos)
                << column << " in " << sql;
    }
    EXPECT_EQ(scans, 1);
    // After that single scan, the row cache must hold all six columns.
    RowCache& cache = large->tableHandle("quotes")->cache();
    for (const char* column : columns)
        EXPECT_TRUE(cache.columnLoaded(cache.columnIndex(column))) << column;
    ASSERT_TRUE(paint());
    int inner = 0, leaves = 0;
    view->getTreeData()->countNodes(inner, leaves);
    // One leaf for each of the 5000 rows.
    EXPECT_EQ(leaves, 5000);
}

// With thousands of top-level categories every tile is a few pixels: their
// titles cannot be read there, and written anyway they covered the tiles
// drawn before them (a white triangle of titles over the market map).
TEST_F(ScenarioView, MarketMapOfThousandsOfCategoriesDrawsEveryTile) {
    // 3000 rows, each with a category of its own, so the market map has 3000 top-level tiles.
    const std::string file = testfiles::writeDatabase(
        testing::TempDir() + "scenario_view_categories.db",
        "CREATE TABLE quotes (category TEXT, name TEXT, date TEXT, time TEXT, open REAL,"
        " close REAL);\n"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)"
        " INSERT INTO quotes SELECT 'Category ' || i, 'Company ' || i,"
        " '05-' || (1 + i % 6) || '-' || (1 + i % 28), '10:00', 1.3, 1.3 + (i % 13 - 6) * 0.01"
        " FROM n;\n");
    std::string error;
    SqlDatabase* large = openDatabase(file, &error);
    ASSERT_TRUE(large) << error;
    Ref<TreeData> tree(new TreeData(large->getTable("quotes")));
    view->setTreeData(tree.get());
    const CompleteScenario* market = catalogue.findComplete("Market map scenario 1");
    ASSERT_NE(market, nullptr);
    applyScenarioWithFeedback(*market, view);
    ASSERT_TRUE(waitForScenario(view));
    ASSERT_TRUE(paint());
    const glreadback::Picture pic = glreadback::cachedPicture(*view);
    ASSERT_FALSE(pic.empty());
    // Nothing the market map draws is white: the white is what is not drawn,
    // or titles over the tiles.
    int white = 0;
    // A pixel is near-white when r, g and b are all above 240. Under 1 % of pixels may be so: for
    // a 400 x 300 picture, fewer than 1200.
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const auto p = pic.at(x, y);
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    EXPECT_LT(white, pic.width * pic.height / 100)
        << "white pixels of " << pic.width << " x " << pic.height;
    // The picture is kept only when this test has failed, so the drawing can be inspected.
    if (HasFailure()) glreadback::keepPicture(*view, "market_map_categories");
}

TEST_F(ScenarioView, ChooserSelectsTheCompleteScenariosParts) {
    auto* chooser = new ScenariosUI(frame, catalogue);
    // Without a view the complete button is off, and applying the selection must leave the view
    // untouched.
    chooser->setView(nullptr);
    EXPECT_FALSE(chooser->m_completeButton->IsEnabled());
    chooser->applySelection(ApplyAll); // no view: nothing happens
    EXPECT_EQ(view->getRendererMap(), nullptr);

    chooser->setView(view);
    EXPECT_TRUE(chooser->m_completeButton->IsEnabled());
    // The two stacks of one name are told apart by their occurrence.
    EXPECT_EQ(chooser->m_clusterList->GetString(2), "Cluster on category, then on companies");
    EXPECT_EQ(chooser->m_clusterList->GetString(4), "Cluster on category, then on companies (2)");
    EXPECT_EQ(chooser->m_quickList->GetString(0), "No settings");
    EXPECT_EQ(chooser->m_quickList->GetString(1), "Market map settings");
    EXPECT_EQ(chooser->m_quickList->GetString(2), "Market map settings (2)");
    // The quick settings list cannot be chosen by hand; it follows the complete scenario chosen.
    EXPECT_FALSE(chooser->m_quickList->IsEnabled());

    // Choosing entry 6 selects its cluster, render and layout. It also selects quick entry 1, the
    // first of the catalogue's quick settings, because entry 0 is "No settings".
    chooser->chooseComplete(6); // "Market map scenario 1"
    EXPECT_EQ(chooser->m_clusterList->GetStringSelection(),
              "Cluster on category / companies / date");
    EXPECT_EQ(chooser->m_renderList->GetStringSelection(),
              "Market treemap colored by day gains/losses");
    EXPECT_EQ(chooser->m_layoutList->GetStringSelection(), "Treemap,treemap,strip");
    EXPECT_EQ(chooser->m_quickList->GetSelection(), 1);

    // Another render scenario by hand: the combination is the user's own.
    chooser->m_renderList->SetSelection(2);
    wxCommandEvent pick(wxEVT_LISTBOX, ScenariosUI::ID_RENDER_LIST);
    pick.SetEventObject(chooser->m_renderList);
    pick.SetInt(2);
    chooser->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(chooser->m_completeList->GetSelection(), wxNOT_FOUND);
    chooser->applySelection(ApplyAll);
    ASSERT_TRUE(waitForScenario(view));
    // The cluster and quick settings are still the market map's, clusters()[3] and
    // quickSettings()[0]; only the render was changed by hand.
    EXPECT_EQ(view->getClusterScenario(), catalogue.clusters()[3].get());
    EXPECT_EQ(view->getQuickSettings(), catalogue.quickSettings()[0].get());
    EXPECT_EQ(view->getTreeData()->getRoot()->childCount(), 2) << "clustered by category";

    // "Classical open vs close graphing" has no quick settings.
    chooser->chooseComplete(0);
    // Entry 0 of the quick list is "No settings", and applying it clears the view's quick
    // settings.
    EXPECT_EQ(chooser->m_quickList->GetSelection(), 0);
    chooser->applySelection(ApplyAll);
    ASSERT_TRUE(waitForScenario(view));
    EXPECT_EQ(view->getQuickSettings(), nullptr);

    // A closed view is never touched, even when the chooser was not told,
    // nor is a new view that may have been given the closed one's address.
    auto* other = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    // The chooser is never told of the delete. getView must already be null, and applying must
    // neither bring the old view back nor reach next.
    chooser->setView(other);
    delete other;
    auto* next = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    EXPECT_EQ(chooser->getView(), nullptr);
    chooser->applySelection(ApplyAll);
    EXPECT_EQ(chooser->getView(), nullptr);
    EXPECT_EQ(next->getClusterScenario(), nullptr);
    next->Destroy();
    chooser->Destroy();
}

// Shown, the chooser is big enough for its lists and their scroll bars: the
// toolkit lays it out without a complaint (the test's main fails a test during
// which the toolkit prints a critical message).
TEST_F(ScenarioView, ChooserShowsEveryListWhole) {
    auto* chooser = new ScenariosUI(frame, catalogue);
    chooser->setView(view);
    chooser->Show();
    // Waiting for the dialog to settle means the rectangles measured are those of its final
    // layout.
    ASSERT_TRUE(guitest::waitUntilSettled(chooser));
    for (wxListBox* list : {chooser->m_completeList, chooser->m_clusterList, chooser->m_renderList,
                            chooser->m_layoutList, chooser->m_quickList}) {
        const wxRect r = list->GetRect();
        EXPECT_GE(r.height, 90);
        EXPECT_LE(r.GetBottom(), chooser->GetClientSize().y) << "cut off at the bottom";
        EXPECT_LE(r.GetRight(), chooser->GetClientSize().x) << "cut off at the right";
    }
    chooser->Destroy();
    guitest::processPendingDeletes();
}

TEST_F(ScenarioView, QuickSettingsTuneAndCancelRestores) {
    CompleteScenario* market = catalogue.findComplete("Market map scenario 1");
    ASSERT_TRUE(market);
    applyScenarioWithFeedback(*market, view);
    ASSERT_TRUE(waitForScenario(view));
    auto* quick = dynamic_cast<QuickSettingsScenario01*>(view->getQuickSettings());
    ASSERT_TRUE(quick);
    RenderScenario6* render = quick->render_scenario.get();
    TwoValCompareRenderer* compare = render->compare_renderer.get();
    ASSERT_EQ(render->date_min.kind(), AttrValue::Date);

    std::string upperText, fromText;
    int fromAtOpen = -1, toAtOpen = -1, lowerAtOpen = -1;
    // The runner takes the place of the modal loop. The lambda plays the user on the real dialog
    // and returns its result code, Cancel here, which showSettings returns.
    ScopedOverride runner(QuickSettingsScenario01::dialogRunner(), [&](QS_TreeMap01& d) {
        fromAtOpen = d.m_dateFromSlider->GetValue();
        toAtOpen = d.m_dateToSlider->GetValue();
        lowerAtOpen = d.m_lowerSlider->GetValue();
        // Slider 20 gives +2.00 %, and the opening lower position 5 stands for -0.5 %, so one step
        // is a tenth of a percent. The renderer follows at once, while the dialog is still open.
        d.moveSlider(d.m_upperSlider, 20);
        upperText = d.m_upperText->GetLabel().ToStdString();
        EXPECT_FLOAT_EQ(compare->getUpperPercent(), 2.0f);
        // Crossing the thresholds: lower 3 % below zero is -3, upper 2 %.
        d.moveSlider(d.m_lowerSlider, 30);
        // With the from slider at 100, the renderer's min date becomes date_max, the far end of
        // the range.
        d.moveSlider(d.m_dateFromSlider, 100);
        fromText = d.m_dateFromText->GetLabel().ToStdString();
        EXPECT_TRUE(compare->getMinDate().equals(render->date_max));
        // SetValue sends no event, so the checkbox event is built and processed by hand.
        d.m_labelsBox->SetValue(false);
        wxCommandEvent box(wxEVT_CHECKBOX, d.m_labelsBox->GetId());
        box.SetEventObject(d.m_labelsBox);
        box.SetInt(0);
        d.GetEventHandler()->ProcessEvent(box);
        EXPECT_FALSE(render->title_renderer->getEnabled());
        d.moveSlider(d.m_dateToSlider, 100);
        d.m_filterBox->SetValue(true);
        wxCommandEvent filter(wxEVT_CHECKBOX, d.m_filterBox->GetId());
        filter.SetEventObject(d.m_filterBox);
        filter.SetInt(1);
        d.GetEventHandler()->ProcessEvent(filter);
        // What a confirmed colour dialog does to the renderer.
        compare->setUpColour(0.1f, 0.2f, 0.3f);
        compare->setDownColour(0.4f, 0.5f, 0.6f);
        compare->setZeroColour(0.7f, 0.8f, 0.9f);
        return static_cast<int>(wxID_CANCEL);
    });
    // The state before showing is captured here, since the runner only runs inside showSettings.
    const AttrValue minBefore = compare->getMinDate(), maxBefore = compare->getMaxDate();
    const Rgb upBefore = compare->getUpColour(), downBefore = compare->getDownColour(),
              zeroBefore = compare->getZeroColour();
    const bool greyBefore = compare->getNeutralGrey();
    EXPECT_EQ(quick->showSettings(view), wxID_CANCEL);
    // The sliders open on the renderer's current state: from at 0 and to at 100 cover the whole
    // date range, and lower at 5 stands for -0.5 %.
    EXPECT_EQ(fromAtOpen, 0);
    EXPECT_EQ(toAtOpen, 100);
    EXPECT_EQ(lowerAtOpen, 5);
    EXPECT_EQ(upperText, "+ 2.00 %");
    EXPECT_EQ(fromText, render->date_max.format());
    // Cancel puts back everything: thresholds (ascending), both dates, the
    // filter, the three colours and the titles.
    EXPECT_FLOAT_EQ(compare->getLowerPercent(), -0.5f);
    EXPECT_FLOAT_EQ(compare->getUpperPercent(), 0.5f);
    EXPECT_TRUE(render->title_renderer->getEnabled());
    EXPECT_TRUE(compare->getMinDate().equals(minBefore));
    EXPECT_TRUE(compare->getMaxDate().equals(maxBefore));
    EXPECT_EQ(compare->getNeutralGrey(), greyBefore);
    // Colours are compared channel by channel as floats, each against its saved value.
    for (const auto& [now, before] : {std::pair{compare->getUpColour(), upBefore},
                                      std::pair{compare->getDownColour(), downBefore},
                                      std::pair{compare->getZeroColour(), zeroBefore}}) {
        EXPECT_FLOAT_EQ(now.r, before.r);
        EXPECT_FLOAT_EQ(now.g, before.g);
        EXPECT_FLOAT_EQ(now.b, before.b);
    }

    // Stale renderers: after another render scenario, no dialog at all.
    bool shown = false;
    // This second runner does nothing but record whether a dialog ran.
    ScopedOverride staleRunner(QuickSettingsScenario01::dialogRunner(), [&](QS_TreeMap01&) {
        shown = true;
        return static_cast<int>(wxID_OK);
    });
    // Another render scenario on the view leaves the quick settings with renderers the view no
    // longer uses. showSettings then returns Cancel without opening a dialog, and does the same
    // for a null view.
    view->setRenderScenario(catalogue.renders()[2].get());
    EXPECT_EQ(quick->showSettings(view), wxID_CANCEL);
    EXPECT_FALSE(shown);
    EXPECT_EQ(quick->showSettings(nullptr), wxID_CANCEL);
}

TEST_F(ScenarioView, ColourButtonsChangeOnlyWhenTheColourIsConfirmed) {
    CompleteScenario* market = catalogue.findComplete("Market map scenario 1");
    ASSERT_TRUE(market);
    applyScenarioWithFeedback(*market, view);
    ASSERT_TRUE(waitForScenario(view));
    auto* quick = dynamic_cast<QuickSettingsScenario01*>(view->getQuickSettings());
    ASSERT_TRUE(quick);
    TwoValCompareRenderer* compare = quick->render_scenario->compare_renderer.get();
    const Rgb upBefore = compare->getUpColour();

    // Clicks are sent as button events, the way the dialog receives them.
    auto click = [](QS_TreeMap01& d, wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        d.GetEventHandler()->ProcessEvent(event);
    };
    wxColour cancelledButton, confirmedButton;
    Rgb afterCancel{}, afterConfirm{};
    // The user picks a colour in the chooser but cancels it, then confirms
    // another.
    ScopedOverride chooser(QS_TreeMap01::colourChooser(), [](wxWindow*, wxColour& c) {
        c.Set(1, 2, 3);
        return false;
    });
    ScopedOverride runner(QuickSettingsScenario01::dialogRunner(), [&](QS_TreeMap01& d) {
        click(d, d.m_upColourButton);
        cancelledButton = d.m_upColourButton->GetBackgroundColour();
        afterCancel = compare->getUpColour();
        // The assignment replaces the chooser installed above for the second click, which
        // confirms.
        QS_TreeMap01::colourChooser() = [](wxWindow*, wxColour& c) {
            c.Set(0, 51, 255);
            return true;
        };
        click(d, d.m_upColourButton);
        confirmedButton = d.m_upColourButton->GetBackgroundColour();
        afterConfirm = compare->getUpColour();
        return static_cast<int>(wxID_OK);
    });
    EXPECT_EQ(quick->showSettings(view), wxID_OK);

    EXPECT_NE(cancelledButton, wxColour(1, 2, 3));
    EXPECT_FLOAT_EQ(afterCancel.r, upBefore.r);
    EXPECT_FLOAT_EQ(afterCancel.g, upBefore.g);
    EXPECT_FLOAT_EQ(afterCancel.b, upBefore.b);
    EXPECT_EQ(confirmedButton, wxColour(0, 51, 255));
    // Traced: 0, 51 and 255 divided by 255 give 0.0, 0.2 and 1.0.
    EXPECT_FLOAT_EQ(afterConfirm.r, 0.0f);
    EXPECT_FLOAT_EQ(afterConfirm.g, 0.2f);
    EXPECT_FLOAT_EQ(afterConfirm.b, 1.0f);
}

TEST_F(ScenarioView, EachCompleteScenarioStartsFromWhatItBuilds) {
    CompleteScenario* market = catalogue.findComplete("Market map scenario 1");
    CompleteScenario* treemap = catalogue.findComplete("Demonstrates usage of treemap");
    ASSERT_TRUE(market && treemap);
    ASSERT_TRUE(applyScenarioWithFeedback(*market, view) && waitForScenario(view));
    // The market map's clustering puts the two categories under the root.
    EXPECT_EQ(view->getTreeData()->getRoot()->childCount(), 2) << "clustered by category";

    // Labels switched off under the market map (and kept with OK).
    auto* quick = dynamic_cast<QuickSettingsScenario01*>(view->getQuickSettings());
    ASSERT_TRUE(quick);
    {
        // Labels are turned off and the dialog is closed with OK, so the change stays after the
        // dialog.
        ScopedOverride runner(QuickSettingsScenario01::dialogRunner(), [](QS_TreeMap01& d) {
            d.m_labelsBox->SetValue(false);
            wxCommandEvent box(wxEVT_CHECKBOX, d.m_labelsBox->GetId());
            box.SetEventObject(d.m_labelsBox);
            box.SetInt(0);
            d.GetEventHandler()->ProcessEvent(box);
            return static_cast<int>(wxID_OK);
        });
        quick->showSettings(view);
    }
    EXPECT_FALSE(quick->render_scenario->title_renderer->getEnabled());

    // "No clustering": the flat table, one node per tuple under the root.
    ASSERT_TRUE(applyScenarioWithFeedback(*treemap, view) && waitForScenario(view));
    TreeNode* root = view->getTreeData()->getRoot();
    EXPECT_EQ(view->getClusterScenario(), catalogue.clusters()[0].get());
    // Traced: the quotes table has 2 x 3 x 20 x 2 = 240 rows, so the root has 240 children, no
    // groups and size 240.
    EXPECT_EQ(root->childCount(), 240);
    EXPECT_EQ(root->numGroups(), 0);
    EXPECT_EQ(root->size(), 240);

    // The market map again: its own tree and its own labels.
    ASSERT_TRUE(applyScenarioWithFeedback(*market, view) && waitForScenario(view));
    EXPECT_EQ(view->getTreeData()->getRoot()->childCount(), 2);
    // Applying the market map again turns its titles back on; the OK given earlier does not carry
    // over.
    EXPECT_TRUE(quick->render_scenario->title_renderer->getEnabled());
}

TEST_F(ScenarioView, ScenarioForOtherColumnsIsRefusedWithTheReason) {
    // A table that is not stock quotes.
    SqlDatabase* fruitDb = openDatabase(
        testfiles::writeDatabase(testing::TempDir() + "scenario_view_fruit.db",
                                 "CREATE TABLE fruit(kind TEXT, weight REAL, open REAL);"
                                 "INSERT INTO fruit VALUES('apple', 1.5, 1), ('pear', 2, 2);"),
        nullptr);
    // Of the six columns the market map needs, fruit has only open.
    ASSERT_TRUE(fruitDb);
    Ref<TreeData> tree(new TreeData(fruitDb->getTable("fruit")));
    tree->expandTuples();
    view->setTreeData(tree.get());

    CompleteScenario* market = catalogue.findComplete("Market map scenario 1");
    std::string error;
    EXPECT_FALSE(applyScenarioWithFeedback(*market, view, &error));
    // Both lists keep the scenario's column order: first the columns needed, then those the table
    // lacks.
    const std::string expected = "Scenario \"Market map scenario 1\" needs the columns category, "
                                 "name, date, time, open, close. The table \"fruit\" lacks "
                                 "category, name, date, time, close.";
    EXPECT_EQ(error, expected);
    EXPECT_EQ(lastStatusMessage(), expected);
    // Nothing applied; the view says why instead of drawing a black picture.
    EXPECT_EQ(view->getRendererMap(), nullptr);
    EXPECT_EQ(view->getTreeData(), tree.get());
    // The view shows two message lines, the second naming the missing columns.
    const std::vector<std::string> lines = view->messageLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "The table \"fruit\" lacks category, name, date, time, close.");
    // Painting must still complete while the message is shown.
    ASSERT_TRUE(paint());

    // A scenario that reads no particular column still applies, and the
    // message goes.
    EXPECT_TRUE(applyScenarioWithFeedback(*catalogue.findComplete("Demonstrates usage of treemap"),
                                          view, &error));
    EXPECT_TRUE(waitForScenario(view));
    // After a successful apply, both the message lines and the notice are empty.
    EXPECT_TRUE(view->messageLines().empty());
    EXPECT_EQ(view->getNotice(), "");
}

TEST_F(ScenarioView, ChooserShowsEveryListAtItsMinimumSizeAndClosesByKey) {
    auto* chooser = new ScenariosUI(frame, catalogue);
    // The minimum size is at least 500 x 400 and at most 700 wide.
    EXPECT_GE(chooser->minimumSize().x, 500);
    EXPECT_GE(chooser->minimumSize().y, 400);
    EXPECT_LE(chooser->minimumSize().x, 700) << "still a small dialog";
    chooser->SetSize(chooser->minimumSize());
    chooser->Show();
    ASSERT_TRUE(guitest::waitUntil([&] { return chooser->IsShownOnScreen(); }));
    chooser->SetSize(wxSize(300, 200)); // cannot go below the minimum
    guitest::pumpEvents();
    // This is checked after pumpEvents, once the resize request has been handled.
    EXPECT_EQ(chooser->GetSize(), chooser->minimumSize());
    chooser->Layout();

    const wxRect client(wxPoint(0, 0), chooser->GetClientSize());
    std::vector<wxRect> seen;
    // Lists, buttons and header texts go into one list of rectangles, checked below for
    // containment, size and overlap.
    for (wxWindow* w : {(wxWindow*)chooser->m_completeList, (wxWindow*)chooser->m_clusterList,
                        (wxWindow*)chooser->m_renderList, (wxWindow*)chooser->m_layoutList,
                        (wxWindow*)chooser->m_quickList})
        seen.push_back(w->GetRect());
    for (int id : {int(ScenariosUI::ID_COMPLETE_BUTTON), int(ScenariosUI::ID_CLUSTER_BUTTON),
                   int(ScenariosUI::ID_RENDER_BUTTON), int(ScenariosUI::ID_LAYOUT_BUTTON),
                   int(ScenariosUI::ID_QUICK_BUTTON), int(wxID_CLOSE)}) {
        auto* button = dynamic_cast<wxButton*>(chooser->FindWindow(id));
        ASSERT_TRUE(button) << id;
        // Whole, label included.
        EXPECT_GE(button->GetSize().x, button->GetBestSize().x) << id;
        EXPECT_GE(button->GetSize().y, button->GetBestSize().y) << id;
        seen.push_back(button->GetRect());
    }
    // The header is wrapped into the dialog, not cut.
    for (wxWindow* child : chooser->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            // A newline in the label shows the header was wrapped to the dialog's width.
            EXPECT_NE(text->GetLabel().Find('\n'), wxNOT_FOUND) << "wrapped";
            EXPECT_GE(text->GetSize().y, text->GetBestSize().y);
            EXPECT_GE(text->GetSize().x, text->GetBestSize().x);
            seen.push_back(text->GetRect());
        }
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(client.Contains(seen[i])) << "inside the dialog";
        EXPECT_GE(seen[i].width, 60);
        EXPECT_GE(seen[i].height, 20);
        // Each pair is compared once, the later rectangle against every earlier one. SCOPED_TRACE
        // names i and the message names j.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(seen[i].Intersects(seen[j])) << "overlaps " << j;
    }

    // Escape and Close hide the dialog.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    // Escape arrives as a char hook event on the dialog itself. The dialog is only hidden, so it
    // can be shown again to test the Close button.
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(chooser);
    chooser->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(chooser->IsShown());
    chooser->Show();
    wxCommandEvent close(wxEVT_BUTTON, wxID_CLOSE);
    close.SetEventObject(chooser->FindWindow(wxID_CLOSE));
    chooser->GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(chooser->IsShown());
    chooser->Destroy();
}

TEST_F(ScenarioView, DoubleClickOnAnEntryAppliesIt) {
    auto* chooser = new ScenariosUI(frame, catalogue);
    chooser->setView(view);
    // The helper selects the entry, sends the double click event as the list box would, and waits
    // until the scenario is applied.
    auto doubleClick = [&](wxListBox* list, int id, int entry) {
        list->SetSelection(entry);
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, id);
        event.SetEventObject(list);
        event.SetInt(entry);
        chooser->GetEventHandler()->ProcessEvent(event);
        waitForScenario(view);
    };
    doubleClick(chooser->m_completeList, ScenariosUI::ID_COMPLETE_LIST, 6); // market map 1
    EXPECT_EQ(view->getClusterScenario(), catalogue.clusters()[3].get());
    // A double click on a complete scenario applies it whole, quick settings included.
    EXPECT_EQ(view->getQuickSettings(), catalogue.quickSettings()[0].get());
    // A part alone: only that part is applied.
    doubleClick(chooser->m_clusterList, ScenariosUI::ID_CLUSTER_LIST, 0);
    EXPECT_EQ(view->getClusterScenario(), catalogue.clusters()[0].get());
    // A double click on a cluster entry applies only the cluster, so the market map's quick
    // settings stay.
    EXPECT_EQ(view->getQuickSettings(), catalogue.quickSettings()[0].get());
    chooser->Destroy();
}

TEST(ScenarioListNames, RepeatedNamesGetTheirOccurrence) {
    EXPECT_EQ(listEntryNames({}), std::vector<std::string>{});
    EXPECT_EQ(listEntryNames({"a", "b", "a", "a", "c (2)", "c"}),
              (std::vector<std::string>{"a", "b", "a (2)", "a (3)", "c (2)", "c"}));
}
