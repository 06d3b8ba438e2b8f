/*
 * Holds a cell's optional display values and answers each getter in three steps: the attribute's
 * own value, then its default attribute's answer, then a fixed fallback (system window colours,
 * the normal font, left and top alignment, overflow on, no renderer). Clone and MergeWith build
 * attributes from other attributes. The fallback to the default attribute is skipped when it
 * points to the attribute itself, so a default attribute linked to itself does not recurse.
 */
#include "wxGLGridCellAttr.h"

#include <wx/settings.h>

#include <utility>

wxGLGridCellAttr::wxGLGridCellAttr(wxGLGridCellAttr* defAttr) : m_defGridAttr(defAttr) {}

wxGLGridCellAttrPtr wxGLGridCellAttr::Clone() const {
    // The clone keeps the same default attribute and copies the renderer pointer, so the clone and
    // the original refer to one renderer.
    wxGLGridCellAttrPtr attr(new wxGLGridCellAttr(m_defGridAttr));
    attr->m_colText = m_colText;
    attr->m_colBack = m_colBack;
    attr->m_font = m_font;
    attr->m_hAlign = m_hAlign;
    attr->m_vAlign = m_vAlign;
    attr->m_sizeRows = m_sizeRows;
    attr->m_sizeCols = m_sizeCols;
    attr->m_overflow = m_overflow;
    attr->m_isReadOnly = m_isReadOnly;
    attr->m_attrkind = m_attrkind;
    attr->m_renderer = m_renderer;
    return attr;
}

void wxGLGridCellAttr::MergeWith(const wxGLGridCellAttr* other) {
    if (!other) return;
    if (!HasTextColour() && other->HasTextColour()) m_colText = other->m_colText;
    if (!HasBackgroundColour() && other->HasBackgroundColour()) m_colBack = other->m_colBack;
    if (!HasFont() && other->HasFont()) m_font = other->m_font;
    if (!HasAlignment() && other->HasAlignment()) {
        m_hAlign = other->m_hAlign;
        m_vAlign = other->m_vAlign;
    }
    // The span has no has-flag here: a 1 x 1 span counts as unset and takes other's span, so 1 x 1
    // merged with 2 x 3 becomes 2 x 3, while a 2 x 1 span stays.
    if (m_sizeRows == 1 && m_sizeCols == 1) {
        m_sizeRows = other->m_sizeRows;
        m_sizeCols = other->m_sizeCols;
    }
    if (!HasOverflowMode() && other->HasOverflowMode()) m_overflow = other->m_overflow;
    if (!HasReadWriteMode() && other->HasReadWriteMode()) m_isReadOnly = other->m_isReadOnly;
    if (!HasRenderer() && other->HasRenderer()) m_renderer = other->m_renderer;
    // The default link is always replaced by other's, even when other supplied no values.
    m_defGridAttr = other->m_defGridAttr;
}

void wxGLGridCellAttr::SetRenderer(wxGLGridCellRendererPtr renderer) {
    m_renderer = std::move(renderer);
}

wxColour wxGLGridCellAttr::GetTextColour() const {
    if (HasTextColour()) return m_colText;
    if (m_defGridAttr && m_defGridAttr != this) return m_defGridAttr->GetTextColour();
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
}

wxColour wxGLGridCellAttr::GetBackgroundColour() const {
    if (HasBackgroundColour()) return m_colBack;
    if (m_defGridAttr && m_defGridAttr != this) return m_defGridAttr->GetBackgroundColour();
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
}

wxFont wxGLGridCellAttr::GetFont() const {
    if (HasFont()) return m_font;
    if (m_defGridAttr && m_defGridAttr != this) return m_defGridAttr->GetFont();
    return *wxNORMAL_FONT;
}

void wxGLGridCellAttr::GetAlignment(int* hAlign, int* vAlign) const {
    int h = m_hAlign, v = m_vAlign;
    // -1 marks an unset direction, and each direction is filled on its own: a set horizontal value
    // with v == -1 takes only the default's vertical value.
    if ((h == -1 || v == -1) && m_defGridAttr && m_defGridAttr != this) {
        int dh = wxALIGN_LEFT, dv = wxALIGN_TOP;
        m_defGridAttr->GetAlignment(&dh, &dv);
        if (h == -1) h = dh;
        if (v == -1) v = dv;
    }
    // Directions still unset, with no usable default attribute, end as left and top.
    if (hAlign) *hAlign = h == -1 ? wxALIGN_LEFT : h;
    if (vAlign) *vAlign = v == -1 ? wxALIGN_TOP : v;
}

void wxGLGridCellAttr::GetSize(int* numRows, int* numCols) const {
    if (numRows) *numRows = m_sizeRows;
    if (numCols) *numCols = m_sizeCols;
}

bool wxGLGridCellAttr::GetOverflow() const {
    if (HasOverflowMode()) return m_overflow == Overflow;
    if (m_defGridAttr && m_defGridAttr != this) return m_defGridAttr->GetOverflow();
    return true;
}

wxGLGridCellRenderer* wxGLGridCellAttr::GetRenderer() const {
    if (m_renderer) return m_renderer.get();
    if (m_defGridAttr && m_defGridAttr != this) return m_defGridAttr->GetRenderer();
    return nullptr;
}
