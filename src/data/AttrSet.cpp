#include "AttrSet.h"

#include <algorithm>

namespace {
bool nameLess(const AttrSet::Entry& e, const std::string& name) {
    return e.first.compare(name) < 0; // byte-wise
}
} // namespace

void AttrSet::setAttr(const std::string& name, const AttrValue& value) {
    auto it = std::lower_bound(m_attrs.begin(), m_attrs.end(), name, nameLess);
    if (it != m_attrs.end() && it->first == name)
        it->second = value;
    else
        m_attrs.insert(it, Entry(name, value));
}

const AttrValue* AttrSet::findAttr(const std::string& name) const {
    auto it = std::lower_bound(m_attrs.begin(), m_attrs.end(), name, nameLess);
    return it != m_attrs.end() && it->first == name ? &it->second : nullptr;
}

bool AttrSet::removeAttr(const std::string& name) {
    auto it = std::lower_bound(m_attrs.begin(), m_attrs.end(), name, nameLess);
    if (it == m_attrs.end() || it->first != name) return false;
    m_attrs.erase(it);
    return true;
}
