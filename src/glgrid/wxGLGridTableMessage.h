#pragma once
// The notice a grid table sends its grid when its shape changes.

class wxGLGridTableBase;

/// Kinds of table messages (values of wxGLGridTableMessage::GetId).
enum wxGLGridTableRequest {
    wxGLGRIDTABLE_REQUEST_VIEW_GET_VALUES = 2000,
    wxGLGRIDTABLE_REQUEST_VIEW_SEND_VALUES,
    wxGLGRIDTABLE_NOTIFY_ROWS_INSERTED,
    wxGLGRIDTABLE_NOTIFY_ROWS_APPENDED,
    wxGLGRIDTABLE_NOTIFY_ROWS_DELETED,
    wxGLGRIDTABLE_NOTIFY_COLS_INSERTED,
    wxGLGRIDTABLE_NOTIFY_COLS_APPENDED,
    wxGLGRIDTABLE_NOTIFY_COLS_DELETED
};

/// A message from `table`: id is a wxGLGridTableRequest; comInt1 and comInt2
/// are (position, count) for insertions and deletions and (count, unused)
/// for appends.
class wxGLGridTableMessage {
public:
    wxGLGridTableMessage(wxGLGridTableBase* table, int id, int comInt1 = -1, int comInt2 = -1)
        : m_table(table), m_id(id), m_comInt1(comInt1), m_comInt2(comInt2) {}

    /// The table that sent it (not owned).
    wxGLGridTableBase* GetTableObject() const { return m_table; }
    /// A wxGLGridTableRequest.
    int GetId() const { return m_id; }
    /// comInt1 and comInt2 as given (-1 when not given).
    int GetCommandInt() const { return m_comInt1; }
    int GetCommandInt2() const { return m_comInt2; }

private:
    wxGLGridTableBase* m_table;
    int m_id;
    int m_comInt1;
    int m_comInt2;
};
