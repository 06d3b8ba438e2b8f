/*
 * Builds the market treemap, where a TwoValCompareRenderer colours nodes by the change from "open"
 * to "close" inside a "date" window. The window starts as the full date range read from the tree's
 * root selection. The compare, cushion, title and frame renderers are kept in members, so
 * QuickSettingsScenario01 can tune them and drawsWith can tell whether a map still uses the
 * current ones. Each call to buildRenderers replaces those members. A MarketMapStyle chooses the
 * change level, titles, frame width, cushion name, pointer columns and outline colour.
 */
#include "RenderScenario6.h"

#include "BlockRenderer.h"
#include "ClusterValueInteractor.h"
#include "CsmSelection.h"
#include "CushionRenderer.h"
#include "LegendRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"
#include "SelectionInteractor.h"
#include "TitleRenderer.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TwoValCompareRenderer.h"

// The default name and a default MarketMapStyle.
RenderScenario6::RenderScenario6()
    : RenderScenario6("Market treemap colored by day gains/losses", MarketMapStyle()) {}

RenderScenario6::RenderScenario6(const std::string& name, const MarketMapStyle& style)
    : RenderScenario(name), m_style(style) {}

RenderScenario6::~RenderScenario6() = default;

// These columns are handed to prepareColumns, so all three are loaded in one pass.
std::vector<std::string> RenderScenario6::columnsRead() const {
    return {"date", "open", "close"};
}

// Leaves date_min and date_max cleared when there is no tree, root or selection, or when range
// fails. A half-filled range never survives.
void RenderScenario6::readDateRange(TreeData* tree) {
    date_min.clear();
    date_max.clear();
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    CsmSelection* selection = root ? root->selection() : nullptr;
    // The drawing reads these for thousands of nodes: one scan now instead
    // of a run of single-row reads and a scan per column then.
    if (selection) selection->prepareColumns(columnsRead());
    if (!selection || !selection->range("date", date_min, date_max)) {
        date_min.clear();
        date_max.clear();
    }
}

// Loads the three columns and scans "date" on the root selection ahead of drawing. Without a
// selection it does nothing.
void RenderScenario6::prepare(TreeData* tree) const {
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    CsmSelection* selection = root ? root->selection() : nullptr;
    if (!selection) return;
    selection->prepareColumns(columnsRead());
    AttrValue first, last;
    selection->range("date", first, last);
}

// Starts with the full date window and a percent range of -0.5 to 0.5, which the quick settings
// show as "- 0.50 %" and "+ 0.50 %".
Ref<TwoValCompareRenderer> RenderScenario6::makeCompareRenderer() const {
    Ref<TwoValCompareRenderer> compare(new TwoValCompareRenderer);
    compare->setFirstAttribute("open");
    compare->setSecondAttribute("close");
    compare->setDateAttribute("date");
    compare->setMinDate(date_min);
    compare->setMaxDate(date_max);
    compare->setPercentRange(-0.5f, 0.5f);
    return compare;
}

// The lambda holds its own Ref, so the compare renderer lives as long as the legend's source does.
Ref<LegendRenderer> RenderScenario6::marketLegend(TwoValCompareRenderer* compare) {
    Ref<TwoValCompareRenderer> held(compare);
    Ref<LegendRenderer> legend(new LegendRenderer(Legend()));
    // The quick settings change the thresholds and colours while the view
    // is shown: the legend reads them at every drawing.
    legend->setSource([held]() {
        // Built again at every drawing from the live settings, so threshold and colour changes
        // from the dialog show in the legend without rebuilding it.
        return Legend::forCompare(held->getFirstAttribute(), held->getSecondAttribute(),
                                  held->getSettings());
    });
    return legend;
}

// Compares pointers with the compare renderer from the last build, in both level and attribute
// entries. This returns false before the first build and for maps built earlier.
bool RenderScenario6::drawsWith(const RendererMap* map) const {
    if (!map || !compare_renderer) return false;
    for (const auto& level : map->getLevelRenderers())
        for (const auto& entry : level.second.entries())
            if (entry.renderer.get() == compare_renderer.get()) return true;
    for (const auto& entry : map->getAttrRenderers())
        if (entry.renderer.get() == compare_renderer.get()) return true;
    return false;
}

void RenderScenario6::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    // The date range must be read before makeCompareRenderer, which copies date_min and date_max
    // into the new renderer.
    readDateRange(tree);

    compare_renderer = makeCompareRenderer();
    // On tuples before the cushions, so the cushions take the change colour.
    if (m_style.changeLevel < 0) map->addAttrRenderer(compare_renderer.get(), nullptr);

    cushion_renderer = new CushionRenderer;
    cushion_renderer->setLighting(0.25f, 0.5f);
    if (!m_style.cushionName.empty()) cushion_renderer->setCustomName(m_style.cushionName);
    map->addDefaultRenderer(cushion_renderer.get());

    if (m_style.changeLevel >= 0)
        map->addRenderer(compare_renderer.get(), m_style.changeLevel, 0, kAnyCluster);

    title_renderer = new TitleRenderer;
    // A title size of 0 or less keeps the TitleRenderer's own sizes.
    if (m_style.titleSize > 0) {
        title_renderer->setFontSize(m_style.titleSize);
        title_renderer->setBaseSize(m_style.titleSize);
    }
    title_renderer->setEnabled(m_style.titles);
    map->addRenderer(title_renderer.get(), -1, 0, kAnyCluster);

    Ref<BlockRenderer> grey(new BlockRenderer(true));
    grey->setParts(BlockRenderer::Border);
    grey->setLineWidth(1);
    // A one-pixel grey border on every cluster at level -1.
    grey->setColour(0, 0.5f, 0.5f, 0.5f);
    map->addRenderer(grey.get(), -1, 0, kAnyCluster);

    block_renderer = new BlockRenderer(true);
    block_renderer->setParts(BlockRenderer::Border);
    block_renderer->setLineWidth(m_style.frameWidth);
    // The level-1 frame width comes from the style.
    block_renderer->setColour(0, 1, 1, 0);
    map->addRenderer(block_renderer.get(), 1, 0, kAnyCluster);

    // The legend sits at level 0 in cluster 1, and reads the compare renderer just created.
    map->addRenderer(marketLegend(compare_renderer.get()).get(), 0, 1, 1);

    Ref<ClusterValueInteractor> values(new ClusterValueInteractor);
    values->setAttributes(m_style.pointerColumns);
    values->setCount(m_style.pointerCount);
    map->addInteractor(values.get());
    Ref<SelectionInteractor> outline(new SelectionInteractor);
    outline->setColour(m_style.outline[0], m_style.outline[1], m_style.outline[2]);
    // The outline colour comes from the style's three values, and the outline is applied at level
    // -2.
    outline->setLevel(-2);
    map->addInteractor(outline.get());
}
