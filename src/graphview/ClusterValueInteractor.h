#pragma once
// Describes the cluster under the pointer in the status line by the values
// of chosen attributes of its first tuple (for a stock market: category,
// company, date, time).

#include "NodeInteractor.h"

#include <string>
#include <vector>

class ClusterValueInteractor : public NodeInteractor {
public:
    /// No attributes, count 0.
    ClusterValueInteractor();
    ~ClusterValueInteractor() override;

    /// For the deepest node of the path: when count is at least the number of
    /// attribute names, a single tuple is described in full (as
    /// TestInteractor does) and a group as "No elements"; otherwise the first
    /// count + 1 attributes of its first tuple as "name:value   ". An empty
    /// path or a node without selection clears the status line; a node
    /// without tuples leaves it as it is.
    void interact(const HitPath& path, float x, float y, NodeRenderer* hit,
                  TreemapView* view) override;

    /// Appends an attribute name.
    void addAttribute(const std::string& name) { attributeNames.push_back(name); }
    void setAttributes(const std::vector<std::string>& names) { attributeNames = names; }
    const std::vector<std::string>& getAttributes() const { return attributeNames; }
    /// How many attributes (plus one) are shown; see interact.
    void setCount(int c) { count = c; }
    int getCount() const { return count; }

private:
    std::vector<std::string> attributeNames;
    int count = 0;
};
