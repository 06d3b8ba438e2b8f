/*
 * Default behaviour for every table: shape changes are refused, column labels are spreadsheet
 * letters, and attributes go to a provider the table owns, created on the first CanHaveAttributes
 * call and deleted with the table. SendToView forwards shape messages to the grid set by SetView.
 */
#include "wxGLGridTableBase.h"

#include "wxGLGrid.h"

wxGLGridTableBase::~wxGLGridTableBase() {
    delete m_attrProvider;
}

void wxGLGridTableBase::Clear() {}

bool wxGLGridTableBase::InsertRows(size_t, size_t) {
    return false;
}
bool wxGLGridTableBase::AppendRows(size_t) {
    return false;
}
bool wxGLGridTableBase::DeleteRows(size_t, size_t) {
    return false;
}
bool wxGLGridTableBase::InsertCols(size_t, size_t) {
    return false;
}
bool wxGLGridTableBase::AppendCols(size_t) {
    return false;
}
bool wxGLGridTableBase::DeleteCols(size_t, size_t) {
    return false;
}

std::string wxGLGridTableBase::GetColLabelValue(int col) {
    // Spreadsheet letters: A..Z, AA..AZ, BA, ...
    std::string label;
    int n = col;
    do {
        label.insert(label.begin(), static_cast<char>('A' + n % 26));
        // Subtracting 1 after each division makes the letters a base-26 numbering without a zero
        // digit: col 27 gives 'B' (27 % 26 = 1), then n = 0 gives 'A', so "AB"; col 25 gives "Z"
        // and col 26 "AA".
        n = n / 26 - 1;
    } while (n >= 0);
    return label;
}

void wxGLGridTableBase::SetColLabelValue(int, const std::string&) {}

bool wxGLGridTableBase::CanHaveAttributes() {
    // Because the provider is created here, the SetAttr family below always has a store on this
    // base version; GetAttr answers null until something has called CanHaveAttributes.
    if (!m_attrProvider) m_attrProvider = new wxGLGridCellAttrProvider;
    return true;
}

wxGLGridCellAttrPtr wxGLGridTableBase::GetAttr(int row, int col,
                                               wxGLGridCellAttr::wxAttrKind kind) {
    return m_attrProvider ? m_attrProvider->GetAttr(row, col, kind) : wxGLGridCellAttrPtr();
}

void wxGLGridTableBase::SetAttr(wxGLGridCellAttrPtr attr, int row, int col) {
    // The pointer is checked as well, since an override of CanHaveAttributes may return true
    // without ever creating the provider.
    if (CanHaveAttributes() && m_attrProvider) m_attrProvider->SetAttr(attr, row, col);
}

void wxGLGridTableBase::SetRowAttr(wxGLGridCellAttrPtr attr, int row) {
    if (CanHaveAttributes() && m_attrProvider) m_attrProvider->SetRowAttr(attr, row);
}

void wxGLGridTableBase::SetColAttr(wxGLGridCellAttrPtr attr, int col) {
    if (CanHaveAttributes() && m_attrProvider) m_attrProvider->SetColAttr(attr, col);
}

bool wxGLGridTableBase::SendToView(const wxGLGridTableMessage& message) {
    if (!m_view) return false;
    m_view->ProcessTableMessage(message);
    return true;
}
