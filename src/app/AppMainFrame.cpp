#include "AppMainFrame.h"

#include "AppBitmaps.h"
#include "AppConfig.h"
#include "AppExportCommands.h"
#include "AppFileDrop.h"
#include "AppFileLoader.h"
#include "AppMDIChild.h"
#include "AppMessageBox.h"
#include "AppViews.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "toolimages/brandolin_icon.xpm"
#include "toolimages/graphview.xpm"
#include "toolimages/help.xpm"
#include "toolimages/paste.xpm"
#include "toolimages/print.xpm"
#include "toolimages/save.xpm"

namespace {
AppMainFrame* g_mainFrame = nullptr;

// Texts are 8-bit; file names need not be UTF-8.
wxString toWx(const std::string& s) {
    wxString w = wxString::FromUTF8(s.c_str());
    if (w.empty() && !s.empty()) w = wxString(s.c_str(), wxConvISO8859_1);
    return w;
}

// A tool whose image file is missing gets a blank image rather than none, since
// the toolkit refuses tools without a valid bitmap.
wxBitmap toolImage(const wxString& file) {
    wxBitmap bitmap = loadAppBitmap(file);
    if (bitmap.IsOk()) return bitmap;
    wxImage blank(16, 15);
    blank.InitAlpha();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            blank.SetAlpha(x, y, 0);
    return wxBitmap(blank);
}
} // namespace

AppMainFrame* theMainFrame() {
    return g_mainFrame;
}

wxBEGIN_EVENT_TABLE(AppMainFrame, wxMDIParentFrame)
    EVT_MENU(ID_OPEN_FILE, AppMainFrame::OnOpenFile)
    EVT_MENU(ID_NEW_GRAPHICAL_VIEW, AppMainFrame::OnNewGraphicalView)
    EVT_MENU(ID_NEW_TABLE_VIEW, AppMainFrame::OnNewTableView)
    EVT_MENU(ID_SHOW_DATABASE_VIEW, AppMainFrame::OnShowDatabaseView)
    EVT_MENU(ID_VISUALIZATION_SETTINGS, AppMainFrame::OnVisualizationSettings)
    EVT_MENU(ID_CLOSE_ALL, AppMainFrame::OnCloseAll)
    EVT_MENU(ID_CLOSE_VIEW, AppMainFrame::OnCloseView)
    EVT_MENU(ID_CLOSE_FILE, AppMainFrame::OnCloseFile)
    EVT_MENU_RANGE(wxID_FILE1, wxID_FILE9, AppMainFrame::OnRecentFile)
    EVT_MENU(ID_APP_EXIT, AppMainFrame::OnExit)
    EVT_MENU(ID_APP_ABOUT, AppMainFrame::OnAbout)
    EVT_UPDATE_UI(ID_NEW_GRAPHICAL_VIEW, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_NEW_TABLE_VIEW, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_SHOW_DATABASE_VIEW, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_VISUALIZATION_SETTINGS, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_SAVE_DATA, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_COPY, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_CUT, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PASTE, AppMainFrame::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PRINT, AppMainFrame::OnUpdateCommand)
    EVT_CLOSE(AppMainFrame::OnClose)
    EVT_SIZE(AppMainFrame::OnSize)
wxEND_EVENT_TABLE()

AppMainFrame::AppMainFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxMDIParentFrame(nullptr, wxID_ANY, title, pos, size,
                       wxDEFAULT_FRAME_STYLE | wxHSCROLL | wxVSCROLL) {
    g_mainFrame = this;
    createToolBar();
    m_export = new AppExportCommands(this);
    PushEventHandler(m_export);

    // Exit takes the desktop's usual Ctrl-Q: Ctrl-X is Cut everywhere else and
    // must never end the program by accident.
    wxAcceleratorEntry entries[4];
    entries[0].Set(wxACCEL_CTRL, 'V', ID_NEW_GRAPHICAL_VIEW);
    entries[1].Set(wxACCEL_CTRL, 'T', ID_NEW_TABLE_VIEW);
    entries[2].Set(wxACCEL_CTRL, 'W', ID_CLOSE_VIEW);
    entries[3].Set(wxACCEL_CTRL, 'Q', ID_APP_EXIT);
    SetAcceleratorTable(wxAcceleratorTable(4, entries));

    // The executable carries no icon resource on this platform; use our own.
    SetIcon(wxIcon(brandolin_icon_xpm));

    // Files dropped from the desktop anywhere on the window, also over the
    // area that holds the views.
    SetDropTarget(new AppFileDropTarget(this));
    if (wxWindow* client = GetClientWindow()) client->SetDropTarget(new AppFileDropTarget(this));

    m_loader.reset(new AppFileLoader(
        this, [this](const std::string& fileName, SqlDatabase* db, const std::string& error,
                     bool cancelled) { loadEnded(fileName, db, error, cancelled); }));
    m_history.reset(new wxFileHistory(9, wxID_FILE1));
    if (wxConfigBase* config = wxConfigBase::Get()) m_history->Load(*config);

    // Below this the toolkit cannot fit the tabs of the views, the tool bar
    // and the status line into the window (it complains and allocates
    // negative sizes): the window never gets smaller.
    SetMinSize(minimumSize());
    wxSize atLeast = GetSize();
    atLeast.IncTo(minimumSize());
    if (atLeast != GetSize()) SetSize(atLeast);
}

wxSize AppMainFrame::minimumSize() {
    return wxSize(400, 300);
}

AppMainFrame::~AppMainFrame() {
    // A load still running is cancelled and its worker waited for, before
    // anything it would report to goes.
    m_loader.reset();
    if (m_export) PopEventHandler(true);
    for (wxWindow* w : {m_visualizationTableWindow, m_scenariosUIWindow, m_databaseViewWindow})
        if (w) w->Unbind(wxEVT_DESTROY, &AppMainFrame::OnOwnedWindowDestroyed, this);
    if (g_mainFrame == this) g_mainFrame = nullptr;
}

void AppMainFrame::createToolBar() {
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxNO_BORDER, wxID_ANY, "toolbar");
    auto add = [bar](int id, const wxString& tip, const wxBitmap& image,
                     wxItemKind kind = wxITEM_NORMAL) {
        bar->AddTool(id, wxEmptyString, image, wxNullBitmap, kind, tip, wxEmptyString);
    };
    add(ID_OPEN_FILE, "Open database", toolImage("bitmaps/open.png"));
    add(ID_SAVE_DATA, "Save picture", wxBitmap(save_xpm));
    add(ID_SHOW_DATABASE_VIEW, "Show database view", toolImage("bitmaps/db.png"));
    add(ID_NEW_GRAPHICAL_VIEW, "New graphical view", wxBitmap(graphview_xpm));
    add(ID_NEW_TABLE_VIEW, "New table view", toolImage("bitmaps/table.png"));
    bar->AddSeparator();
    add(ID_COPY, "Copy", toolImage("bitmaps/copy.png"));
    add(ID_CUT, "Cut", toolImage("bitmaps/cut.png"));
    add(ID_PASTE, "Paste", wxBitmap(paste_xpm));
    bar->AddSeparator();
    add(ID_PRINT, "Print", wxBitmap(print_xpm));
    bar->AddSeparator();
    add(ID_APP_ABOUT, "Help", wxBitmap(help_xpm), wxITEM_CHECK);
    bar->Realize();
}

void AppMainFrame::createMenus() {
    auto* file = new wxMenu;
    file->Append(ID_OPEN_FILE, "&Open file\tCtrl-O", "Open a database file");
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "&Recent files", "Open a file opened before");
    m_history->UseMenu(recent);
    m_history->AddFilesToMenu(recent);
    file->Append(ID_CLOSE_FILE, "Close &file", "Close a loaded file and its tables");
    file->Append(ID_NEW_GRAPHICAL_VIEW, "New graphical &view\tCtrl-V",
                 "Create a new graphical view");
    file->Append(ID_NEW_TABLE_VIEW, "New &table view\tCtrl-T", "Create a new table view");
    file->Append(ID_SHOW_DATABASE_VIEW, "Show &database view\tCtrl-D", "Show the database view");
    file->Append(ID_VISUALIZATION_SETTINGS, "Visualization &settings\tCtrl-S",
                 "Specify visualization settings");
    file->Append(ID_CLOSE_VIEW, "Close &view\tCtrl-W", "Close the active view");
    file->Append(ID_CLOSE_ALL, "&Close all", "Close all opened windows");
    file->Append(ID_APP_EXIT, "E&xit\tCtrl-Q", "Quit the program");

    auto* help = new wxMenu;
    help->Append(ID_APP_ABOUT, "&About\tF1", wxEmptyString);

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(help, "&Help");
    addExportMenuItems(file, bar);
    SetMenuBar(bar);
}

void AppMainFrame::createStatusLine() {
    CreateStatusBar(1, wxSTB_DEFAULT_STYLE, wxID_ANY, "status_line");
}

void AppMainFrame::createOwnedWindows() {
    AppViews& views = appViews();
    if (views.makeVisualizationSettings) {
        AppOwnedWindow<VisualizationTable> w = views.makeVisualizationSettings(this);
        m_visualizationTable = w.object;
        m_visualizationTableWindow = w.window;
        watchOwnedWindow(m_visualizationTableWindow);
    }
    if (views.makeScenarioChooser) {
        AppOwnedWindow<ScenariosUI> w = views.makeScenarioChooser(this);
        m_scenariosUI = w.object;
        m_scenariosUIWindow = w.window;
        watchOwnedWindow(m_scenariosUIWindow);
        if (m_scenariosUIWindow) m_scenariosUIWindow->Hide();
    }
    if (views.makeDatabaseView) {
        AppOwnedWindow<DatabaseUI> w = views.makeDatabaseView(this);
        m_databaseView = w.object;
        m_databaseViewWindow = w.window;
        watchOwnedWindow(m_databaseViewWindow);
        if (m_databaseViewWindow) m_databaseViewWindow->Hide();
    }
}

void AppMainFrame::watchOwnedWindow(wxWindow* window) {
    // The owned windows are normally destroyed only by the close handler, but a
    // window destroyed some other way must not leave a dangling pointer here.
    if (window) window->Bind(wxEVT_DESTROY, &AppMainFrame::OnOwnedWindowDestroyed, this);
}

void AppMainFrame::OnOwnedWindowDestroyed(wxWindowDestroyEvent& event) {
    event.Skip();
    wxObject* gone = event.GetEventObject();
    if (gone == m_visualizationTableWindow) {
        m_visualizationTableWindow = nullptr;
        m_visualizationTable = nullptr;
    } else if (gone == m_scenariosUIWindow) {
        m_scenariosUIWindow = nullptr;
        m_scenariosUI = nullptr;
    } else if (gone == m_databaseViewWindow) {
        m_databaseViewWindow = nullptr;
        m_databaseView = nullptr;
    }
}

bool AppMainFrame::commandAvailable(int id) const {
    const AppViews& views = appViews();
    switch (id) {
    case ID_NEW_GRAPHICAL_VIEW:
        return bool(views.makeGraphicalView);
    case ID_NEW_TABLE_VIEW:
        return bool(views.makeTableView);
    case ID_SHOW_DATABASE_VIEW:
        return m_databaseViewWindow != nullptr;
    case ID_VISUALIZATION_SETTINGS:
        return m_visualizationTableWindow != nullptr;
    case ID_SAVE_DATA:
    case ID_COPY:
    case ID_PRINT:
        return m_export && m_export->available(id);
    case ID_CUT:
    case ID_PASTE:
        return false; // nothing here is edited
    default:
        return true;
    }
}

void AppMainFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    event.Enable(commandAvailable(event.GetId()));
}

void AppMainFrame::loadFile(const std::string& fileName, LoadDone done) {
    if (!m_loader->load(fileName, std::move(done)))
        statusLog("Not loading %s: the window is closing", fileName.c_str());
}

bool AppMainFrame::openFile(const std::string& fileName, std::string* reason) {
    struct Outcome {
        bool ended = false;
        bool loaded = false;
        std::string error;
    };
    auto outcome = std::make_shared<Outcome>();
    if (!m_loader->load(fileName, [outcome](SqlDatabase* db, const std::string& error) {
            outcome->ended = true;
            outcome->loaded = db != nullptr;
            outcome->error = error;
        })) {
        if (reason) *reason = "the window is closing";
        return false;
    }
    // Only pending events run here (the end arrives as one); the frame is
    // never deleted by them, but it may begin to close, which ends the load.
    while (!outcome->ended && !m_loader->isShutDown()) {
        wxTheApp->ProcessPendingEvents();
        if (!outcome->ended) wxMilliSleep(1);
    }
    if (!outcome->ended) outcome->error = "the window was closed";
    if (reason) *reason = outcome->error;
    return outcome->loaded;
}

void AppMainFrame::loadEnded(const std::string& fileName, SqlDatabase* db,
                             const std::string& failure, bool cancelled) {
    if (!db && cancelled) {
        statusLog("Loading %s was cancelled: nothing of it was loaded", fileName.c_str());
        return;
    }
    if (!db) {
        // A failed load is reported as such, never as "File loaded ok: 0 tables".
        const std::string error = failure.empty() ? std::string("unknown error") : failure;
        statusLog("Could not load %s: %s", fileName.c_str(), error.c_str());
        appMessageBox(
            wxString::Format("Could not load the file \"%s\":\n%s.", toWx(fileName), toWx(error)),
            "Load failed", wxOK | wxICON_ERROR, this);
        return;
    }
    // Remember the file for the recent files, by its full path.
    wxFileName full(toWx(fileName));
    full.MakeAbsolute();
    m_history->AddFileToHistory(full.GetFullPath());
    saveHistory();
    const int tables = db->tableCount();
    // The tables' own row counts, made while the file loaded: counting a
    // million rows here again would hold the window.
    long long rows = 0;
    for (const std::string& table : db->tableNames())
        rows += db->tableHandle(table)->rowCount();
    const int entries = static_cast<int>(std::min<long long>(rows, 2147483647LL));
    statusLog("File loaded ok: %d table%s, %d entries", tables, tables == 1 ? "" : "s", entries);
    if (!db->loadProblem().empty()) {
        // A script that stopped part way: what ran is loaded, but the user
        // must know that the rest did not run.
        statusLog("%s: %s", fileName.c_str(), db->loadProblem().c_str());
        appMessageBox(wxString::Format("The file \"%s\" was loaded only in part: %s.\nThe "
                                       "statements before that line ran: %d table%s, %d entries.",
                                       toWx(fileName), toWx(db->loadProblem()), tables,
                                       tables == 1 ? "" : "s", entries),
                      "Script stopped", wxOK | wxICON_WARNING, this);
    }
    if (!db->loadNote().empty()) statusLog("%s: %s", fileName.c_str(), db->loadNote().c_str());
    // Refresh the database view even when it is hidden or a background page (a
    // notebook page that is not selected reports IsShown() false): it must list
    // the new tables whenever it is next looked at. A refresh is cheap.
    if (m_databaseViewWindow && appViews().refreshDatabaseView)
        appViews().refreshDatabaseView(m_databaseView);
}

AppMDIChild* AppMainFrame::addView(AppMDIChild* view) {
    if (!view) return nullptr;
    viewRegistryInsert(view);
    view->Show();
    return view;
}

AppMDIChild* AppMainFrame::newGraphicalView() {
    if (!appViews().makeGraphicalView) return nullptr;
    return addView(appViews().makeGraphicalView(this));
}

AppMDIChild* AppMainFrame::newTableView() {
    if (!appViews().makeTableView) return nullptr;
    return addView(appViews().makeTableView(this));
}

void AppMainFrame::showDatabaseView() {
    if (!m_databaseViewWindow) return;
    if (appViews().refreshDatabaseView) appViews().refreshDatabaseView(m_databaseView);
    m_databaseViewWindow->Show();
    if (auto* child = dynamic_cast<wxMDIChildFrame*>(m_databaseViewWindow)) child->Activate();
}

void AppMainFrame::closeAll() {
    // Walk a copy: each close takes its view out of the registry, and a view that
    // vetoes its close must not make this loop spin forever.
    for (AppMDIChild* view : viewRegistryViews())
        if (viewRegistryContains(view)) view->Close(false);
}

bool AppMainFrame::closeActiveView() {
    wxMDIChildFrame* active = GetActiveChild();
    if (!active) return false;
    active->Close(false);
    return true;
}

wxString AppMainFrame::confirmCloseText(int views) {
    return wxString::Format("%d view%s still open, close anyhow?", views, views == 1 ? "" : "s");
}

bool AppMainFrame::confirmCloseWanted(int views) {
    if (views < 1) return false;
    const AppConfig* config = AppConfig::instance();
    const std::optional<std::string> setting =
        config ? config->value("UI.confirmClose") : std::nullopt;
    return !setting || config->intValue("UI.confirmClose") != 0;
}

wxString AppMainFrame::aboutText() {
    return "Brandolin " BRANDOLIN_VERSION "\nTable Data Visualization Application";
}

void AppMainFrame::OnOpenFile(wxCommandEvent&) {
    const wxString path =
        appChooseFile(this, "Load file",
                      "Database files|*.db|SQL files|*.sql|"
                      "CSV and TSV files|*.csv;*.tsv;*.tab;*.CSV;*.TSV;*.TAB|All files|*.*");
    if (path.empty()) return;
    loadFile(std::string(path.fn_str()));
}

void AppMainFrame::openFiles(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames)
        loadFile(name);
}

bool AppMainFrame::closeFile(const std::string& fileName) {
    SqlDatabase* db = findDatabase(fileName);
    if (!db) return false;
    // The views first, while the database is still registered and whole.
    for (AppMDIChild* view : viewRegistryViews())
        view->OnDataClosed(db);
    closeDatabase(fileName);
    if (m_databaseViewWindow && appViews().refreshDatabaseView)
        appViews().refreshDatabaseView(m_databaseView);
    statusLog("Closed %s", fileName.c_str());
    return true;
}

void AppMainFrame::OnCloseFile(wxCommandEvent&) {
    const std::vector<std::string> names = databaseNames();
    if (names.empty()) {
        statusLog("No file is loaded");
        return;
    }
    size_t pick = 0;
    if (names.size() > 1) {
        wxArrayString choices;
        for (const std::string& n : names)
            choices.Add(toWx(n));
        const int i = appChooseOne(this, "Close which file?", "Close file", choices);
        if (i < 0 || static_cast<size_t>(i) >= names.size()) return;
        pick = static_cast<size_t>(i);
    }
    closeFile(names[pick]);
}

void AppMainFrame::OnRecentFile(wxCommandEvent& event) {
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index >= m_history->GetCount()) return;
    const wxString path = m_history->GetHistoryFile(index);
    if (!wxFileName::FileExists(path)) {
        // A file that has gone is of no more use in the list.
        m_history->RemoveFileFromHistory(index);
        saveHistory();
    }
    loadFile(std::string(path.fn_str()));
}

void AppMainFrame::saveHistory() {
    if (wxConfigBase* config = wxConfigBase::Get()) {
        m_history->Save(*config);
        config->Flush();
    }
}

void AppMainFrame::OnNewGraphicalView(wxCommandEvent&) {
    newGraphicalView();
}

void AppMainFrame::OnNewTableView(wxCommandEvent&) {
    newTableView();
}

void AppMainFrame::OnShowDatabaseView(wxCommandEvent&) {
    showDatabaseView();
}

void AppMainFrame::OnVisualizationSettings(wxCommandEvent&) {
    if (!m_visualizationTableWindow) return;
    m_visualizationTableWindow->Show();
    m_visualizationTableWindow->Raise(); // it may be open behind the frame
}

void AppMainFrame::OnCloseAll(wxCommandEvent&) {
    closeAll();
}

void AppMainFrame::OnCloseView(wxCommandEvent&) {
    closeActiveView();
}

void AppMainFrame::OnExit(wxCommandEvent&) {
    Close(false);
}

void AppMainFrame::OnAbout(wxCommandEvent&) {
    appMessageBox(aboutText(), "About Brandolin", wxOK | wxICON_INFORMATION, this);
    // The toolbar's Help tool is a toggle: let it spring back once the box is gone.
    if (wxToolBar* bar = GetToolBar()) bar->ToggleTool(ID_APP_ABOUT, false);
}

void AppMainFrame::OnClose(wxCloseEvent& event) {
    // The views the user opened; the database view only hides when closed, so
    // nothing of it is lost.
    const int open = viewRegistrySize();
    if (event.CanVeto() && confirmCloseWanted(open)) {
        const int answer = appMessageBox(confirmCloseText(open), "Please confirm",
                                         wxYES_NO | wxICON_QUESTION, this);
        if (answer != wxYES) {
            event.Veto();
            return;
        }
    }
    // Loads end here: a worker's result that arrives from now on is dropped.
    if (m_loader) m_loader->shutDown();
    destroyOwnedWindows();
    Destroy();
}

void AppMainFrame::destroyOwnedWindows() {
    if (m_visualizationTableWindow) m_visualizationTableWindow->Destroy();
    m_visualizationTable = nullptr;
    m_visualizationTableWindow = nullptr;
    if (m_scenariosUIWindow) m_scenariosUIWindow->Destroy();
    m_scenariosUI = nullptr;
    m_scenariosUIWindow = nullptr;
    if (m_databaseViewWindow) m_databaseViewWindow->Destroy();
    m_databaseView = nullptr;
    m_databaseViewWindow = nullptr;
}

void AppMainFrame::OnSize(wxSizeEvent& event) {
    if (wxWindow* client = GetClientWindow()) {
        const wxSize size = GetClientSize();
        client->SetSize(0, 0, size.x, size.y, wxSIZE_AUTO);
    }
    event.Skip();
}
