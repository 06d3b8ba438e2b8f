// The built-in catalogue: names and order of every list, and what each
// scenario builds (algorithms, layouts, renderers), checked against the
// catalogue's tables.

#include "BarRenderer.h"
#include "BlockRenderer.h"
#include "ClusterAlgorithmStack.h"
#include "ClusterValueInteractor.h"
#include "CompleteScenario.h"
#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Float.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSelection.h"
#include "CsmSortAlgorithm.h"
#include "CushionRenderer.h"
#include "GuiTestHelpers.h"
#include "LayoutScenario.h"
#include "LegendRenderer.h"
#include "LevelLayout.h"
#include "MaterialRenderer.h"
#include "PredefinedScenarios.h"
#include "QuickSettingsScenario01.h"
#include "RenderScenario.h"
#include "RenderScenario6.h"
#include "RendererMap.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"
#include "SelectionInteractor.h"
#include "SetRenderer.h"
#include "SqlDatabase.h"
#include "TableLayout.h"
#include "TableRenderer.h"
#include "TestFiles.h"
#include "TestInteractor.h"
#include "TitleRenderer.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapLayout.h"
#include "TreemapView.h"
#include "TwoValCompareRenderer.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every test gets a new catalogue filled by createPredefinedScenarios, so the indices used below
// are positions in creation order.
class Catalogue : public testing::Test {
protected:
    void SetUp() override { createPredefinedScenarios(catalogue); }

    /// The test's own catalogue of the built-in scenarios.
    ScenarioCatalogue catalogue;
};

// The items are dereferenced, so `list` may hold smart or raw pointers. `name` is applied to each,
// and the list's order is kept.
template <class List, class Name> std::vector<std::string> names(const List& list, Name name) {
    std::vector<std::string> out;
    for (const auto& item : list)
        out.push_back(name(*item));
    return out;
}

// The first matching cast wins, so a renderer deriving from two of these classes gets the earlier
// name, and one matching none gives "?".
std::string kind(const NodeRenderer* r) {
    if (dynamic_cast<const CushionRenderer*>(r)) return "Cushion";
    if (dynamic_cast<const TableRenderer*>(r)) return "Table";
    if (dynamic_cast<const TwoValCompareRenderer*>(r)) return "Compare";
    if (dynamic_cast<const BarRenderer*>(r)) return "Bar";
    if (dynamic_cast<const BlockRenderer*>(r)) return "Block";
    if (dynamic_cast<const TitleRenderer*>(r)) return "Title";
    if (dynamic_cast<const SetRenderer*>(r)) return "Set";
    if (dynamic_cast<const LegendRenderer*>(r)) return "Legend";
    if (auto* m = dynamic_cast<const MaterialRenderer*>(r)) {
        const float* c = m->getColour();
        // Colours are written as truncated tenths: channels (1, 0.35, 0) give "Material(10,3,0)".
        return "Material(" + std::to_string(int(c[0] * 10)) + "," + std::to_string(int(c[1] * 10)) +
               "," + std::to_string(int(c[2] * 10)) + ")";
    }
    return "?";
}

std::string interval(const ClusterInterval& i) {
    // A wildcard interval prints as "*"; any other prints as its bounds, for example "-1..-1".
    return i.isWildcard() ? "*" : std::to_string(i.min) + ".." + std::to_string(i.max);
}

/// The map as text: per level in key order "L<level>[interval]:kind", then
/// "T:kind" per tuple renderer, then the interactor kinds (sorted).
std::vector<std::string> describe(const RendererMap& map) {
    // Levels come out in the order of the map's keys, so level -1 comes before 0. Within a level
    // the entries keep the map's own order, which is the order the tests compare.
    std::vector<std::string> out;
    for (const auto& level : map.getLevelRenderers())
        for (const auto& e : level.second.entries())
            out.push_back("L" + std::to_string(level.first) + "[" + interval(e.interval) +
                          "]:" + kind(e.renderer.get()));
    for (const auto& e : map.getAttrRenderers())
        out.push_back("T:" + kind(e.renderer.get()));
    std::vector<std::string> interactors;
    for (const auto& i : map.getInteractors()) {
        const NodeInteractor* p = i.first;
        // Test is tried first, so an interactor that casts to more than one of these classes is
        // counted as "I:Test".
        interactors.push_back(dynamic_cast<const TestInteractor*>(p)           ? "I:Test"
                              : dynamic_cast<const SelectionInteractor*>(p)    ? "I:Selection"
                              : dynamic_cast<const ClusterValueInteractor*>(p) ? "I:Values"
                                                                               : "I:?");
    }
    // Only the kinds of interactor present are compared, not their order, so they are sorted
    // before being appended.
    std::sort(interactors.begin(), interactors.end());
    out.insert(out.end(), interactors.begin(), interactors.end());
    return out;
}

Ref<RendererMap> build(const ScenarioCatalogue& catalogue, int index) {
    Ref<RendererMap> map(new RendererMap);
    // The index is not range-checked. Each call builds into a new map and passes null as the
    // second argument.
    catalogue.renders()[static_cast<size_t>(index)]->buildRenderers(map.get(), nullptr);
    return map;
}

} // namespace

TEST_F(Catalogue, ListsHoldTheScenariosInCreationOrder) {
    using V = std::vector<std::string>;
    // The fifth cluster stack has the same name as the third, which is why the lists are compared
    // by position and not by name.
    EXPECT_EQ(
        names(catalogue.clusters(), [](const ClusterAlgorithmStack& s) { return s.name(); }),
        (V{"No clustering", "Date/open clustering", "Cluster on category, then on companies",
           "Cluster on category / companies / date", "Cluster on category, then on companies"}));
    EXPECT_EQ(
        names(catalogue.renders(), [](const RenderScenario& s) { return s.name; }),
        (V{"Show all keys,tuples in a table", "Show open vs close", "Show clustering with treemap",
           "Show open and close", "Open/close values/tuple", "Show share evolution per company",
           "Market treemap colored by day gains/losses", "Market treemap 2"}));
    EXPECT_EQ(names(catalogue.layouts(), [](const LayoutScenario& s) { return s.name; }),
              (V{"Flat table", "Treemap,treemap,strip", "Treemap", "Treemap of tables", "Strip"}));
    EXPECT_EQ(
        names(catalogue.quickSettings(), [](const QuickSettingsScenario& s) { return s.name; }),
        (V{"Market map settings", "Market map settings"}));
    // Both quick settings are QuickSettingsScenario01. The first points at render scenario 6 and
    // the second at 7, the two market maps.
    auto* q0 = dynamic_cast<QuickSettingsScenario01*>(catalogue.quickSettings()[0].get());
    auto* q1 = dynamic_cast<QuickSettingsScenario01*>(catalogue.quickSettings()[1].get());
    ASSERT_TRUE(q0 && q1);
    EXPECT_EQ(q0->render_scenario.get(), catalogue.renders()[6].get());
    EXPECT_EQ(q1->render_scenario.get(), catalogue.renders()[7].get());
}

TEST_F(Catalogue, CompleteScenariosCombineTheListedParts) {
    struct Row {
        const char* name;
        // The cluster, render, layout and quick values are indices into the catalogue's lists, in
        // the order that ListsHoldTheScenariosInCreationOrder checks.
        int cluster, render, layout, quick; // quick -1: none
    };
    const Row rows[] = {
        {"Classical open vs close graphing", 0, 1, 0, -1},
        {"Classical open vs close graphing (II)", 0, 3, 0, -1},
        {"Demonstrates usage of treemap", 0, 2, 2, -1},
        {"Shows all tuples in a tabular format", 0, 0, 0, -1},
        {"Show open courses per day per company", 1, 2, 3, -1},
        {"Graph open courses", 4, 5, 3, -1},
        {"Market map scenario 1", 3, 6, 1, 0},
        {"Market map scenario 2", 2, 7, 1, 1},
    };
    // The count is asserted first, so the loop below cannot index past either the rows or the
    // completes.
    ASSERT_EQ(catalogue.completes().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const CompleteScenario& c = *catalogue.completes()[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(c.name, rows[i].name);
        EXPECT_EQ(c.cluster_scenario, catalogue.clusters()[rows[i].cluster].get());
        EXPECT_EQ(c.render_scenario, catalogue.renders()[rows[i].render].get());
        EXPECT_EQ(c.layout_scenario, catalogue.layouts()[rows[i].layout].get());
        EXPECT_EQ(c.quick_settings,
                  rows[i].quick < 0 ? nullptr : catalogue.quickSettings()[rows[i].quick].get());
        // findComplete returns the very object in the list, and null for a name that is unknown.
        EXPECT_EQ(catalogue.findComplete(rows[i].name), &c);
    }
    EXPECT_EQ(catalogue.findComplete("no such scenario"), nullptr);
}

TEST_F(Catalogue, ClusterScenariosHoldTheirAlgorithms) {
    // One line per algorithm: type, mode, method, attribute.
    auto line = [](CsmAlgorithm* a) {
        std::string s;
        if (auto* c = dynamic_cast<CsmClusterAlgorithm*>(a)) {
            s = dynamic_cast<CsmClusterAlgorithm_Str*>(a)     ? "Str"
                : dynamic_cast<CsmClusterAlgorithm_Float*>(a) ? "Float"
                : dynamic_cast<CsmClusterAlgorithm_Attr*>(a)  ? "Attr"
                                                              : "?";
            s += " " + std::to_string(c->mode()) + " " + std::to_string(c->method());
        } else if (dynamic_cast<CsmSortAlgorithm*>(a)) {
            s = "Sort";
        }
        return s + " " + a->attribute();
    };
    using V = std::vector<std::string>;
    // The entries are indexed like catalogue.clusters(); the first, "No clustering", holds no
    // algorithms.
    const V expected[] = {
        {},
        {"Str 1 5 date", "Float 0 5 open"},
        {"Str 0 7 category", "Str 0 7 name", "Sort date"},
        {"Str 0 7 category", "Str 0 7 name", "Sort date", "Attr 0 7 date", "Sort time"},
        {"Attr 0 7 category", "Attr 0 7 name", "Sort date"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        V got;
        for (const auto& a : catalogue.clusters()[i]->getAlgorithms())
            got.push_back(line(a.get()));
        EXPECT_EQ(got, expected[i]) << "cluster scenario " << i;
    }
    // The first algorithm of the second cluster scenario splits on string values: the range
    // minimum and the split points are compared as text.
    auto* days = dynamic_cast<CsmClusterAlgorithm_Str*>(catalogue.clusters()[1]->algorithm(0));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->description(), "Cluster on days");
    EXPECT_EQ(days->rangeMin(), "05-1-1");
    EXPECT_EQ(days->splitPoints(), (V{"05-2-1", "05-3-1", "05-4-1", "05-5-1", "05-6-1"}));
    auto* open = dynamic_cast<CsmClusterAlgorithm_Float*>(catalogue.clusters()[1]->algorithm(1));
    ASSERT_TRUE(open);
    // The float split points are compared exactly, as vector equality of floats.
    EXPECT_EQ(open->splitPoints(), (std::vector<float>{1.35f, 1.4f}));
    EXPECT_EQ(open->description(), "Cluster on open");
    EXPECT_EQ(catalogue.clusters()[2]->algorithm(0)->description(), "Default clustering");
}

TEST_F(Catalogue, LayoutScenariosMakeTheirLayouts) {
    // The first layout scenario makes a table layout with cells 8 times as wide as they are high.
    Ref<TreeDataLayout> flat = catalogue.layouts()[0]->createLayout(nullptr);
    auto* table = dynamic_cast<TableLayout*>(flat.get());
    ASSERT_TRUE(table);
    EXPECT_FLOAT_EQ(table->cellAspect(), 8.0f);

    // An ASSERT inside this lambda returns only from the lambda, so a wrong layout type skips the
    // rest of that call while the test carries on.
    auto treemap = [](TreeDataLayout* l, int algorithm, float height) {
        auto* t = dynamic_cast<TreemapLayout*>(l);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getAlgorithm(), algorithm);
        EXPECT_FLOAT_EQ(t->heightFactor(), height);
        EXPECT_TRUE(t->orientationFlag());
    };
    // The second layout scenario gives a level layout whose keys -1, 2 and 3 hold squarified,
    // strip and strip treemaps.
    Ref<TreeDataLayout> levels = catalogue.layouts()[1]->createLayout(nullptr);
    auto* level = dynamic_cast<LevelLayout*>(levels.get());
    ASSERT_TRUE(level);
    treemap(level->getLevelLayout(-1), Squarified, 0.95f);
    treemap(level->getLevelLayout(2), Strip, 0.95f);
    treemap(level->getLevelLayout(3), Strip, 0.95f);

    treemap(catalogue.layouts()[2]->createLayout(nullptr).get(), Squarified, 0.75f);

    // The fourth layout scenario mixes layouts: a squarified treemap at level 0 and a table layout
    // with aspect 2 under key -1.
    Ref<TreeDataLayout> tables = catalogue.layouts()[3]->createLayout(nullptr);
    auto* mixed = dynamic_cast<LevelLayout*>(tables.get());
    ASSERT_TRUE(mixed);
    treemap(mixed->getLevelLayout(0), Squarified, 0.95f);
    auto* cells = dynamic_cast<TableLayout*>(mixed->getLevelLayout(-1));
    ASSERT_TRUE(cells);
    EXPECT_FLOAT_EQ(cells->cellAspect(), 2.0f);

    treemap(catalogue.layouts()[4]->createLayout(nullptr).get(), Strip, 0.75f);
}

TEST_F(Catalogue, RenderScenariosFillTheMapInOrder) {
    using V = std::vector<std::string>;
    // This interval appears in many expected lines, so it is written once here.
    const std::string any = "0..1000000000";
    const V expected[] = {
        {"L-1[*]:Cushion", "T:Cushion", "T:Table", "T:Material(0,0,0)", "T:Block", "I:Selection",
         "I:Test"},
        {"L0[" + any + "]:Material(10,0,0)", "L0[" + any + "]:Bar",
         "L0[" + any + "]:Material(0,10,0)", "L0[" + any + "]:Bar"},
        {"L-1[-1..-1]:Material(0,10,0)", "L-1[" + any + "]:Material(10,10,10)", "L-1[*]:Cushion",
         "T:Cushion"},
        {"L0[" + any + "]:Set"},
        {"T:Material(10,0,0)", "T:Bar", "T:Material(0,10,0)", "T:Bar", "T:Block"},
        {"L-1[*]:Material(10,10,10)", "L0[" + any + "]:Title", "L1[" + any + "]:Block",
         "L2[" + any + "]:Block", "L2[" + any + "]:Material(3,3,10)", "L2[" + any + "]:Bar",
         "T:Material(10,10,10)", "I:Test"},
        {"L-1[*]:Cushion", "L-1[" + any + "]:Title", "L-1[" + any + "]:Block", "L0[*]:Legend",
         "L1[" + any + "]:Block", "L3[" + any + "]:Compare", "T:Cushion", "I:Selection",
         "I:Values"},
        {"L-1[*]:Cushion", "L-1[" + any + "]:Title", "L-1[" + any + "]:Block", "L0[*]:Legend",
         "L1[" + any + "]:Block", "T:Compare", "T:Cushion", "I:Selection", "I:Values"},
    };
    // There are exactly eight render scenarios, the count the names test checks.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(describe(*build(catalogue, i)), expected[i]) << "render scenario " << i;
}

TEST_F(Catalogue, RenderScenarioSettingsFollowTheTables) {
    // "Show open and close": one frame object shared by both halves.
    Ref<RendererMap> map3 = build(catalogue, 3);
    // The SetRenderer is the first entry of level 0, the only entry that describe lists for
    // scenario 3.
    auto* both =
        dynamic_cast<SetRenderer*>(map3->getLevelRenderers().at(0).entries()[0].renderer.get());
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->getSplit());
    EXPECT_EQ(both->getAxis(), 0);
    ASSERT_EQ(both->getChildren().size(), 2u);
    auto* first = dynamic_cast<SetRenderer*>(both->getChildren()[0].get());
    auto* second = dynamic_cast<SetRenderer*>(both->getChildren()[1].get());
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->getChildren().size(), 3u);
    // Both halves hold the very same middle child, which is the shared frame object.
    EXPECT_EQ(first->getChildren()[1].get(), second->getChildren()[1].get());
    auto* bars = dynamic_cast<BarRenderer*>(second->getChildren()[2].get());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->getAttributes(), (std::vector<std::string>{"close", "date"}));

    // The market maps keep their tunable renderers, counted.
    auto* market = dynamic_cast<RenderScenario6*>(catalogue.renders()[6].get());
    Ref<RendererMap> map6 = build(catalogue, 6);
    ASSERT_TRUE(market->compare_renderer && market->title_renderer);
    // drawsWith compares against the map from the most recent build. Building again switches the
    // kept renderers to the new map, and the old one no longer matches.
    EXPECT_TRUE(market->drawsWith(map6.get()));
    // Without a tree there is no date range, and a new build replaces the kept ones.
    EXPECT_TRUE(market->date_min.isEmpty());
    Ref<RendererMap> again = build(catalogue, 6);
    EXPECT_FALSE(market->drawsWith(map6.get()));
    EXPECT_TRUE(market->drawsWith(again.get()));

    // The second one names its cushions in the renderer settings.
    auto* market2 = dynamic_cast<RenderScenario6*>(catalogue.renders()[7].get());
    Ref<RendererMap> map7 = build(catalogue, 7);
    ASSERT_TRUE(market2 && market2->cushion_renderer);
    // getCustomName is the name the renderer carries in the renderer settings.
    EXPECT_EQ(market2->cushion_renderer->getCustomName(), "Market treemap | Cushions");
}

namespace {

/// The market maps drawn off screen at a small size: a category of one
/// company whose quotes of one day only rise, and one whose quotes only fall.
class MarketMap : public Catalogue {
protected:
    // The catalogue is filled first, because apply() looks scenarios up in it. The quotes table
    // has one date with two times for each company: Rise closes above its open, Fall below.
    void SetUp() override {
        Catalogue::SetUp();
        const std::string sql =
            "CREATE TABLE quotes (category TEXT, name TEXT, date TEXT, time TEXT, open REAL,"
            " close REAL);"
            "INSERT INTO quotes VALUES ('Gains', 'Rise', '05-1-3', '10:00', 1.00, 1.05),"
            " ('Gains', 'Rise', '05-1-3', '14:00', 1.05, 1.10),"
            " ('Losses', 'Fall', '05-1-3', '10:00', 1.00, 0.95),"
            " ('Losses', 'Fall', '05-1-3', '14:00', 0.95, 0.90);";
        std::string error;
        db = openDatabase(testfiles::writeDatabase(tmp.path("quotes.db"), sql), &error);
        ASSERT_TRUE(db) << error;
        frame = new wxFrame(nullptr, wxID_ANY, "market map", wxPoint(0, 0), wxSize(260, 200));
        view = new TreemapView(frame, wxID_ANY, wxPoint(0, 0), wxSize(260, 200));
        frame->Show();
        ASSERT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));
    }

    void TearDown() override {
        if (frame) frame->Destroy();
        guitest::processPendingDeletes();
        unloadAllDatabases();
    }

    /// Applies the complete scenario `name` to the table as a drop shows it;
    /// its render scenario, or null.
    RenderScenario6* apply(const char* name) {
        // This follows the SetUp order of the other fixture: tuples expanded, tree set on the
        // view, then the scenario applied and waited for.
        Ref<TreeData> tree(new TreeData(db->getTable("quotes")));
        tree->expandTuples();
        view->setTreeData(tree.get());
        const CompleteScenario* scenario = catalogue.findComplete(name);
        EXPECT_TRUE(scenario) << name;
        // A missing scenario returns null, and the caller's ASSERT then stops the test.
        if (!scenario) return nullptr;
        std::string error;
        EXPECT_TRUE(applyScenarioWithFeedback(*scenario, view, &error) &&
                    waitForScenario(view, &error))
            << error;
        // The result is null when the scenario's render part is not a RenderScenario6.
        return dynamic_cast<RenderScenario6*>(scenario->render_scenario);
    }

    /// The view's picture drawn off screen at the view's own size, so the
    /// nodes' rectangles give the pixels.
    wxImage picture() {
        wxImage image;
        std::string error;
        const wxSize size = view->GetClientSize();
        // Drawing at the client size makes the picture the same size as the view, so node
        // coordinates map one to one onto pixels.
        EXPECT_TRUE(view->renderPicture(size.x, size.y, image, &error)) << error;
        return image;
    }

    /// The level-1 cluster (category) labelled `label`, or null.
    TreeNode* category(const std::string& label) const {
        TreeNode* root = view->getTreeData()->getRoot();
        // Children without a selection are skipped, and the first child whose label matches is
        // returned.
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->selection() && root->child(i)->selection()->label() == label)
                return root->child(i);
        return nullptr;
    }

    testfiles::TempDir tmp;
    SqlDatabase* db = nullptr;
    wxFrame* frame = nullptr;
    TreemapView* view = nullptr;
};

struct Pixel {
    int r, g, b;
};

/// Colour of `image` at (x, y), y counted upwards as in the nodes' rectangles.
Pixel at(const wxImage& image, float x, float y) {
    const int column = static_cast<int>(x);
    // Coordinates are truncated and the row is flipped: in an image 200 high, y = 10.7 reads row
    // 200 - 1 - 10 = 189.
    const int row = image.GetHeight() - 1 - static_cast<int>(y);
    return {image.GetRed(column, row), image.GetGreen(column, row), image.GetBlue(column, row)};
}

/// Pixels of text inside `node`, 6 pixels in from its borders: the tiles are
/// pure greens or pure reds under their cushions, titles are light.
int textPixels(const wxImage& image, const TreeNode* node) {
    const NodeRect& r = node->rect();
    int n = 0;
    for (float y = r.y0 + 6; y < r.y1 - 6; ++y)
        for (float x = r.x0 + 6; x < r.x1 - 6; ++x) {
            const Pixel p = at(image, x, y);
            // Pure red tiles have little green and pure green tiles little red, so only light
            // pixels, such as title text, have both channels above 60.
            if (std::min(p.r, p.g) > 60) ++n;
        }
    return n;
}

} // namespace

// Both market maps, drawn: a rising day green, a falling one red, the
// categories framed in yellow, the titles shown by the first and hidden by
// the second until the quick settings show them.
TEST_F(MarketMap, DrawsRisesFallsFramesAndTitles) {
    struct Case {
        const char* scenario;
        // The first case expects titles shown and a 4-pixel frame; the second expects titles
        // hidden and a 3-pixel frame.
        int frame; // width of the categories' yellow frame, pixels
        bool titles;
    } const cases[] = {
        {"Market map scenario 1", 4, true},
        {"Market map scenario 2", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        RenderScenario6* market = apply(c.scenario);
        ASSERT_TRUE(market && market->title_renderer);
        TreeNode* gains = category("Gains");
        TreeNode* losses = category("Losses");
        ASSERT_TRUE(gains && losses);
        const wxImage shown = picture();
        ASSERT_TRUE(shown.IsOk());

        // A quarter up the middle of each category: below the titles.
        auto quarter = [&](const TreeNode* node) {
            const NodeRect& r = node->rect();
            // The sample is taken a quarter of the height up from the bottom, half-way across, so
            // it lands on tile colour below the title.
            return at(shown, (r.x0 + r.x1) / 2, r.y0 + r.height() / 4);
        };
        const Pixel rise = quarter(gains), fall = quarter(losses);
        EXPECT_GT(rise.g, 40);
        // The margins make "green" strict: with red at 30, green must be above 80. The red checks
        // mirror this.
        EXPECT_GT(rise.g, 2 * rise.r + 20) << "green-ish";
        EXPECT_GT(rise.g, 2 * rise.b + 20) << "green-ish";
        EXPECT_GT(fall.r, 40);
        EXPECT_GT(fall.r, 2 * fall.g + 20) << "red-ish";
        EXPECT_GT(fall.r, 2 * fall.b + 20) << "red-ish";

        // Across the border of the two categories half-way up: the tiles'
        // colours, then the frame (yellow at both ends; the categories' thin
        // grey border may cross it), then the other tile's colour.
        ASSERT_FLOAT_EQ(gains->rect().x1, losses->rect().x0);
        const float border = gains->rect().x1, y = gains->rect().height() / 2;
        std::vector<Pixel> framed;
        // The scan covers 16 pixels straddling the border half-way up. Only pixels with both red
        // and green above 100 are collected, and their number must equal the frame's width.
        for (float x = border - 8; x < border + 8; ++x) {
            const Pixel p = at(shown, x, y);
            if (std::min(p.r, p.g) > 100) framed.push_back(p);
        }
        EXPECT_EQ(static_cast<int>(framed.size()), c.frame);
        // Only the first and last collected pixels must be yellow, since the thin grey category
        // border may sit between them. An empty list checks nothing.
        for (const Pixel& end : framed.empty()
                                    ? std::vector<Pixel>{}
                                    : std::vector<Pixel>{framed.front(), framed.back()}) {
            EXPECT_GT(end.r, 200);
            EXPECT_GT(end.g, 200);
            EXPECT_LT(end.b, 80) << "yellow";
        }

        // Titles on and off.
        EXPECT_EQ(textPixels(shown, gains) > 20, c.titles);
        EXPECT_EQ(textPixels(shown, losses) > 20, c.titles);
        // The titles are switched to the opposite of the case's default, and the picture is drawn
        // again.
        market->title_renderer->setEnabled(!c.titles);
        const wxImage toggled = picture();
        EXPECT_EQ(textPixels(toggled, gains) > 20, !c.titles);
        EXPECT_EQ(textPixels(toggled, losses) > 20, !c.titles);
        // Whichever of the two pictures has titles off must show no light pixels at all inside the
        // gains category.
        if (!c.titles) {
            EXPECT_EQ(textPixels(shown, gains), 0) << "no titles at all";
        } else {
            EXPECT_EQ(textPixels(toggled, gains), 0) << "no titles at all";
        }
    }
}
