#pragma once
// The render scenario "Market treemap colored by day gains/losses": the market
// map. Days are coloured by how their quotes moved, companies framed in
// yellow, every cluster titled, on cushions.

#include "AttrValue.h"
#include "RenderScenario.h"

class CushionRenderer;
class TwoValCompareRenderer;
class TitleRenderer;
class BlockRenderer;
class LegendRenderer;

/// Builds, in drawing order: cushions for every node (lighting 0.25, 0.5);
/// at level 3 the change from "open" to "close" in colour (thresholds -0.5 %
/// and +0.5 %, over the whole date range of the tree); titles and thin grey
/// borders for every cluster; a 4-pixel yellow border around the level-1
/// clusters; the values of "category", "name", "date", "time" of the
/// pointer's node in the status line and a white outline of it.
///
/// The renderers the quick settings tune are kept, counted, from the last
/// buildRenderers: they may outlive the view they were built for, so the
/// quick settings first check that a view still draws with them
/// (drawsWith).
class RenderScenario6 : public RenderScenario {
public:
    /// Named "Market treemap colored by day gains/losses" and registered in
    /// renderScenarios().
    RenderScenario6();

    /// Asks the tree's root selection for the range of "date" (date_min and
    /// date_max stay empty without a tree, a "date" column or values), then
    /// adds the renderers to `map` (null: nothing happens at all).
    void buildRenderers(RendererMap* map, TreeData* tree) override;
    /// "date", "open" and "close": the compare renderer reads them for every
    /// tuple.
    std::vector<std::string> columnsRead() const override;

    /// Whether `map` (may be null) is the map this scenario filled last, i.e.
    /// holds its compare renderer.
    bool drawsWith(const RendererMap* map) const;

    /// The renderers of the last buildRenderers (null before the first).
    Ref<CushionRenderer> cushion_renderer;
    Ref<TwoValCompareRenderer> compare_renderer;
    Ref<TitleRenderer> title_renderer;
    Ref<BlockRenderer> block_renderer;
    /// The earliest and latest "date" of the last tree (empty when unknown).
    AttrValue date_min;
    AttrValue date_max;

protected:
    /// For scenarios built the same way under another name.
    explicit RenderScenario6(const std::string& name);

    /// Step one of both market maps: date_min and date_max from the tree's
    /// root selection, emptied first so an earlier tree's dates never stay.
    /// For a large selection the columns the compare renderer reads ("date",
    /// "open", "close") are loaded first, with one scan of the table.
    void readDateRange(TreeData* tree);
    /// The legend of the compare colours of `compare` (counted), drawn at
    /// the root of the drawing.
    static Ref<LegendRenderer> marketLegend(TwoValCompareRenderer* compare);
    /// A compare renderer with the market map's settings and the dates read.
    Ref<TwoValCompareRenderer> makeCompareRenderer() const;
};
