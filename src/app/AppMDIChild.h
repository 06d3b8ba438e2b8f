#pragma once
// Base of every view window inside the main frame (the database view, table
// views, graphical views).
//
// Each child gets a small view number for its default title: the smallest
// number given back by a closed window, or else the number of open children.
// The database view, created first at start-up, holds 0, so the first view the
// user opens is number 1. Numbering starts again at 0 once every child is gone.
//
// The view registry lists the open table and graphical views (not the database
// view): the main frame's "New ... view" commands insert, the child's close
// handler removes, and "Close all" walks it.
//
// All of this is GUI-thread only.

#include <wx/mdi.h>

#include <vector>

class AppMainFrame;
class SqlDatabase;

class AppMDIChild : public wxMDIChildFrame {
public:
    /// Creates the child frame inside parent (any id, empty title, default frame
    /// style, window name "frame"), sets its minimum size to 100x100 pixels and
    /// allocates its view number. Subclasses set their own title.
    AppMDIChild(AppMainFrame* parent, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    /// Gives the view number back, and takes the window out of the view registry
    /// if it is still there (a child destroyed without a close request).
    ~AppMDIChild() override;

    /// The number allocated at construction (0 for the first child window).
    int viewNumber() const { return m_viewNumber; }

    /// The main frame given at construction; it owns the shared dialogs and the
    /// database view.
    AppMainFrame* parentFrame() const { return m_parentFrame; }

    /// The loaded file db was closed (Close file). A view that shows tuples of
    /// db lets them go, shows nothing and says that its data is gone; other
    /// views do nothing (the default). db is still alive during the call.
    virtual void OnDataClosed(const SqlDatabase* db) { (void)db; }

protected:
    /// Close request: removes the window from the view registry (no effect when it
    /// is not there) and lets the toolkit's default processing destroy it.
    /// Subclasses that handle EVT_CLOSE themselves (the database view only hides)
    /// replace it through their own event table or Bind().
    void OnClose(wxCloseEvent& event);

private:
    AppMainFrame* m_parentFrame;
    int m_viewNumber;

    wxDECLARE_EVENT_TABLE();
};

/// Number of AppMDIChild windows alive, the database view included.
int openWindowCount();

/// View registry: the open table and graphical views, in insertion order.
/// Inserting a window already present does nothing.
void viewRegistryInsert(AppMDIChild* view);
/// Removes view; no effect when it is not registered.
void viewRegistryRemove(AppMDIChild* view);
/// True when no view is registered.
bool viewRegistryIsEmpty();
/// The first registered view (the oldest), or nullptr when empty.
AppMDIChild* viewRegistryFirst();
/// Whether view is registered.
bool viewRegistryContains(const AppMDIChild* view);
/// Number of registered views.
int viewRegistrySize();
/// A copy of the registry, oldest first (safe to walk while views close).
std::vector<AppMDIChild*> viewRegistryViews();
