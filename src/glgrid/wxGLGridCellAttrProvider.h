#pragma once
// The attribute store of a grid table: attributes of single cells, of whole
// rows and of whole columns, kept in step when rows or columns are inserted
// or deleted.

#include "wxGLGridCellAttr.h"

#include <wx/clntdata.h>

#include <map>
#include <utility>

/// Holds one reference to every attribute stored. Owned by its table.
class wxGLGridCellAttrProvider : public wxClientDataContainer {
public:
    wxGLGridCellAttrProvider() = default;
    virtual ~wxGLGridCellAttrProvider();
    wxGLGridCellAttrProvider(const wxGLGridCellAttrProvider&) = delete;
    wxGLGridCellAttrProvider& operator=(const wxGLGridCellAttrProvider&) = delete;

    /// The attribute of the cell, with one reference for the caller, or null.
    /// Kind Cell, Row or Col asks for that store only; Any gives the cell's
    /// attribute, else the row's and column's merged into a new attribute
    /// (kind Merged), else whichever of the two exists.
    virtual wxGLGridCellAttr* GetAttr(int row, int col, wxGLGridCellAttr::wxAttrKind kind) const;

    /// Store `attr` for one cell, row or column, taking over the caller's
    /// reference; null removes what was stored.
    virtual void SetAttr(wxGLGridCellAttr* attr, int row, int col);
    virtual void SetRowAttr(wxGLGridCellAttr* attr, int row);
    virtual void SetColAttr(wxGLGridCellAttr* attr, int col);

    /// Rows were inserted (numRows > 0) or deleted (numRows < 0) at pos:
    /// attributes below move with their rows; those of deleted rows go.
    void UpdateAttrRows(size_t pos, int numRows);
    /// The same for columns.
    void UpdateAttrCols(size_t pos, int numCols);

private:
    using CellKey = std::pair<int, int>;
    static void put(std::map<int, wxGLGridCellAttr*>& store, int key, wxGLGridCellAttr* attr);
    static void shift(std::map<int, wxGLGridCellAttr*>& store, int pos, int count);

    std::map<CellKey, wxGLGridCellAttr*> m_cells;
    std::map<int, wxGLGridCellAttr*> m_rows;
    std::map<int, wxGLGridCellAttr*> m_cols;
};
