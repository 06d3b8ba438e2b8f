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
#include "CsmSortAlgorithm.h"
#include "CushionRenderer.h"
#include "LayoutScenario.h"
#include "LegendRenderer.h"
#include "LevelLayout.h"
#include "MaterialRenderer.h"
#include "PredefinedScenarios.h"
#include "QuickSettingsScenario01.h"
#include "RenderScenario.h"
#include "RenderScenario6.h"
#include "RendererMap.h"
#include "ScenarioCatalogue.h"
#include "SelectionInteractor.h"
#include "SetRenderer.h"
#include "TableLayout.h"
#include "TableRenderer.h"
#include "TestInteractor.h"
#include "TitleRenderer.h"
#include "TreemapLayout.h"
#include "TwoValCompareRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Catalogue : public testing::Test {
protected:
    void SetUp() override { createPredefinedScenarios(catalogue); }

    /// The test's own catalogue of the built-in scenarios.
    ScenarioCatalogue catalogue;
};

template <class List, class Name> std::vector<std::string> names(const List& list, Name name) {
    std::vector<std::string> out;
    for (const auto& item : list)
        out.push_back(name(*item));
    return out;
}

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
        return "Material(" + std::to_string(int(c[0] * 10)) + "," + std::to_string(int(c[1] * 10)) +
               "," + std::to_string(int(c[2] * 10)) + ")";
    }
    return "?";
}

std::string interval(const ClusterInterval& i) {
    return i.isWildcard() ? "*" : std::to_string(i.min) + ".." + std::to_string(i.max);
}

/// The map as text: per level in key order "L<level>[interval]:kind", then
/// "T:kind" per tuple renderer, then the interactor kinds (sorted).
std::vector<std::string> describe(const RendererMap& map) {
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
        interactors.push_back(dynamic_cast<const TestInteractor*>(p)           ? "I:Test"
                              : dynamic_cast<const SelectionInteractor*>(p)    ? "I:Selection"
                              : dynamic_cast<const ClusterValueInteractor*>(p) ? "I:Values"
                                                                               : "I:?");
    }
    std::sort(interactors.begin(), interactors.end());
    out.insert(out.end(), interactors.begin(), interactors.end());
    return out;
}

Ref<RendererMap> build(const ScenarioCatalogue& catalogue, int index) {
    Ref<RendererMap> map(new RendererMap);
    catalogue.renders()[static_cast<size_t>(index)]->buildRenderers(map.get(), nullptr);
    return map;
}

} // namespace

TEST_F(Catalogue, ListsHoldTheScenariosInCreationOrder) {
    using V = std::vector<std::string>;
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
    auto* q0 = dynamic_cast<QuickSettingsScenario01*>(catalogue.quickSettings()[0].get());
    auto* q1 = dynamic_cast<QuickSettingsScenario01*>(catalogue.quickSettings()[1].get());
    ASSERT_TRUE(q0 && q1);
    EXPECT_EQ(q0->render_scenario.get(), catalogue.renders()[6].get());
    EXPECT_EQ(q1->render_scenario.get(), catalogue.renders()[7].get());
}

TEST_F(Catalogue, CompleteScenariosCombineTheListedParts) {
    struct Row {
        const char* name;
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
    auto* days = dynamic_cast<CsmClusterAlgorithm_Str*>(catalogue.clusters()[1]->algorithm(0));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->description(), "Cluster on days");
    EXPECT_EQ(days->rangeMin(), "05-1-1");
    EXPECT_EQ(days->splitPoints(), (V{"05-2-1", "05-3-1", "05-4-1", "05-5-1", "05-6-1"}));
    auto* open = dynamic_cast<CsmClusterAlgorithm_Float*>(catalogue.clusters()[1]->algorithm(1));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->splitPoints(), (std::vector<float>{1.35f, 1.4f}));
    EXPECT_EQ(open->description(), "Cluster on open");
    EXPECT_EQ(catalogue.clusters()[2]->algorithm(0)->description(), "Default clustering");
}

TEST_F(Catalogue, LayoutScenariosMakeTheirLayouts) {
    Ref<TreeDataLayout> flat = catalogue.layouts()[0]->createLayout(nullptr);
    auto* table = dynamic_cast<TableLayout*>(flat.get());
    ASSERT_TRUE(table);
    EXPECT_FLOAT_EQ(table->cellAspect(), 8.0f);

    auto treemap = [](TreeDataLayout* l, int algorithm, float height) {
        auto* t = dynamic_cast<TreemapLayout*>(l);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getAlgorithm(), algorithm);
        EXPECT_FLOAT_EQ(t->heightFactor(), height);
        EXPECT_TRUE(t->orientationFlag());
    };
    Ref<TreeDataLayout> levels = catalogue.layouts()[1]->createLayout(nullptr);
    auto* level = dynamic_cast<LevelLayout*>(levels.get());
    ASSERT_TRUE(level);
    treemap(level->getLevelLayout(-1), Squarified, 0.95f);
    treemap(level->getLevelLayout(2), Strip, 0.95f);
    treemap(level->getLevelLayout(3), Strip, 0.95f);

    treemap(catalogue.layouts()[2]->createLayout(nullptr).get(), Squarified, 0.75f);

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
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(describe(*build(catalogue, i)), expected[i]) << "render scenario " << i;
}

TEST_F(Catalogue, RenderScenarioSettingsFollowTheTables) {
    // "Show open and close": one frame object shared by both halves.
    Ref<RendererMap> map3 = build(catalogue, 3);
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
    EXPECT_EQ(first->getChildren()[1].get(), second->getChildren()[1].get());
    auto* bars = dynamic_cast<BarRenderer*>(second->getChildren()[2].get());
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->getAttributes(), (std::vector<std::string>{"close", "date"}));

    // The market maps keep their tunable renderers, counted.
    auto* market = dynamic_cast<RenderScenario6*>(catalogue.renders()[6].get());
    Ref<RendererMap> map6 = build(catalogue, 6);
    ASSERT_TRUE(market->compare_renderer && market->title_renderer);
    EXPECT_TRUE(market->drawsWith(map6.get()));
    EXPECT_FLOAT_EQ(market->compare_renderer->getLowerPercent(), -0.5f);
    EXPECT_FLOAT_EQ(market->compare_renderer->getUpperPercent(), 0.5f);
    EXPECT_EQ(market->compare_renderer->getFirstAttribute(), "open");
    EXPECT_EQ(market->compare_renderer->getSecondAttribute(), "close");
    EXPECT_EQ(market->block_renderer->getLineWidth(), 4);
    EXPECT_TRUE(market->title_renderer->getEnabled());
    // Without a tree there is no date range, and a new build replaces the kept ones.
    EXPECT_TRUE(market->date_min.isEmpty());
    Ref<RendererMap> again = build(catalogue, 6);
    EXPECT_FALSE(market->drawsWith(map6.get()));
    EXPECT_TRUE(market->drawsWith(again.get()));

    auto* market2 = dynamic_cast<RenderScenario6*>(catalogue.renders()[7].get());
    Ref<RendererMap> map7 = build(catalogue, 7);
    EXPECT_FALSE(market2->title_renderer->getEnabled()) << "titles only with scenario 6";
    EXPECT_EQ(market2->cushion_renderer->getCustomName(), "Market treemap | Cushions");
    EXPECT_EQ(market2->block_renderer->getLineWidth(), 3);
}
