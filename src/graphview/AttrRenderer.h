#pragma once
// Base of the renderers that draw the values of a node's tuples (charts): it
// reads up to ten attributes of every tuple into the shared value tables and
// hands them to DrawValues.

#include "AttrValueTables.h"
#include "NodeRenderer.h"

#include <string>
#include <vector>

class AttrRenderer : public virtual NodeRenderer {
public:
    ~AttrRenderer() override;

    /// Draws `node` from the values read for it: values[i] and valid[i] hold,
    /// for attribute i (i below the number of attribute names), the value of
    /// every tuple in selection order and whether it could be read. Entries
    /// at and beyond the number of names belong to nobody and are not to be
    /// read. `context` as for Render.
    virtual void DrawValues(TreeNode* node, AttrValueColumn* values, AttrValidColumn* valid,
                            RenderContext* context) = 0;

    /// Reads attribute i of every tuple of the node's selection into entry i
    /// of the shared tables (empty and unread for a node without selection),
    /// then calls DrawValues.
    void Render(TreeNode* node, RenderContext* context) override;

    /// Sets attribute position `index` to `name`: -1 (or the current count)
    /// appends, 0 to count - 1 replaces. Refused (false) for any other index
    /// and for an append beyond the kAttrTableEntries positions of the
    /// tables.
    bool setAttribute(const std::string& name, int index = -1);
    const std::vector<std::string>& getAttributes() const { return attributeNames; }

protected:
    std::vector<std::string> attributeNames;
};
