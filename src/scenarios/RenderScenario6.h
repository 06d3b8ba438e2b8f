#pragma once
// The market maps: the render scenario "Market treemap colored by day
// gains/losses" (this class) and "Market treemap 2" (RenderScenario7), built by
// the same code from a MarketMapStyle. Quotes are coloured by how they moved
// from "open" to "close", companies framed in yellow, clusters titled, on
// cushions.

#include "AttrValue.h"
#include "RenderScenario.h"

#include <string>
#include <vector>

class CushionRenderer;
class TwoValCompareRenderer;
class TitleRenderer;
class BlockRenderer;
class LegendRenderer;

/// What sets one market map apart; everything else is drawn alike.
struct MarketMapStyle {
    /// The depth whose clusters are coloured by the change from "open" to
    /// "close"; -1: every tuple is (for trees without a day level).
    int changeLevel = 3;
    /// The cushions' name in the renderer settings (empty: their own).
    std::string cushionName;
    /// Whether the clusters' titles show before the quick settings change it.
    bool titles = true;
    /// Font and base size of the titles in points (0: the renderer's own).
    int titleSize = 0;
    /// Width in pixels of the yellow border around the level-1 clusters.
    int frameWidth = 4;
    /// The columns of the pointer's node shown in the status line, and how
    /// many of them (the count may exceed the columns).
    std::vector<std::string> pointerColumns{"category", "name", "date", "time"};
    int pointerCount = 4;
    /// Colour (red, green, blue from 0 to 1) of the outline of the pointer's
    /// node.
    float outline[3] = {1, 1, 1};
};

/// Builds, in drawing order: for changeLevel -1 the tuples' change colours;
/// cushions for every node (lighting 0.25, 0.5); for changeLevel >= 0 the
/// change colours of that depth (thresholds -0.5 % and +0.5 %, over the whole
/// date range of the tree); titles and thin grey borders for every cluster; a
/// yellow border frameWidth pixels wide around the level-1 clusters; the legend
/// of the change colours at the root; the pointer's node's values in the
/// status line and an outline of it.
///
/// The renderers the quick settings tune are kept, counted, from the last
/// buildRenderers: they may outlive the view they were built for, so the
/// quick settings first check that a view still draws with them
/// (drawsWith).
class RenderScenario6 : public RenderScenario {
public:
    /// Named "Market treemap colored by day gains/losses", in the default
    /// style (changes of the days at depth 3, titles shown, 4-pixel frames).
    RenderScenario6();
    /// A market map named `name` drawn in `style`.
    RenderScenario6(const std::string& name, const MarketMapStyle& style);
    ~RenderScenario6() override;

    /// Asks the tree's root selection for the range of "date" (date_min and
    /// date_max stay empty without a tree, a "date" column or values), then
    /// adds the renderers to `map` (null: nothing happens at all).
    /// Finds the range of "date" of the tree's root selection, which
    /// buildRenderers asks for again (cached by the selection).
    void prepare(TreeData* tree) const override;
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// "date", "open" and "close": the compare renderer reads them for every
    /// tuple.
    std::vector<std::string> columnsRead() const override;

    /// Whether `map` (may be null) is the map this scenario filled last, i.e.
    /// holds its compare renderer.
    bool drawsWith(const RendererMap* map) const;

    /// How this market map is drawn.
    const MarketMapStyle& style() const { return m_style; }

    /// The renderers of the last buildRenderers (null before the first).
    Ref<CushionRenderer> cushion_renderer;
    Ref<TwoValCompareRenderer> compare_renderer;
    Ref<TitleRenderer> title_renderer;
    Ref<BlockRenderer> block_renderer;
    /// The earliest and latest "date" of the last tree (empty when unknown).
    AttrValue date_min;
    AttrValue date_max;

private:
    /// date_min and date_max from the tree's root selection, emptied first so
    /// an earlier tree's dates never stay. For a large selection the columns
    /// the compare renderer reads ("date", "open", "close") are loaded first,
    /// with one scan of the table.
    void readDateRange(TreeData* tree);
    /// The legend of the compare colours of `compare` (counted), drawn at
    /// the root of the drawing.
    static Ref<LegendRenderer> marketLegend(TwoValCompareRenderer* compare);
    /// A compare renderer with the market map's settings and the dates read.
    Ref<TwoValCompareRenderer> makeCompareRenderer() const;

    MarketMapStyle m_style;
};
