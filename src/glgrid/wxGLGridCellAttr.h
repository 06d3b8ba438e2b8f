#pragma once
// Display attributes of grid cells: colours, font, alignment, size and
// overflow, read-only flag and renderer. An attribute that does not set a
// value takes it from the grid's default attribute (its "default link").

#include "wxGLGridCellRenderer.h"

#include <wx/clntdata.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/object.h>

class wxGLGridCellAttr;
/// How attributes are held: the pointer owns one reference.
using wxGLGridCellAttrPtr = wxObjectDataPtr<wxGLGridCellAttr>;

/// A reference-counted attribute, created with a count of 1 owned by the
/// creator (hold it through wxGLGridCellAttrPtr). The cells of a grid share one
/// default attribute that defines every value; other attributes override some
/// of them. There is no editor: the grid is never edited in place.
class wxGLGridCellAttr : public wxClientDataContainer {
public:
    /// Where an attribute comes from.
    enum wxAttrKind { Any, Default, Cell, Row, Col, Merged };

    /// An attribute that sets nothing; `defAttr` (not counted here, may be
    /// null) supplies the missing values.
    explicit wxGLGridCellAttr(wxGLGridCellAttr* defAttr = nullptr);
    wxGLGridCellAttr(const wxGLGridCellAttr&) = delete;
    wxGLGridCellAttr& operator=(const wxGLGridCellAttr&) = delete;

    /// A copy of the values this attribute sets; the renderer is shared.
    wxGLGridCellAttrPtr Clone() const;
    /// Takes every value that `other` sets and this one does not.
    void MergeWith(const wxGLGridCellAttr* other);

    /// Adds a reference (wxGLGridCellAttrPtr calls these two).
    void IncRef() { ++m_nRef; }
    /// Drops a reference; deletes the attribute when none is left.
    void DecRef() {
        if (--m_nRef <= 0) delete this;
    }

    /// Set one value each; an invalid colour or font leaves it unset again.
    void SetTextColour(const wxColour& colour) { m_colText = colour; }
    void SetBackgroundColour(const wxColour& colour) { m_colBack = colour; }
    void SetFont(const wxFont& font) { m_font = font; }
    /// Horizontal and vertical alignment (wxALIGN_* values); -1 leaves a
    /// direction unset.
    void SetAlignment(int hAlign, int vAlign) {
        m_hAlign = hAlign;
        m_vAlign = vAlign;
    }
    /// Cells the cell spans (1 x 1 unless set). Kept for renderers; the grid
    /// itself draws every cell alone.
    void SetSize(int numRows, int numCols) {
        m_sizeRows = numRows;
        m_sizeCols = numCols;
    }
    /// Whether text may run on into empty cells to its right (on in the
    /// grid's default attribute). Kept for renderers.
    void SetOverflow(bool allow = true) { m_overflow = allow ? Overflow : SingleCell; }
    /// A read-only current cell is outlined with the thinner pen.
    void SetReadOnly(bool isReadOnly = true) { m_isReadOnly = isReadOnly ? ReadOnly : ReadWrite; }
    /// Keeps `renderer` (null clears).
    void SetRenderer(wxGLGridCellRendererPtr renderer);
    /// Where the attribute comes from (Cell unless set).
    void SetKind(wxAttrKind kind) { m_attrkind = kind; }
    wxAttrKind GetKind() const { return m_attrkind; }

    /// Whether this attribute itself sets the value (not its default link).
    bool HasTextColour() const { return m_colText.IsOk(); }
    bool HasBackgroundColour() const { return m_colBack.IsOk(); }
    bool HasFont() const { return m_font.IsOk(); }
    bool HasAlignment() const { return m_hAlign != -1 || m_vAlign != -1; }
    bool HasRenderer() const { return m_renderer.get() != nullptr; }
    bool HasReadWriteMode() const { return m_isReadOnly != Unset; }
    bool HasOverflowMode() const { return m_overflow != UnsetOverflow; }

    /// The value, from this attribute or else its default link (the
    /// toolkit's neutral value when neither sets it).
    wxColour GetTextColour() const;
    wxColour GetBackgroundColour() const;
    wxFont GetFont() const;
    /// Null pointers are not written.
    void GetAlignment(int* hAlign, int* vAlign) const;
    void GetSize(int* numRows, int* numCols) const;
    bool GetOverflow() const;
    /// The renderer (not counted for the caller), or the default link's.
    wxGLGridCellRenderer* GetRenderer() const;
    /// Only this attribute's own flag: unset counts as writable.
    bool IsReadOnly() const { return m_isReadOnly == ReadOnly; }

    /// The attribute that supplies unset values (not counted; may be null).
    void SetDefAttr(wxGLGridCellAttr* defAttr) { m_defGridAttr = defAttr; }

private:
    ~wxGLGridCellAttr() = default;

    enum ReadMode { Unset = -1, ReadWrite, ReadOnly };
    enum OverflowMode { UnsetOverflow = -1, SingleCell, Overflow };

    int m_nRef = 1;
    wxColour m_colText;
    wxColour m_colBack;
    wxFont m_font;
    int m_hAlign = -1;
    int m_vAlign = -1;
    int m_sizeRows = 1;
    int m_sizeCols = 1;
    OverflowMode m_overflow = UnsetOverflow;
    wxGLGridCellRendererPtr m_renderer;
    wxGLGridCellAttr* m_defGridAttr = nullptr;
    ReadMode m_isReadOnly = Unset;
    wxAttrKind m_attrkind = Cell;
};
