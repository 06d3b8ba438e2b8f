#pragma once
// The attribute store of a grid table: attributes of single cells, of whole
// rows and of whole columns, kept in step when rows or columns are inserted
// or deleted.

#include "wxGLGridCellAttr.h"

#include <wx/clntdata.h>

#include <map>
#include <utility>

/// Holds a reference to every attribute stored. Owned by its table.
class wxGLGridCellAttrProvider : public wxClientDataContainer {
public:
    wxGLGridCellAttrProvider() = default;
    virtual ~wxGLGridCellAttrProvider() = default;
    wxGLGridCellAttrProvider(const wxGLGridCellAttrProvider&) = delete;
    wxGLGridCellAttrProvider& operator=(const wxGLGridCellAttrProvider&) = delete;

    /// The attribute of the cell, or null.
    /// Kind Cell, Row or Col asks for that store only; Any gives the cell's
    /// attribute, else the row's and column's merged into a new attribute
    /// (kind Merged), else whichever of the two exists.
    virtual wxGLGridCellAttrPtr GetAttr(int row, int col, wxGLGridCellAttr::wxAttrKind kind) const;

    /// Store `attr` for one cell, row or column; null removes what was
    /// stored.
    virtual void SetAttr(wxGLGridCellAttrPtr attr, int row, int col);
    virtual void SetRowAttr(wxGLGridCellAttrPtr attr, int row);
    virtual void SetColAttr(wxGLGridCellAttrPtr attr, int col);

    /// Rows were inserted (numRows > 0) or deleted (numRows < 0) at pos:
    /// attributes below move with their rows; those of deleted rows go.
    void UpdateAttrRows(size_t pos, int numRows);
    /// The same for columns.
    void UpdateAttrCols(size_t pos, int numCols);

private:
    using CellKey = std::pair<int, int>;
    static void put(std::map<int, wxGLGridCellAttrPtr>& store, int key, wxGLGridCellAttrPtr attr);
    static void shift(std::map<int, wxGLGridCellAttrPtr>& store, int pos, int count);

    std::map<CellKey, wxGLGridCellAttrPtr> m_cells;
    std::map<int, wxGLGridCellAttrPtr> m_rows;
    std::map<int, wxGLGridCellAttrPtr> m_cols;
};
