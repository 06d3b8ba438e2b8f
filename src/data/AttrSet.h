#pragma once
// An ordered set of named attribute values, used as a condition on tuples
// (renderer conditions, CsmSelection::matchesAll) and as the base of tree
// nodes. Names are compared byte-wise. Kept as a sorted vector: sets are tiny
// (usually empty) and every tree node carries one. Not meant to be deleted
// through a pointer to the set.

#include "AttrValue.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AttrSet {
public:
    using Entry = std::pair<std::string, AttrValue>;

    AttrSet() = default;
    /// Copies every entry (values deep-copied).
    AttrSet(const AttrSet& other);
    AttrSet& operator=(const AttrSet& other);
    AttrSet(AttrSet&&) noexcept = default;
    AttrSet& operator=(AttrSet&&) noexcept = default;
    ~AttrSet() = default;

    /// Sets (adds or replaces) the value of name.
    void setAttr(const std::string& name, const AttrValue& value);
    /// The value of name, or null when absent. Owned by the set; valid until
    /// the set changes.
    const AttrValue* findAttr(const std::string& name) const;
    /// Removes name; returns whether it was present.
    bool removeAttr(const std::string& name);
    void clearAttrs() { m_attrs.reset(); }

    int attrCount() const { return m_attrs ? static_cast<int>(m_attrs->size()) : 0; }
    bool attrsEmpty() const { return !m_attrs || m_attrs->empty(); }
    /// Entries in ascending byte-wise name order.
    const std::vector<Entry>& attrs() const;

private:
    // Allocated with the first entry: an empty set (the usual case) is one
    // pointer.
    std::unique_ptr<std::vector<Entry>> m_attrs;
};
