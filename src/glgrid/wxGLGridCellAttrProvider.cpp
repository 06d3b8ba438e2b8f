/*
 * Keeps attributes in three sorted maps, one keyed by (row, column), one by row and one by column;
 * each entry holds one reference. The setters stamp the kind on the attribute, then store it, or
 * erase the entry on null. GetAttr looks in all three maps and then picks or merges by the kind
 * asked for. Row and column changes rebuild a map under shifted keys and swap it in.
 */
#include "wxGLGridCellAttrProvider.h"

wxGLGridCellAttrPtr wxGLGridCellAttrProvider::GetAttr(int row, int col,
                                                      wxGLGridCellAttr::wxAttrKind kind) const {
    auto cellIt = m_cells.find({row, col});
    wxGLGridCellAttrPtr cell = cellIt == m_cells.end() ? wxGLGridCellAttrPtr() : cellIt->second;
    auto rowIt = m_rows.find(row);
    wxGLGridCellAttrPtr rowAttr = rowIt == m_rows.end() ? wxGLGridCellAttrPtr() : rowIt->second;
    auto colIt = m_cols.find(col);
    wxGLGridCellAttrPtr colAttr = colIt == m_cols.end() ? wxGLGridCellAttrPtr() : colIt->second;

    switch (kind) {
    case wxGLGridCellAttr::Cell:
        return cell;
    case wxGLGridCellAttr::Row:
        return rowAttr;
    case wxGLGridCellAttr::Col:
        return colAttr;
    case wxGLGridCellAttr::Any:
        if (cell) return cell;
        // The clone starts from the row's values, and MergeWith adds only what the row leaves
        // unset, so the row wins where both set a value. Each call makes a new object that the
        // caller alone holds.
        if (rowAttr && colAttr) {
            wxGLGridCellAttrPtr merged = rowAttr->Clone();
            merged->MergeWith(colAttr.get());
            merged->SetKind(wxGLGridCellAttr::Merged);
            return merged;
        }
        // A lone row or column attribute is returned itself, shared with the store, not copied.
        return rowAttr ? rowAttr : colAttr;
    // Default and Merged are never stored, so they give null.
    default:
        return wxGLGridCellAttrPtr();
    }
}

void wxGLGridCellAttrProvider::SetAttr(wxGLGridCellAttrPtr attr, int row, int col) {
    if (!attr) {
        m_cells.erase({row, col});
        return;
    }
    // The kind is set on the shared object, so an attribute stored in several places carries the
    // kind of its latest store.
    attr->SetKind(wxGLGridCellAttr::Cell);
    m_cells[{row, col}] = attr;
}

void wxGLGridCellAttrProvider::put(std::map<int, wxGLGridCellAttrPtr>& store, int key,
                                   wxGLGridCellAttrPtr attr) {
    if (attr)
        store[key] = attr;
    else
        store.erase(key);
}

void wxGLGridCellAttrProvider::SetRowAttr(wxGLGridCellAttrPtr attr, int row) {
    if (attr) attr->SetKind(wxGLGridCellAttr::Row);
    put(m_rows, row, attr);
}

void wxGLGridCellAttrProvider::SetColAttr(wxGLGridCellAttrPtr attr, int col) {
    if (attr) attr->SetKind(wxGLGridCellAttr::Col);
    put(m_cols, col, attr);
}

void wxGLGridCellAttrProvider::shift(std::map<int, wxGLGridCellAttrPtr>& store, int pos,
                                     int count) {
    std::map<int, wxGLGridCellAttrPtr> moved;
    // Example with pos 3 and count -2 (rows 3 and 4 deleted): key 1 stays, keys 3 and 4 are
    // dropped because they are below 5, and key 5 becomes 3. With count +2, key 3 becomes 5.
    for (auto& [key, attr] : store) {
        if (key < pos)
            moved[key] = attr;
        else if (count >= 0 || key >= pos - count)
            moved[key + count] = attr;
        // else: the attribute of a deleted row or column goes with it
    }
    // The old map dies here with the references of the dropped entries.
    store.swap(moved);
}

void wxGLGridCellAttrProvider::UpdateAttrRows(size_t pos, int numRows) {
    const int p = static_cast<int>(pos);
    shift(m_rows, p, numRows);
    // Cell keys move by row only, under the same rule as shift.
    std::map<CellKey, wxGLGridCellAttrPtr> moved;
    for (auto& [key, attr] : m_cells) {
        if (key.first < p)
            moved[key] = attr;
        else if (numRows >= 0 || key.first >= p - numRows)
            moved[{key.first + numRows, key.second}] = attr;
    }
    m_cells.swap(moved);
}

void wxGLGridCellAttrProvider::UpdateAttrCols(size_t pos, int numCols) {
    const int p = static_cast<int>(pos);
    shift(m_cols, p, numCols);
    // Cell keys move by column only.
    std::map<CellKey, wxGLGridCellAttrPtr> moved;
    for (auto& [key, attr] : m_cells) {
        if (key.second < p)
            moved[key] = attr;
        else if (numCols >= 0 || key.second >= p - numCols)
            moved[{key.first, key.second + numCols}] = attr;
    }
    m_cells.swap(moved);
}
