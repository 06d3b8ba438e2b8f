#pragma once
// An ordered set of named attribute values, used as a condition on tuples
// (renderer conditions, CsmSelection::matchesAll) and as the base of tree
// nodes. Names are compared byte-wise. Kept as a sorted vector: sets are tiny
// (usually empty) and every tree node carries one.

#include "AttrValue.h"

#include <string>
#include <utility>
#include <vector>

class AttrSet {
public:
    using Entry = std::pair<std::string, AttrValue>;

    AttrSet() = default;
    /// Copies every entry (values deep-copied).
    AttrSet(const AttrSet&) = default;
    AttrSet& operator=(const AttrSet&) = default;
    virtual ~AttrSet() = default;

    /// Sets (adds or replaces) the value of name.
    void setAttr(const std::string& name, const AttrValue& value);
    /// The value of name, or null when absent. Owned by the set; valid until
    /// the set changes.
    const AttrValue* findAttr(const std::string& name) const;
    /// Removes name; returns whether it was present.
    bool removeAttr(const std::string& name);
    void clearAttrs() { m_attrs.clear(); }

    int attrCount() const { return static_cast<int>(m_attrs.size()); }
    bool attrsEmpty() const { return m_attrs.empty(); }
    /// Entries in ascending byte-wise name order.
    const std::vector<Entry>& attrs() const { return m_attrs; }

private:
    std::vector<Entry> m_attrs;
};
