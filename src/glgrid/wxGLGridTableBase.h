#pragma once
// The data source of a wxGLGrid: an abstract table of rows and columns whose
// cells are produced as text on demand, with column labels and an optional
// attribute store. Tables with many rows compute values when asked instead of
// storing them.

#include "wxGLGridCellAttrProvider.h"
#include "wxGLGridTableMessage.h"

#include <wx/clntdata.h>
#include <wx/object.h>

#include <string>

class wxGLGrid;

/// Abstract table. Row and column indices are 0-based display positions.
/// Texts are 8-bit strings. There are no row labels. The table sends its
/// grid (the "view", set by wxGLGrid::SetTable) a wxGLGridTableMessage for
/// every change of its shape.
class wxGLGridTableBase : public wxObject, public wxClientDataContainer {
public:
    wxGLGridTableBase() = default;
    /// Deletes the attribute provider.
    ~wxGLGridTableBase() override;
    wxGLGridTableBase(const wxGLGridTableBase&) = delete;
    wxGLGridTableBase& operator=(const wxGLGridTableBase&) = delete;

    /// The table's shape; the grid reads it when the table is set and on
    /// every table message.
    virtual int GetNumberRows() = 0;
    virtual int GetNumberCols() = 0;
    /// Whether the cell holds nothing (used by Ctrl+arrow block moves).
    virtual bool IsEmptyCell(int row, int col) = 0;
    /// The cell's value as text; called for every cell drawn or measured, so
    /// it should be cheap. Out-of-range cells give "".
    virtual std::string GetValue(int row, int col) = 0;
    /// Stores a cell's text; tables that compute their values may ignore it.
    virtual void SetValue(int row, int col, const std::string& value) = 0;

    /// Empties the values (the shape stays). Does nothing here.
    virtual void Clear();
    /// Shape changes; each returns false when the table cannot do it (here:
    /// always false).
    virtual bool InsertRows(size_t pos = 0, size_t numRows = 1);
    virtual bool AppendRows(size_t numRows = 1);
    virtual bool DeleteRows(size_t pos = 0, size_t numRows = 1);
    virtual bool InsertCols(size_t pos = 0, size_t numCols = 1);
    virtual bool AppendCols(size_t numCols = 1);
    virtual bool DeleteCols(size_t pos = 0, size_t numCols = 1);

    /// Column label: here "A", "B", ..., "Z", "AA", ... by position.
    virtual std::string GetColLabelValue(int col);
    /// Does nothing here.
    virtual void SetColLabelValue(int col, const std::string& label);

    /// The grid showing this table (not owned; null when detached). Set by
    /// the grid when the table is given to it.
    virtual void SetView(wxGLGrid* grid) { m_view = grid; }
    virtual wxGLGrid* GetView() const { return m_view; }

    /// The attribute store (owned by the table), or null before
    /// CanHaveAttributes first made it.
    wxGLGridCellAttrProvider* GetAttrProvider() const { return m_attrProvider; }
    /// Whether cells may have attributes; creates the default provider on
    /// first use.
    virtual bool CanHaveAttributes();
    /// The cell's attribute, or null.
    virtual wxGLGridCellAttrPtr GetAttr(int row, int col,
                                        wxGLGridCellAttr::wxAttrKind kind = wxGLGridCellAttr::Any);
    /// Store attributes (dropped when the table cannot have attributes).
    virtual void SetAttr(wxGLGridCellAttrPtr attr, int row, int col);
    virtual void SetRowAttr(wxGLGridCellAttrPtr attr, int row);
    virtual void SetColAttr(wxGLGridCellAttrPtr attr, int col);

protected:
    /// Sends `message` to the grid when one is attached; false otherwise.
    bool SendToView(const wxGLGridTableMessage& message);

private:
    wxGLGrid* m_view = nullptr;
    wxGLGridCellAttrProvider* m_attrProvider = nullptr;
};
