/*
 * Carries a dragged tree between windows as a 16-byte token rather than a pointer. While it holds
 * a tree, the object owns exactly one live key in DnDTokenTable, and hold() is the only place that
 * swaps tree, source and key together. The dragging side writes that token through GetDataHere.
 * The receiving side reads it back through SetData, which resolves it into its own counted tree
 * and issues a fresh key.
 */
#include "DnDSelectionDataObject.h"

#include "TreeData.h"

#include <cstring>

const wxDataFormat& DnDSelectionDataObject::selectionFormat() {
    static const wxDataFormat format("QuenchbaySelection");
    return format;
}

DnDSelectionDataObject::DnDSelectionDataObject(TreeData* tree, DnDSelectionSource* source) {
    // Calling it here makes the format exist before the toolkit first asks for it.
    selectionFormat();
    hold(tree, source);
}

DnDSelectionDataObject::~DnDSelectionDataObject() {
    // Going through hold withdraws the key, so the table gives up its count on the tree.
    hold(nullptr, nullptr);
}

void DnDSelectionDataObject::hold(TreeData* tree, DnDSelectionSource* source) {
    // Take the new count before dropping the old one, in case they are the
    // same tree.
    Ref<TreeData> keep(tree);
    // Withdrawing before issuing keeps one entry per object; even for the same tree a new key is
    // issued, so tokens written earlier go dead.
    if (m_key != 0) DnDTokenTable::instance().withdraw(m_key);
    m_key = 0;
    m_tree = std::move(keep);
    m_source = source;
    // With a null tree m_key stays 0, and a token with key 0 is refused by resolve.
    if (m_tree) m_key = DnDTokenTable::instance().issue(m_tree.get(), m_source).key;
}

TreeData* DnDSelectionDataObject::tree() const {
    return m_tree.get();
}

Ref<TreeData> DnDSelectionDataObject::takeTree() {
    Ref<TreeData> tree = m_tree;
    DnDSelectionSource* source = m_source;
    // A null tree withdraws the key but keeps the source, so source() still answers after the
    // hand-over.
    hold(nullptr, source);
    return tree;
}

wxDataFormat DnDSelectionDataObject::GetPreferredFormat(Direction) const {
    return selectionFormat();
}

size_t DnDSelectionDataObject::GetFormatCount(Direction) const {
    return 1;
}

void DnDSelectionDataObject::GetAllFormats(wxDataFormat* formats, Direction) const {
    formats[0] = selectionFormat();
}

size_t DnDSelectionDataObject::GetDataSize(const wxDataFormat& format) const {
    return format == selectionFormat() ? sizeof(DnDSelectionToken) : 0;
}

bool DnDSelectionDataObject::GetDataHere(const wxDataFormat& format, void* buf) const {
    if (format != selectionFormat() || !buf) return false;
    DnDSelectionToken token;
    DnDTokenTable& table = DnDTokenTable::instance();
    token.process = table.processId();
    token.instance = table.instanceNumber();
    // When nothing is held this writes key 0, which no receiver accepts.
    token.key = m_key;
    std::memcpy(buf, &token, sizeof token);
    return true;
}

bool DnDSelectionDataObject::SetData(const wxDataFormat& format, size_t len, const void* buf) {
    // Emptying first means every false return below leaves nothing held, which deliver relies on.
    hold(nullptr, nullptr);
    if (format != selectionFormat() || len != sizeof(DnDSelectionToken) || !buf) return false;
    DnDSelectionToken token;
    std::memcpy(&token, buf, sizeof token);
    Ref<TreeData> tree;
    DnDSelectionSource* source = nullptr;
    // resolve gives tree its own count, and hold then registers it under a new key for this
    // object.
    if (!DnDTokenTable::instance().resolve(token, tree, source)) return false;
    hold(tree.get(), source);
    return true;
}
