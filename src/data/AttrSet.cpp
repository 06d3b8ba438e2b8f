/*
 * Keeps named attribute values in a vector sorted by byte-wise name, searched with lower_bound.
 * The vector is allocated by the first setAttr, and copying an empty set allocates none.
 */
#include "AttrSet.h"

#include <algorithm>

namespace {
bool nameLess(const AttrSet::Entry& e, const std::string& name) {
    return e.first.compare(name) < 0; // byte-wise
}
} // namespace

AttrSet::AttrSet(const AttrSet& other)
    : m_attrs(other.attrsEmpty() ? nullptr : new std::vector<Entry>(*other.m_attrs)) {}

AttrSet& AttrSet::operator=(const AttrSet& other) {
    if (this != &other)
        m_attrs.reset(other.attrsEmpty() ? nullptr : new std::vector<Entry>(*other.m_attrs));
    return *this;
}

const std::vector<AttrSet::Entry>& AttrSet::attrs() const {
    // A shared empty vector stands in when nothing is allocated, so callers always get a
    // reference.
    static const std::vector<Entry> kNone;
    return m_attrs ? *m_attrs : kNone;
}

void AttrSet::setAttr(const std::string& name, const AttrValue& value) {
    if (!m_attrs) m_attrs.reset(new std::vector<Entry>);
    // Inserting at the lower bound keeps the order; an equal name is replaced, so names are never
    // duplicated.
    auto it = std::lower_bound(m_attrs->begin(), m_attrs->end(), name, nameLess);
    if (it != m_attrs->end() && it->first == name)
        it->second = value;
    else
        m_attrs->insert(it, Entry(name, value));
}

const AttrValue* AttrSet::findAttr(const std::string& name) const {
    if (!m_attrs) return nullptr;
    auto it = std::lower_bound(m_attrs->begin(), m_attrs->end(), name, nameLess);
    return it != m_attrs->end() && it->first == name ? &it->second : nullptr;
}

bool AttrSet::removeAttr(const std::string& name) {
    if (!m_attrs) return false;
    auto it = std::lower_bound(m_attrs->begin(), m_attrs->end(), name, nameLess);
    if (it == m_attrs->end() || it->first != name) return false;
    m_attrs->erase(it);
    return true;
}
