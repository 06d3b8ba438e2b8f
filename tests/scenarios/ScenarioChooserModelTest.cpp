// The scenario chooser's rules without its dialog: what each list offers,
// what a choice selects in the other lists, when the complete scenarios can
// be applied, the notes of the user's kept views, and what applying the
// selection applies.

#include "ScenarioChooserModel.h"
#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "ScenarioApplying.h"
#include "ScenarioCatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These stubs do no real work. The model tests only look at the scenarios' names, positions and
// pointers.
struct Layout : LayoutScenario {
    using LayoutScenario::LayoutScenario;
    Ref<TreeDataLayout> createLayout(TreeData*) override { return Ref<TreeDataLayout>(); }
};

struct Render : RenderScenario {
    using RenderScenario::RenderScenario;
    void buildRenderers(RendererMap*, TreeData*) override {}
};

struct Quick : QuickSettingsScenario {
    using QuickSettingsScenario::QuickSettingsScenario;
    int showSettings(TreemapView*) override { return 5101; }
};

using M = ScenarioChooserModel;
using V = std::vector<std::string>;

/// Two stacks of one name, two renders, two layouts, two quick settings of
/// one name, and three complete scenarios: "Full" (stack 1, render 1, layout
/// 0, quick 1), "Plain" (stack 0, render 0, a layout from elsewhere, no quick
/// settings), "Partial" (only a render). One kept view, "Shops".
class ChooserModel : public testing::Test {
protected:
    // Insertion order fixes every index the tests expect. The two "By company" stacks are clusters
    // 0 and 1, render1 and quick1 are the second of their lists, and the completes are Full 0,
    // Plain 1 and Partial 2, so the kept view follows at 3.
    void SetUp() override {
        for (int i = 0; i < 2; ++i)
            catalogue.addCluster(new ClusterAlgorithmStack)->setName("By company");
        render0 = catalogue.addRender(new Render("Bars"));
        render1 = catalogue.addRender(new Render("Cushions"));
        layout0 = catalogue.addLayout(new Layout("Treemap"));
        catalogue.addLayout(new Layout("Strip"));
        catalogue.addQuickSettings(new Quick("Map settings"));
        quick1 = catalogue.addQuickSettings(new Quick("Map settings"));
        catalogue.addComplete(catalogue.clusters()[1].get(), render1, layout0, quick1, "Full");
        // Plain's layout, elsewhere, is not in the catalogue, so choosing Plain has no layout
        // entry to select. The fixture's Ref keeps elsewhere alive as long as the catalogue points
        // at it.
        catalogue.addComplete(catalogue.clusters()[0].get(), render0, elsewhere.get(), nullptr,
                              "Plain");
        catalogue.addComplete(nullptr, render1, nullptr, nullptr, "Partial");
        shops.name = "Shops";
        // The kept view's columns, region and amount, are what the chooser's note checks against a
        // table.
        shops.levels.push_back(GroupLevel{"region"});
        shops.sizeColumn = "amount";
    }

    /// The selections of every list: complete, cluster, render, layout, quick.
    static std::vector<int> selections(const M& model) {
        // The order matches the expected vectors in the tests.
        return {model.selection(M::Complete), model.selection(M::Cluster),
                model.selection(M::Render), model.selection(M::Layout), model.selection(M::Quick)};
    }

    ScenarioCatalogue catalogue;
    Ref<LayoutScenario> elsewhere{new Layout("not in the catalogue")};
    RenderScenario* render0 = nullptr;
    RenderScenario* render1 = nullptr;
    LayoutScenario* layout0 = nullptr;
    QuickSettingsScenario* quick1 = nullptr;
    ViewDefinition shops;
};

} // namespace

// A name's second and later occurrences get " (n)", counted from 2. "c (2)" given as a name counts
// only as its own text, so the later "c" is a first occurrence and stays plain.
TEST(ListEntryNames, NumberNamesThatOccurAgain) {
    EXPECT_EQ(listEntryNames({}), V{});
    EXPECT_EQ(listEntryNames({"a", "b", "a", "a", "c (2)", "c"}),
              (V{"a", "b", "a (2)", "a (3)", "c (2)", "c"}));
}

TEST_F(ChooserModel, ListsOfferEveryScenarioWithTheKeptViewsLast) {
    M model(catalogue);
    EXPECT_EQ(model.entries(M::Complete), V{}) << "empty until filled";
    // The first argument tells the model whether there is a view (see hasView below). The kept
    // views follow the complete scenarios with a "Yours: " prefix, and the quick list starts with
    // "No settings" before the catalogue's entries.
    model.refill(true, {shops});
    EXPECT_EQ(model.entries(M::Complete), (V{"Full", "Plain", "Partial", "Yours: Shops"}));
    EXPECT_EQ(model.entries(M::Cluster), (V{"By company", "By company (2)"}));
    EXPECT_EQ(model.entries(M::Render), (V{"Bars", "Cushions"}));
    EXPECT_EQ(model.entries(M::Layout), (V{"Treemap", "Strip"}));
    EXPECT_EQ(model.entries(M::Quick), (V{"No settings", "Map settings", "Map settings (2)"}));
    // Filled, the first complete scenario is chosen with its parts.
    EXPECT_EQ(selections(model), (std::vector<int>{0, 1, 1, 0, 2}));
    EXPECT_EQ(model.note(), "");

    // Scenarios added later appear at the next filling only.
    catalogue.addComplete(nullptr, nullptr, nullptr, nullptr, "Later");
    // The lists hold what the catalogue had at the last refill, so Later is not listed yet.
    EXPECT_EQ(model.entries(M::Complete).back(), "Yours: Shops");
    EXPECT_EQ(model.savedViewAt(3)->name, "Shops");
    model.refill(true, {shops});
    EXPECT_EQ(model.entries(M::Complete), (V{"Full", "Plain", "Partial", "Later", "Yours: Shops"}));
    // savedViewAt takes an index in the complete list. With Later listed at 3, the kept view moves
    // to 4 and entry 3 is no kept view.
    EXPECT_EQ(model.savedViewAt(3), nullptr);
    EXPECT_EQ(model.savedViewAt(4)->name, "Shops");
}

// canApplyComplete is expected true only with a view and at least one cluster, render and layout
// scenario. No case adds quick settings, so they are not needed.
TEST_F(ChooserModel, CompleteScenariosNeedAViewAndEveryPartList) {
    struct Case {
        const char* what;
        bool view, clusters, renders, layouts;
        bool enabled;
    } const cases[] = {
        {"everything", true, true, true, true, true},
        {"no view", false, true, true, true, false},
        {"no cluster scenario", true, false, true, true, false},
        {"no render scenario", true, true, false, true, false},
        {"no layout scenario", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioCatalogue lists;
        if (c.clusters) lists.addCluster(new ClusterAlgorithmStack);
        if (c.renders) lists.addRender(new Render("r"));
        if (c.layouts) lists.addLayout(new Layout("l"));
        M model(lists);
        model.refill(c.view, {});
        EXPECT_EQ(model.canApplyComplete(), c.enabled);
        EXPECT_EQ(model.hasView(), c.view);
    }
    M model(catalogue);
    model.refill(true, {});
    // Losing the view after filling turns complete applying off and empties what choice would
    // apply.
    model.viewGone();
    EXPECT_FALSE(model.canApplyComplete());
    EXPECT_EQ(model.choice(ApplyAll).parts, 0) << "nothing is applied without a view";

    // An empty catalogue: nothing chosen but "No settings".
    ScenarioCatalogue none;
    M empty(none);
    empty.refill(true, {});
    // -1 marks a list without a selection. Only the quick list, which begins with "No settings",
    // still has an entry to select.
    EXPECT_EQ(selections(empty), (std::vector<int>{-1, -1, -1, -1, 0}));
}

TEST_F(ChooserModel, ChoosingAnEntrySelectsWhatBelongsToIt) {
    const ChooserTable quotes{"quotes", {"category", "name", "open"}};
    const ChooserTable sales{"sales", {"region", "amount"}};
    // The steps run on one model, each from the selections the step before left. Plain selects
    // stack 0, render 0 and quick entry 0, while its unlisted layout leaves layout 0 as it was.
    // Partial changes only the render to 1. Picking quick entry 1 by hand changes nothing, and a
    // kept view leaves the parts alone. Index -1, and 4 (one past the last of four entries), drop
    // only the complete selection.
    struct Step {
        const char* what;
        M::List list; // Complete: chooseComplete, else choosePart
        int index;
        const ChooserTable* table;
        std::vector<int> expected; // complete, cluster, render, layout, quick
        const char* note;          // part of the note ("" : none)
    } const steps[] = {
        {"a complete scenario with quick settings", M::Complete, 0, nullptr, {0, 1, 1, 0, 2}, ""},
        {"its layout is not listed: the layout list stays",
         M::Complete,
         1,
         nullptr,
         {1, 0, 0, 0, 0},
         ""},
        {"only a render: the other lists stay", M::Complete, 2, nullptr, {2, 0, 1, 0, 0}, ""},
        {"a part by hand: the combination is the user's",
         M::Layout,
         1,
         nullptr,
         {-1, 0, 1, 1, 0},
         ""},
        {"the quick settings follow complete scenarios only",
         M::Quick,
         1,
         nullptr,
         {-1, 0, 1, 1, 0},
         ""},
        {"a kept view leaves the parts alone", M::Complete, 3, nullptr, {3, 0, 1, 1, 0}, "region"},
        {"a kept view on a table that lacks its columns",
         M::Complete,
         3,
         &quotes,
         {3, 0, 1, 1, 0},
         "lacks region, amount"},
        {"a kept view on a table that has them", M::Complete, 3, &sales, {3, 0, 1, 1, 0}, "region"},
        {"no entry", M::Complete, -1, nullptr, {-1, 0, 1, 1, 0}, ""},
        {"past the end", M::Complete, 4, nullptr, {-1, 0, 1, 1, 0}, ""},
        {"back to the first", M::Complete, 0, nullptr, {0, 1, 1, 0, 2}, ""},
        {"a cluster by hand", M::Cluster, 0, nullptr, {-1, 0, 1, 0, 2}, ""},
    };
    M model(catalogue);
    model.refill(true, {shops});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.list == M::Complete)
            model.chooseComplete(s.index, s.table);
        else
            model.choosePart(s.list, s.index);
        EXPECT_EQ(selections(model), s.expected);
        // An empty note in a step means the model's note must be empty; otherwise the step's text
        // must occur in it.
        if (*s.note) {
            EXPECT_NE(model.note().find(s.note), std::string::npos) << model.note();
        } else {
            EXPECT_EQ(model.note(), "");
        }
        // The sales table has region and amount, so the note must not report any lacking column.
        if (s.table == &sales) {
            EXPECT_EQ(model.note().find("lacks"), std::string::npos);
        }
    }
}

TEST_F(ChooserModel, ApplyingTakesTheChosenPartsAskedFor) {
    M model(catalogue);
    model.refill(true, {shops});
    // Traced: "one part of it" still takes Full's render and quick1 from the lists, but is named
    // "your choice". "the user's own combination" is Full with render 0 picked by hand, so quick1
    // stays selected. A kept view asked only for ApplyCluster takes the lists' parts, still
    // Full's, not the kept view.
    struct Case {
        const char* what;
        int complete; // chosen first (-1: a render by hand instead)
        int parts;
        int applied;
        int render; // index of the render scenario expected
        bool quick; // quick1 expected
        const char* name;
        bool saved;
    } const cases[] = {
        {"all of a complete scenario", 0, ApplyAll, ApplyAll, 1, true, "Full", false},
        {"one part of it", 0, ApplyRender, ApplyRender, 1, true, "your choice", false},
        {"without quick settings: cleared", 1, ApplyAll, ApplyAll, 0, false, "Plain", false},
        {"the user's own combination", -1, ApplyAll, ApplyAll, 0, true, "your choice", false},
        {"a kept view, whole", 3, ApplyAll, ApplyAll, -1, false, "Shops", true},
        {"a kept view's parts are not the lists'", 3, ApplyCluster, ApplyCluster, 1, true,
         "your choice", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from Full, so no case depends on the one before it.
        model.chooseComplete(0);
        if (c.complete >= 0)
            model.chooseComplete(c.complete);
        else
            model.choosePart(M::Render, 0);
        const ScenarioChoice choice = model.choice(c.parts);
        EXPECT_EQ(choice.parts, c.applied);
        EXPECT_EQ(choice.name, c.name);
        EXPECT_EQ(choice.saved != nullptr, c.saved);
        // A whole kept view brings its own definition through saved, so its part pointers are not
        // checked.
        if (c.saved) continue;
        EXPECT_EQ(choice.render, catalogue.renders()[static_cast<size_t>(c.render)].get());
        EXPECT_EQ(choice.quick, c.quick ? quick1 : nullptr);
        EXPECT_NE(choice.cluster, nullptr);
        EXPECT_NE(choice.layout, nullptr);
    }

    // A list without a selection drops its part.
    model.choosePart(M::Layout, -1);
    // Layout -1, and cluster 7 (past the two clusters), leave both lists without a selection.
    // ApplyAll then keeps only the render and quick settings bits.
    model.choosePart(M::Cluster, 7);
    const ScenarioChoice choice = model.choice(ApplyAll);
    EXPECT_EQ(choice.parts, ApplyRender | ApplyQuickSettings);
    EXPECT_EQ(choice.layout, nullptr);
    EXPECT_EQ(choice.cluster, nullptr);
}
