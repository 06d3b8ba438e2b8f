/*
 * Fills the catalogue with the ready-made scenarios: five cluster stacks, eight render scenarios,
 * five layouts, two quick-settings scenarios bound to the market-map renderers, and eight complete
 * scenarios pairing them. Cluster stacks are found again by their position among those this call
 * added, so the order of createClusterScenarios fixes which stack each complete scenario uses.
 */
#include "PredefinedScenarios.h"

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Float.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSortAlgorithm.h"
#include "LayoutScenario0.h"
#include "LayoutScenario1.h"
#include "LayoutScenario2.h"
#include "LayoutScenario3.h"
#include "LayoutScenario4.h"
#include "QuickSettingsScenario01.h"
#include "RenderScenario0.h"
#include "RenderScenario1.h"
#include "RenderScenario2.h"
#include "RenderScenario3.h"
#include "RenderScenario4.h"
#include "RenderScenario5.h"
#include "RenderScenario6.h"
#include "RenderScenario7.h"
#include "ScenarioCatalogue.h"

namespace {

/// Category, then company (values as text), each company's tuples by date.
ClusterAlgorithmStack* categoryCompanyStack(ScenarioCatalogue& catalogue) {
    // The catalogue takes the new stack and returns it for further setup.
    auto* stack = catalogue.addCluster(new ClusterAlgorithmStack);
    stack->setName("Cluster on category, then on companies");
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "category"));
    stack->addAlgorithm(new CsmClusterAlgorithm_Str(AllValues, DistinctValues, "name"));
    stack->addAlgorithm(new CsmSortAlgorithm(1, "date"));
    return stack;
}

} // namespace

void createClusterScenarios(ScenarioCatalogue& catalogue) {
    catalogue.addCluster(new ClusterAlgorithmStack)->setName("No clustering");

    // Groups tuples first by their "date" text within a range and at monthly split points, then by
    // "open" at split points 1.35 and 1.4.
    auto* dateOpen = catalogue.addCluster(new ClusterAlgorithmStack);
    dateOpen->setName("Date/open clustering");
    auto* days = new CsmClusterAlgorithm_Str(WithinRange, SplitPoints, "date");
    days->setRange("05-1-1", "05-7-1");
    days->setSplitPoints({"05-2-1", "05-3-1", "05-4-1", "05-5-1", "05-6-1"});
    days->setDescription("Cluster on days");
    dateOpen->addAlgorithm(days);
    auto* open = new CsmClusterAlgorithm_Float(AllValues, SplitPoints, "open");
    open->setSplitPoints({1.35f, 1.4f});
    open->setDescription("Cluster on open");
    dateOpen->addAlgorithm(open);

    // Kept under the helper's own name; this is cluster index 2.
    categoryCompanyStack(catalogue);

    // A second stack from the same helper, renamed and extended: each company's tuples are then
    // grouped by their distinct dates and sorted by time within a day.
    ClusterAlgorithmStack* byDay = categoryCompanyStack(catalogue);
    byDay->setName("Cluster on category / companies / date");
    byDay->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "date"));
    byDay->addAlgorithm(new CsmSortAlgorithm(1, "time"));

    // Shares the name of the stack at index 2 but groups by attribute values and sorts by date,
    // then time.
    auto* typed = catalogue.addCluster(new ClusterAlgorithmStack);
    typed->setName("Cluster on category, then on companies");
    typed->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "category"));
    typed->addAlgorithm(new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, "name"));
    typed->addAlgorithm(new CsmSortAlgorithm(1, std::vector<std::string>{"date", "time"}));
}

void createPredefinedScenarios(ScenarioCatalogue& catalogue) {
    // Clusters already in the catalogue are skipped, so cluster(0) is the "No clustering" stack
    // added here and not an older entry.
    const size_t cluster0 = catalogue.clusters().size();
    createClusterScenarios(catalogue);
    // Indices follow the order above: 0 none, 1 date/open, 2 category and company, 3 by day, 4
    // typed category and company.
    auto cluster = [&catalogue, cluster0](size_t i) {
        return catalogue.clusters()[cluster0 + i].get();
    };

    RenderScenario* r0 = catalogue.addRender(new RenderScenario0);
    RenderScenario* r1 = catalogue.addRender(new RenderScenario1);
    RenderScenario* r2 = catalogue.addRender(new RenderScenario2);
    RenderScenario* r3 = catalogue.addRender(new RenderScenario3);
    // RenderScenario4 and, below, LayoutScenario4 are only entered in the lists; no complete
    // scenario uses them.
    catalogue.addRender(new RenderScenario4);
    RenderScenario* r5 = catalogue.addRender(new RenderScenario5);
    auto* r6 = new RenderScenario6;
    catalogue.addRender(r6);
    auto* r7 = new RenderScenario7;
    catalogue.addRender(r7);

    LayoutScenario* flatTable = catalogue.addLayout(new LayoutScenario0);
    LayoutScenario* treemapStrip = catalogue.addLayout(new LayoutScenario1);
    LayoutScenario* treemap = catalogue.addLayout(new LayoutScenario2);
    LayoutScenario* tables = catalogue.addLayout(new LayoutScenario3);
    catalogue.addLayout(new LayoutScenario4);

    // Both quick-settings scenarios carry the same name and differ only in the render scenario
    // they control.
    QuickSettingsScenario* quick6 =
        catalogue.addQuickSettings(new QuickSettingsScenario01("Market map settings", r6));
    QuickSettingsScenario* quick7 =
        catalogue.addQuickSettings(new QuickSettingsScenario01("Market map settings", r7));

    catalogue.addComplete(cluster(0), r1, flatTable, nullptr, "Classical open vs close graphing");
    catalogue.addComplete(cluster(0), r3, flatTable, nullptr,
                          "Classical open vs close graphing (II)");
    catalogue.addComplete(cluster(0), r2, treemap, nullptr, "Demonstrates usage of treemap");
    catalogue.addComplete(cluster(0), r0, flatTable, nullptr,
                          "Shows all tuples in a tabular format");
    catalogue.addComplete(cluster(1), r2, tables, nullptr, "Show open courses per day per company");
    catalogue.addComplete(cluster(4), r5, tables, nullptr, "Graph open courses");
    // Each market map pairs a quick-settings scenario with the render scenario it was made for:
    // quick6 with r6, quick7 with r7.
    catalogue.addComplete(cluster(3), r6, treemapStrip, quick6, "Market map scenario 1");
    catalogue.addComplete(cluster(2), r7, treemapStrip, quick7, "Market map scenario 2");
}
