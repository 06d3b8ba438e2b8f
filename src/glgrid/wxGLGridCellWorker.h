#pragma once
// Common base of the grid's cell workers (the renderer): a reference count of
// its own.

#include <wx/clntdata.h>

/// A reference-counted worker shared by the grid and its attributes. Created
/// with a count of 1 owned by the creator; DecRef deletes the object when the
/// count reaches 0. Hold it through wxObjectDataPtr (which takes over a
/// reference) rather than pairing IncRef/DecRef by hand.
class wxGLGridCellWorker : public wxClientDataContainer {
public:
    wxGLGridCellWorker() = default;
    wxGLGridCellWorker(const wxGLGridCellWorker&) = delete;
    wxGLGridCellWorker& operator=(const wxGLGridCellWorker&) = delete;

    /// Adds a reference.
    void IncRef() { ++m_nRef; }
    /// Drops a reference; deletes the worker when none is left.
    void DecRef() {
        if (--m_nRef <= 0) delete this;
    }
    /// Current number of references (for tests and diagnostics).
    int GetRefCount() const { return m_nRef; }

protected:
    /// Only DecRef destroys a worker.
    virtual ~wxGLGridCellWorker();

private:
    int m_nRef = 1;
};
