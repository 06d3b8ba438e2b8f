/*
 * Keeps a bounded list of attribute names and, for each node drawn, fills one value column and one
 * validity column per name from the node's selection before handing the shared tables to
 * DrawValues, which the derived renderer supplies.
 */
#include "AttrRenderer.h"

#include "CsmSelection.h"
#include "TreeNode.h"

AttrRenderer::~AttrRenderer() = default;

bool AttrRenderer::setAttribute(const std::string& name, int index) {
    // Index -1 or the current count appends: with 3 names, index 3 becomes the fourth.
    if (index == -1 || size_t(index) == attributeNames.size()) {
        if (attributeNames.size() >= size_t(kAttrTableEntries)) return false;
        attributeNames.push_back(name);
        return true;
    }
    if (index < 0 || size_t(index) >= attributeNames.size()) return false;
    attributeNames[size_t(index)] = name;
    return true;
}

void AttrRenderer::Render(TreeNode* node, RenderContext* context) {
    if (!node) return;
    const CsmSelection* selection = node->selection();
    const int n = selection ? selection->size() : 0;
    const size_t k = attributeNames.size();
    AttrValueColumn* values = attrValueTable();
    AttrValidColumn* valid = attrValidTable();
    for (size_t i = 0; i < k; ++i) {
        // Every column is reset to the tuple count first, so no values are left over from the
        // previous node.
        values[i].assign(size_t(n), AttrValue());
        valid[i].assign(size_t(n), false);
        if (n == 0) continue;
        int t = 0;
        for (SelectionCursor cursor(selection); !cursor.atEnd(); cursor.next(), ++t) {
            int status = 0;
            AttrValue v = cursor.value(attributeNames[i], &status);
            // A failed read keeps the default value and false, while t still advances so positions
            // follow selection order.
            if (status != 0) continue;
            values[i][size_t(t)] = std::move(v);
            valid[i][size_t(t)] = true;
        }
    }
    DrawValues(node, values, valid, context);
}
