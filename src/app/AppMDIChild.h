#pragma once
// Base of every view window inside the main frame (the database view, table
// views, graphical views).
//
// Each child gets a small view number for its title, counted separately for
// each kind of view (graphical views "View 1", "View 2", ...; table views
// "Table 1", ...): the smallest number from 1 up that no open view of its kind
// holds. The database view, of its own kind, holds 0.
//
// The view registry lists the open table and graphical views (not the database
// view): the main frame's "New ... view" commands insert, the child's close
// handler removes, and "Close all" walks it.
//
// All of this is GUI-thread only.

#include <wx/mdi.h>

#include <string>
#include <vector>

class AppMainFrame;
class SqlDatabase;
class wxImage;
struct ViewRows;

/// The kinds of view, each numbered on its own.
enum class AppViewKind { Database, Graphical, Table, Other };

class AppMDIChild : public wxMDIChildFrame {
public:
    /// Creates the child frame inside parent (any id, empty title, default frame
    /// style, window name "frame"), sets its minimum size to 100x100 pixels,
    /// allocates its view number among the views of its kind and gives its tab
    /// a close button. Subclasses set their own title.
    AppMDIChild(AppMainFrame* parent, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, AppViewKind kind = AppViewKind::Other);

    /// Gives the view number back, and takes the window out of the view registry
    /// if it is still there (a child destroyed without a close request).
    ~AppMDIChild() override;

    /// The number allocated at construction (0 for the database view, from 1
    /// for the others).
    int viewNumber() const { return m_viewNumber; }
    AppViewKind viewKind() const { return m_kind; }

    /// Sets the title, which is also the text of the view's notebook tab.
    void SetTitle(const wxString& title) override;

    /// Whether the view's tab carries its own close button.
    bool hasTabCloseButton() const { return m_tabCloseButton; }

    /// The tab title of a view showing `table` (empty: no table yet):
    /// "<table> – <name> <number>", or "<name> <number>" without a table.
    static wxString viewTitle(const std::string& table, const wxString& name, int number);

    /// The main frame given at construction; it owns the shared dialogs and the
    /// database view.
    AppMainFrame* parentFrame() const { return m_parentFrame; }

    /// The loaded file db was closed (Close file). A view that shows tuples of
    /// db lets them go, shows nothing and says that its data is gone; other
    /// views do nothing (the default). db is still alive during the call.
    virtual void OnDataClosed(const SqlDatabase* db) { (void)db; }

    /// Pictures and rows out of a view (Save picture, Copy, Export rows,
    /// Print). The size in pixels of the view's picture as shown; (0, 0) for a
    /// view that has none (the default).
    virtual wxSize pictureSize() const { return wxSize(0, 0); }
    /// Draws the view's picture at `width` x `height` pixels into `image`
    /// (RGB). False with a reason in *error when it cannot (the default).
    virtual bool renderPicture(int width, int height, wxImage& image, std::string* error);
    /// The line printed above the picture: the view's title by default.
    virtual wxString pictureCaption() const { return GetTitle(); }
    /// The rows the view gives out, in its order: with `pickedOnly` only rows
    /// the user picked (false when none are); otherwise what the view shows.
    /// False when the view has no rows (the default).
    virtual bool viewRows(ViewRows& rows, bool pickedOnly) {
        (void)rows;
        (void)pickedOnly;
        return false;
    }

protected:
    /// Close request: removes the window from the view registry (no effect when it
    /// is not there) and lets the toolkit's default processing destroy it.
    /// Subclasses that handle EVT_CLOSE themselves (the database view only hides)
    /// replace it through their own event table or Bind().
    void OnClose(wxCloseEvent& event);

private:
    /// A status-line hover text belongs to the view that showed it: switching
    /// views clears it.
    void OnActivateChild(wxActivateEvent& event);

    AppMainFrame* m_parentFrame;
    AppViewKind m_kind;
    int m_viewNumber;
    bool m_tabCloseButton = false;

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
