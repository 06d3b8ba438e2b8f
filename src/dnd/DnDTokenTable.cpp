/*
 * Keeps the only process-side record of dragged trees. issue() stores a counted tree under a key,
 * and resolve() answers only tokens that carry this process's id and instance number. withdraw()
 * ends an entry, and forgetSource() nulls a destroyed source in every entry.
 */
#include "DnDTokenTable.h"

#include "TreeData.h"

#include <random>
#include <unistd.h>

DnDTokenTable& DnDTokenTable::instance() {
    static DnDTokenTable table;
    return table;
}

DnDTokenTable::DnDTokenTable() : m_process(static_cast<uint32_t>(getpid())), m_instance(0) {
    std::random_device device;
    // 0 is left out so that an all-zero buffer never matches.
    while (m_instance == 0)
        m_instance = device();
}

DnDTokenTable::~DnDTokenTable() = default;

DnDSelectionToken DnDTokenTable::issue(TreeData* tree, DnDSelectionSource* source) {
    DnDSelectionToken token;
    token.process = m_process;
    token.instance = m_instance;
    if (!tree) return token;
    // Keys start at 1 and only grow, so 0 is never issued and a withdrawn key never comes back.
    token.key = m_nextKey++;
    Entry& entry = m_entries[token.key];
    entry.tree = tree;
    entry.source = source;
    return token;
}

void DnDTokenTable::withdraw(uint64_t key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    // Move the tree out first: releasing it may run arbitrary destructors,
    // which must not see a half-erased map.
    Ref<TreeData> tree = std::move(it->second.tree);
    m_entries.erase(it);
}

bool DnDTokenTable::resolve(const DnDSelectionToken& token, Ref<TreeData>& tree,
                            DnDSelectionSource*& source) const {
    // Any mismatch, or key 0, fails before the map is searched.
    if (token.process != m_process || token.instance != m_instance || token.key == 0) return false;
    auto it = m_entries.find(token.key);
    if (it == m_entries.end()) return false;
    tree = it->second.tree;
    source = it->second.source;
    return true;
}

void DnDTokenTable::forgetSource(const DnDSelectionSource* source) {
    // Entries are kept; only the source pointer is cleared, so a later drop still delivers the
    // tree.
    for (auto& [key, entry] : m_entries)
        if (entry.source == source) entry.source = nullptr;
}
