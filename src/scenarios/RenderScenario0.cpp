/*
 * Builds the "Show all keys,tuples in a table" renderers: cushions by default, and per tuple a
 * table of the tree's own columns, then black text, then a border. It also adds a tuple-reporting
 * interactor and an outlining interactor.
 */
#include "RenderScenario0.h"

#include "BlockRenderer.h"
#include "CsmSelection.h"
#include "CushionRenderer.h"
#include "MaterialRenderer.h"
#include "RendererMap.h"
#include "ScenarioConstants.h"
#include "SelectionInteractor.h"
#include "TableRenderer.h"
#include "TestInteractor.h"
#include "TreeData.h"
#include "TreeNode.h"

RenderScenario0::RenderScenario0() : RenderScenario("Show all keys,tuples in a table") {}

void RenderScenario0::buildRenderers(RendererMap* map, TreeData* tree) {
    if (!map) return;
    Ref<CushionRenderer> cushion(new CushionRenderer);
    // Builds the default cushion renderer with the lighting parameters (0.1, 1.0). The other
    // scenarios here use (0.25, 0.5).
    cushion->setLighting(0.1f, 1.0f);
    map->addDefaultRenderer(cushion.get());
    // The columns of the tree's own table: a tree dropped from another
    // database than the last one opened must still show its columns.
    Ref<TableRenderer> table(new TableRenderer);
    const TreeNode* root = tree ? tree->getRoot() : nullptr;
    // With no tree, root or selection, the table keeps its own default attributes.
    if (root && root->selection()) table->setAttributes(root->selection()->columnNames());
    // Per-tuple renderers are added in the order table, black material, border.
    map->addAttrRenderer(table.get(), nullptr);
    Ref<MaterialRenderer> ink(new MaterialRenderer);
    ink->setColour(0, 0, 0);
    map->addAttrRenderer(ink.get(), nullptr);
    Ref<BlockRenderer> border(new BlockRenderer(true));
    border->setParts(BlockRenderer::Border);
    map->addAttrRenderer(border.get(), nullptr);
    // Each interactor is wrapped in a temporary Ref while the map takes it.
    map->addInteractor(Ref<NodeInteractor>(new TestInteractor).get());
    map->addInteractor(Ref<NodeInteractor>(new SelectionInteractor).get());
}
