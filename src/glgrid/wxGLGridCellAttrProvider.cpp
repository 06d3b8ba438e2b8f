#include "wxGLGridCellAttrProvider.h"

#include <vector>

wxGLGridCellAttrProvider::~wxGLGridCellAttrProvider() {
    for (auto& [key, attr] : m_cells)
        attr->DecRef();
    for (auto& [key, attr] : m_rows)
        attr->DecRef();
    for (auto& [key, attr] : m_cols)
        attr->DecRef();
}

wxGLGridCellAttr* wxGLGridCellAttrProvider::GetAttr(int row, int col,
                                                    wxGLGridCellAttr::wxAttrKind kind) const {
    auto found = [](wxGLGridCellAttr* attr) {
        if (attr) attr->IncRef();
        return attr;
    };
    auto cellIt = m_cells.find({row, col});
    wxGLGridCellAttr* cell = cellIt == m_cells.end() ? nullptr : cellIt->second;
    auto rowIt = m_rows.find(row);
    wxGLGridCellAttr* rowAttr = rowIt == m_rows.end() ? nullptr : rowIt->second;
    auto colIt = m_cols.find(col);
    wxGLGridCellAttr* colAttr = colIt == m_cols.end() ? nullptr : colIt->second;

    switch (kind) {
    case wxGLGridCellAttr::Cell:
        return found(cell);
    case wxGLGridCellAttr::Row:
        return found(rowAttr);
    case wxGLGridCellAttr::Col:
        return found(colAttr);
    case wxGLGridCellAttr::Any:
        if (cell) return found(cell);
        if (rowAttr && colAttr) {
            wxGLGridCellAttr* merged = rowAttr->Clone();
            merged->MergeWith(colAttr);
            merged->SetKind(wxGLGridCellAttr::Merged);
            return merged;
        }
        return found(rowAttr ? rowAttr : colAttr);
    default:
        return nullptr;
    }
}

void wxGLGridCellAttrProvider::SetAttr(wxGLGridCellAttr* attr, int row, int col) {
    auto it = m_cells.find({row, col});
    if (it != m_cells.end()) {
        it->second->DecRef();
        m_cells.erase(it);
    }
    if (attr) {
        attr->SetKind(wxGLGridCellAttr::Cell);
        m_cells[{row, col}] = attr;
    }
}

void wxGLGridCellAttrProvider::put(std::map<int, wxGLGridCellAttr*>& store, int key,
                                   wxGLGridCellAttr* attr) {
    auto it = store.find(key);
    if (it != store.end()) {
        it->second->DecRef();
        store.erase(it);
    }
    if (attr) store[key] = attr;
}

void wxGLGridCellAttrProvider::SetRowAttr(wxGLGridCellAttr* attr, int row) {
    if (attr) attr->SetKind(wxGLGridCellAttr::Row);
    put(m_rows, row, attr);
}

void wxGLGridCellAttrProvider::SetColAttr(wxGLGridCellAttr* attr, int col) {
    if (attr) attr->SetKind(wxGLGridCellAttr::Col);
    put(m_cols, col, attr);
}

void wxGLGridCellAttrProvider::shift(std::map<int, wxGLGridCellAttr*>& store, int pos, int count) {
    std::map<int, wxGLGridCellAttr*> moved;
    for (auto& [key, attr] : store) {
        if (key < pos) {
            moved[key] = attr;
        } else if (count < 0 && key < pos - count) {
            attr->DecRef();
        } else {
            moved[key + count] = attr;
        }
    }
    store.swap(moved);
}

void wxGLGridCellAttrProvider::UpdateAttrRows(size_t pos, int numRows) {
    const int p = static_cast<int>(pos);
    shift(m_rows, p, numRows);
    std::map<CellKey, wxGLGridCellAttr*> moved;
    for (auto& [key, attr] : m_cells) {
        if (key.first < p)
            moved[key] = attr;
        else if (numRows < 0 && key.first < p - numRows)
            attr->DecRef();
        else
            moved[{key.first + numRows, key.second}] = attr;
    }
    m_cells.swap(moved);
}

void wxGLGridCellAttrProvider::UpdateAttrCols(size_t pos, int numCols) {
    const int p = static_cast<int>(pos);
    shift(m_cols, p, numCols);
    std::map<CellKey, wxGLGridCellAttr*> moved;
    for (auto& [key, attr] : m_cells) {
        if (key.second < p)
            moved[key] = attr;
        else if (numCols < 0 && key.second < p - numCols)
            attr->DecRef();
        else
            moved[{key.first, key.second + numCols}] = attr;
    }
    m_cells.swap(moved);
}
