#pragma once
// A renderer that draws a chosen list of attributes of a node's tuples.

#include "NodeRenderer.h"

#include <string>
#include <vector>

/// Holds the attribute names; derived virtually from NodeRenderer so that a
/// renderer that is also a shape renderer holds one NodeRenderer part.
class AttrSetRenderer : public virtual NodeRenderer {
public:
    ~AttrSetRenderer() override;

    /// Appends an attribute name (any number of them).
    void addAttribute(const std::string& name) { attributeNames.push_back(name); }
    /// Replaces the whole list.
    void setAttributes(const std::vector<std::string>& names) { attributeNames = names; }
    const std::vector<std::string>& getAttributes() const { return attributeNames; }

protected:
    std::vector<std::string> attributeNames;
};
