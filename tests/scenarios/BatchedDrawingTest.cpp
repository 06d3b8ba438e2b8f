// The batched drawing of the renderer map against the plain one, in which
// every renderer goes to OpenGL as it is called: every complete scenario of
// the catalogue and the test scenarios draw a quotes table at two window
// sizes (one where most tuples get a few pixels, one where most get one or
// none), and the two pictures may differ only by a unit of a colour channel,
// on at most a few pixels per thousand. Runs of tuples drawn on two threads
// at once give exactly the picture of one thread.

#include "CompleteScenario.h"
#include "GLReadback.h"
#include "GuiTestHelpers.h"
#include "PredefinedScenarios.h"
#include "RendererMap.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TestScenarios.h"
#include "TreeData.h"
#include "TreemapView.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

/// 3 categories x 8 companies x 40 days x 6 times: about 5,800 quotes, with
/// gains, losses, days without change, an opening price of 0 and quotes
/// without a closing price among them.
std::string quotesSql() {
    std::string sql = "CREATE TABLE quotes (category TEXT, name TEXT, date TEXT, time TEXT,"
                      " open REAL, close REAL);\nBEGIN;\n";
    const char* categories[] = {"Banking", "Energy", "Retail"};
    const char* times[] = {"09:30", "10:30", "11:30", "13:00", "14:30", "16:00"};
    for (int c = 0; c < 3; ++c)
        for (int n = 0; n < 8; ++n)
            for (int d = 0; d < 40; ++d)
                for (int t = 0; t < 6; ++t) {
                    const int k = c * 31 + n * 7 + d * 3 + t;
                    const double open = (k % 97 == 0) ? 0.0 : 10.0 + (k * 37 % 113) / 10.0;
                    const double change = 0.002 * ((k * 13 % 11) - 5); // -1 % .. +1 %
                    const std::string close =
                        k % 89 == 0 ? "NULL" : std::to_string(open * (1 + change));
                    sql += "INSERT INTO quotes VALUES ('" + std::string(categories[c]) +
                           "', 'Company " + std::to_string(c * 8 + n) + "', '05-" +
                           std::to_string(1 + d / 20) + "-" + std::to_string(1 + d % 20) + "', '" +
                           times[t] + "', " + std::to_string(open) + ", " + close + ");\n";
                }
    return sql + "COMMIT;\n";
}

class BatchedDrawing : public testing::Test {
protected:
    ScenarioCatalogue catalogue; // the test's own built-in scenarios

    void SetUp() override {
        createPredefinedScenarios(catalogue);
        const std::string file = testfiles::writeDatabase(tmp.path("quotes.db"), quotesSql());
        std::string error;
        db = openDatabase(file, &error);
        ASSERT_TRUE(db) << error;
        frame =
            new wxFrame(nullptr, wxID_ANY, "batched drawing test", wxPoint(0, 0), wxSize(440, 360));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
        frame->Show();
        ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));
    }

    void TearDown() override {
        if (frame) frame->Destroy();
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    void dropTable() {
        Ref<TreeData> tree(new TreeData(db->getTable("quotes")));
        tree->expandTuples();
        view->setTreeData(tree.get());
    }

    glreadback::Picture draw(bool batched) {
        view->getRendererMap()->setBatched(batched);
        const int before = view->GetPaintCount();
        view->Redraw();
        view->Update();
        if (!guitest::waitUntil(
                [&] { return view->GetPaintCount() > before && view->IsCacheValid(); }))
            return glreadback::Picture();
        return glreadback::cachedPicture(*view);
    }

    /// Draws at each size batched and plain and compares the pictures.
    void compareAtSizes(const std::function<void()>& apply) {
        for (const wxSize size : {wxSize(400, 300), wxSize(150, 110)}) {
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
            view->SetSize(size);
            dropTable();
            apply();
            ASSERT_NE(view->getRendererMap(), nullptr);
            // The first drawing after a scenario is applied is not compared:
            // the bars of a chart come out a unit darker in it than in every
            // later one, whichever way it is drawn.
            ASSERT_FALSE(draw(true).empty());
            const glreadback::Picture plain = draw(false);
            const glreadback::Picture batched = draw(true);
            ASSERT_FALSE(plain.empty());
            ASSERT_EQ(batched.width, plain.width);
            ASSERT_EQ(batched.height, plain.height);

            int differing = 0, worst = 0;
            std::set<int> colours;
            for (int y = 0; y < plain.height; ++y)
                for (int x = 0; x < plain.width; ++x) {
                    const auto a = plain.at(x, y), b = batched.at(x, y);
                    colours.insert(a.r << 16 | a.g << 8 | a.b);
                    const int d =
                        std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    if (d > 0) ++differing;
                    worst = std::max(worst, d);
                }
            if (size.x == 400) {
                EXPECT_GT(colours.size(), 3u) << "hardly anything drawn";
            }
            // Titles, borders and charts are drawn by OpenGL the same way in
            // both: any difference there would be far more than a unit.
            EXPECT_LE(worst, 1);
            EXPECT_LE(differing * 1000, 3 * plain.width * plain.height)
                << differing << " pixels differ";
        }
    }

    /// Draws batched with the tuple runs of a node shared out between two
    /// threads from `from` tuples on (0: never) and returns the picture.
    glreadback::Picture drawSharingRunsFrom(int from) {
        view->getRendererMap()->setSharedRunsFrom(from);
        glreadback::Picture picture = draw(true);
        view->getRendererMap()->setSharedRunsFrom(32768);
        return picture;
    }

    testfiles::TempDir tmp; // the test's own folder: runs side by side share nothing
    SqlDatabase* db = nullptr;
    wxFrame* frame = nullptr;
    TreemapView* view = nullptr;
};

} // namespace

TEST_F(BatchedDrawing, EveryCompleteScenarioDrawsTheSamePicture) {
    ASSERT_FALSE(catalogue.completes().empty());
    for (const auto& scenario : catalogue.completes()) {
        SCOPED_TRACE(scenario->name);
        compareAtSizes([&] {
            applyScenarioWithFeedback(*scenario, view);
            waitForScenario(view);
        });
    }
}

TEST_F(BatchedDrawing, TestScenariosDrawTheSamePicture) {
    // Grouped by category and company, with bar charts and titles.
    compareAtSizes([&] { applyDefaultScenarios(view); });
    // The flat tree of one node per tuple, as the drawing benchmark has it:
    // every tuple node gets the same renderers.
    compareAtSizes([&] {
        view->setLayoutScenario(defaultLayoutScenario());
        view->setRenderScenario(defaultRenderScenario());
    });
}

TEST_F(BatchedDrawing, RunsSharedBetweenTwoThreadsDrawTheSamePicture) {
    // Every run of two tuples or more is drawn in two halves at once: the
    // flat tree's one run of all tuples, and the runs of each company's
    // quotes in the complete scenarios. Quotes without a closing price or
    // with an opening price of 0 are coloured the slow way, one thread at a
    // time.
    std::vector<std::pair<std::string, std::function<void()>>> setups;
    setups.emplace_back("flat tree", [&] {
        view->setLayoutScenario(defaultLayoutScenario());
        view->setRenderScenario(defaultRenderScenario());
    });
    for (const auto& complete : catalogue.completes()) {
        CompleteScenario* scenario = complete.get();
        setups.emplace_back(scenario->name, [this, scenario] {
            applyScenarioWithFeedback(*scenario, view);
            waitForScenario(view);
        });
    }
    for (const auto& setup : setups)
        for (const wxSize size : {wxSize(400, 300), wxSize(150, 110)}) {
            SCOPED_TRACE(setup.first);
            SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
            view->SetSize(size);
            dropTable();
            setup.second();
            ASSERT_NE(view->getRendererMap(), nullptr);
            ASSERT_FALSE(draw(true).empty()); // see compareAtSizes
            const glreadback::Picture alone = drawSharingRunsFrom(0);
            const glreadback::Picture shared = drawSharingRunsFrom(2);
            ASSERT_FALSE(alone.empty());
            ASSERT_EQ(shared.width, alone.width);
            ASSERT_EQ(shared.height, alone.height);
            EXPECT_TRUE(shared.rgb == alone.rgb);
        }
}
