#pragma once
// The main window: a multiple-document parent frame with the File and Help
// menus, the toolbar, the accelerators, the status line and the commands that
// open database files, create views, show the database view and the
// visualization settings dialog, close all views, show the about box and quit.
//
// The frame owns three windows for its whole life, created at start-up by
// createOwnedWindows() through the hooks of AppViews.h: the visualization
// settings dialog, the scenario chooser (both hidden) and the database view
// (hidden). They are destroyed by the frame's close handler, not by the views.
// Table and graphical views are MDI children (AppMDIChild) held in the view
// registry; the toolkit destroys any that remain when the frame goes.

#include <wx/mdi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppMDIChild;
class AppExportCommands;
class AppFileLoader;
class SqlDatabase;
class wxFileHistory;
class DatabaseUI;
class VisualizationTable;
class ScenariosUI;

/// Command identifiers, each shared by a menu item, a toolbar tool and an
/// accelerator. They are the program's own numbers; 5006 is also the toolkit's
/// exit id, and 5013 is used for About as the program always has (in this
/// toolkit version wxID_ABOUT is 5014, which here is "Visualization settings").
enum AppCommand {
    ID_NEW_GRAPHICAL_VIEW = 101,
    ID_NEW_TABLE_VIEW = 102,
    ID_SHOW_DATABASE_VIEW = 103,
    ID_OPEN_FILE = 104,
    ID_SAVE_DATA = 105,
    ID_CLOSE_ALL = 108,
    ID_CLOSE_VIEW = 109,
    ID_CLOSE_FILE = 110,
    ID_APP_EXIT = 5006,
    ID_APP_ABOUT = 5013,
    ID_VISUALIZATION_SETTINGS = 5014,
    ID_COPY = 5015,
    ID_CUT = 5016,
    ID_PASTE = 5017,
    ID_PRINT = 5019,
};

class AppMainFrame : public wxMDIParentFrame {
public:
    /// Creates the frame (no parent, title "Brandolin", 400x400 pixels, default
    /// frame style plus scroll bars for the client area), its toolbar and its
    /// accelerator table (Ctrl-V, Ctrl-T, Ctrl-W, Ctrl-Q). Menus, status line and owned
    /// windows come from the calls below, in start-up order. The new frame
    /// becomes theMainFrame().
    AppMainFrame(const wxString& title = "Brandolin", const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxSize(400, 400));
    ~AppMainFrame() override;

    /// The smallest size the frame takes (pixels): a smaller size asked for
    /// is raised to it, as the toolkit cannot lay the frame out below it.
    static wxSize minimumSize();

    /// Builds the "&File" and "&Help" menus and attaches the menu bar.
    void createMenus();

    /// Creates the status line: one field with a size grip, named "status_line".
    void createStatusLine();

    /// Creates the visualization settings dialog, the scenario chooser and the
    /// database view, in that order, through the hooks (a missing hook leaves
    /// its window absent). All three start hidden.
    void createOwnedWindows();

    /// Told on the GUI thread how a load ended: the database (null when the
    /// load failed or was cancelled) and the reason.
    using LoadDone = std::function<void(SqlDatabase* db, const std::string& error)>;

    /// Loads a file as the Open command does, on a worker thread (see
    /// AppFileLoader.h): returns at once, while the status line shows the
    /// progress with a Cancel button and the window goes on answering; a
    /// second file asked for meanwhile waits its turn. When the load ends,
    /// on the GUI thread: the database is registered (or the loaded database
    /// of that name reused), "File loaded ok: ..." goes to the status line,
    /// the file to the recent files, and the database view (shown, hidden or a
    /// background page) is refreshed; then done runs. A failed load reports
    /// the file and the reason in the status line and in a message box; a
    /// cancelled one says so in the status line; neither registers anything.
    /// Nothing of a load ends after the frame began to close.
    void loadFile(const std::string& fileName, LoadDone done = LoadDone());
    /// loadFile, then waits for its end, running the GUI thread's pending
    /// events (not the user's input) meanwhile: for tests and batch steps
    /// that need the database before going on. Returns true when a database
    /// was loaded or found; otherwise the reason goes to *error (when given).
    bool openFile(const std::string& fileName, std::string* error = nullptr);
    /// Loads several files in turn as loadFile does (a drop of files on the
    /// window); returns at once.
    void openFiles(const std::vector<std::string>& fileNames);
    /// The loads of this frame (the running one and the queue).
    AppFileLoader* fileLoader() const { return m_loader.get(); }

    /// Close file: every view showing tables of the loaded file fileName lets
    /// them go and says so (AppMDIChild::OnDataClosed), the file's database
    /// leaves the registry and the database view, and the status line says
    /// "Closed <file>". False when no file of that name is loaded.
    bool closeFile(const std::string& fileName);

    /// The recent files (the last nine opened, newest first), kept in the
    /// toolkit's configuration (wxConfigBase::Get()) and shown as the
    /// "Recent files" submenu of the File menu.
    wxFileHistory* fileHistory() const { return m_history.get(); }

    /// "New graphical view" / "New table view": makes the window through its
    /// hook, adds it to the view registry and shows it. Returns the window, or
    /// nullptr when the view kind is not available.
    AppMDIChild* newGraphicalView();
    AppMDIChild* newTableView();

    /// Refreshes the database view, then shows and activates it.
    void showDatabaseView();

    /// Asks every registered view to close (without forcing). A view that vetoes
    /// its close stays open and is not asked again by this call.
    void closeAll();

    /// Asks the active view to close (without forcing); the database view only
    /// hides. Returns false when no view is active.
    bool closeActiveView();

    /// The question asked before the frame closes with `views` table and
    /// graphical views open ("1 view still open, close anyhow?").
    static wxString confirmCloseText(int views);

    /// Whether closing with `views` table and graphical views open asks first:
    /// only with views open, and unless "UI.confirmClose" is set to 0 (a
    /// missing key asks).
    static bool confirmCloseWanted(int views);

    /// The owned windows; nullptr when their subsystem is absent or after the
    /// frame's close handler destroyed them.
    VisualizationTable* visualizationTable() const { return m_visualizationTable; }
    ScenariosUI* scenariosUI() const { return m_scenariosUI; }
    DatabaseUI* databaseView() const { return m_databaseView; }
    /// The database view as a toolkit window (nullptr when absent).
    wxWindow* databaseViewWindow() const { return m_databaseViewWindow; }
    /// The visualization settings dialog as a toolkit window (nullptr when absent).
    wxWindow* visualizationTableWindow() const { return m_visualizationTableWindow; }
    /// The scenario chooser as a toolkit window (nullptr when absent).
    wxWindow* scenariosUIWindow() const { return m_scenariosUIWindow; }

    /// The text of the about box (name, version and purpose).
    static wxString aboutText();

    /// Whether a command can do anything now: a view or dialog command only
    /// when its subsystem is there; Save (picture), Copy and Print only with
    /// an active view that has a picture (AppExportCommands); Cut and Paste
    /// never (nothing here is edited); every other command always.
    /// Menu items and tools follow it through the toolkit's update events.
    bool commandAvailable(int id) const;

protected:
    void OnOpenFile(wxCommandEvent& event);
    void OnNewGraphicalView(wxCommandEvent& event);
    void OnNewTableView(wxCommandEvent& event);
    void OnShowDatabaseView(wxCommandEvent& event);
    void OnVisualizationSettings(wxCommandEvent& event);
    void OnCloseAll(wxCommandEvent& event);
    void OnCloseView(wxCommandEvent& event);
    /// Asks which loaded file to close (when there are several) and closes it.
    void OnCloseFile(wxCommandEvent& event);
    /// Opens the recent file of the chosen menu item; a file that is gone
    /// leaves the list.
    void OnRecentFile(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    /// Asks for confirmation when views are open (confirmCloseWanted); then
    /// cancels the loads (a load's end arriving later is dropped), destroys
    /// the owned windows and the frame.
    void OnClose(wxCloseEvent& event);
    /// Keeps the MDI client area at (0, 0) with the full client size.
    void OnSize(wxSizeEvent& event);
    /// Enables or disables a menu item or tool by commandAvailable().
    void OnUpdateCommand(wxUpdateUIEvent& event);

private:
    void createToolBar();
    void destroyOwnedWindows();
    void saveHistory();
    // Reports how a load ended (AppFileLoader::Ended).
    void loadEnded(const std::string& fileName, SqlDatabase* db, const std::string& error,
                   bool cancelled);
    void watchOwnedWindow(wxWindow* window);
    void OnOwnedWindowDestroyed(wxWindowDestroyEvent& event);
    AppMDIChild* addView(AppMDIChild* view);

    VisualizationTable* m_visualizationTable = nullptr;
    wxWindow* m_visualizationTableWindow = nullptr;
    ScenariosUI* m_scenariosUI = nullptr;
    wxWindow* m_scenariosUIWindow = nullptr;
    DatabaseUI* m_databaseView = nullptr;
    wxWindow* m_databaseViewWindow = nullptr;
    std::unique_ptr<wxFileHistory> m_history;
    std::unique_ptr<AppFileLoader> m_loader;
    /// Save picture, Copy, Export rows, Print: pushed onto this frame's
    /// handlers, popped and deleted by the destructor.
    AppExportCommands* m_export = nullptr;

    wxDECLARE_EVENT_TABLE();
};

/// The main frame while it exists (set by its constructor, cleared by its
/// destructor), else nullptr. It is the parent of every new view.
AppMainFrame* theMainFrame();
