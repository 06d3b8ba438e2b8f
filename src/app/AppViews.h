#pragma once
// Hooks through which the application shell reaches the subsystems that are
// built on top of it (database view, graphical and table views, dialogs,
// scenarios, renderers). The shell cannot include their headers, since they link
// the shell; registerViews() (ViewRegistration.cpp, in the executable) fills the
// hooks at start-up. A hook left empty means the subsystem is not there yet: its
// command does nothing and its window is not created.

#include <cstddef>
#include <functional>

class wxWindow;
class AppMainFrame;
class AppMDIChild;
class DatabaseUI;
class VisualizationTable;
class ScenariosUI;
class ScenarioCatalogue;

/// A window made by a hook: the same object seen as a toolkit window (to show,
/// hide and destroy it) and as its own class (to hand it to other code). The
/// converting constructor is instantiated where the class is complete, so a hook
/// can simply `return new VisualizationTable(frame);`.
template <class T> struct AppOwnedWindow {
    AppOwnedWindow() = default;
    AppOwnedWindow(std::nullptr_t) {}
    template <class U> AppOwnedWindow(U* w) : window(w), object(w) {}
    /// A window and its object given apart (object may be nullptr, for stand-ins).
    AppOwnedWindow(wxWindow* w, T* o) : window(w), object(o) {}

    wxWindow* window = nullptr;
    T* object = nullptr;
};

/// The hooks. Every member may be empty. All of them are set by registerViews()
/// (the only place that links every subsystem) and read by the shell; tests
/// replace single ones with a ScopedOverride (ScopedOverride.h).
struct AppViews {
    // Start-up registrations, each called once by startApplication before
    // the main frame is built, in the order of the members. They make the
    // process-wide lists that the windows made later read.

    /// Registers the renderer kinds (their names and icons, for the settings
    /// dialog and the view builder).
    std::function<void()> registerRendererKinds;
    /// Creates every predefined scenario, in catalogue order.
    std::function<void()> createPredefinedScenarios;

    // Windows. The frame passed is the parent; the toolkit owns the windows made.
    // The shell cannot name their classes, so it asks for them here.

    /// "New graphical view": a graphical view window with default position and
    /// size; the caller registers and shows it.
    std::function<AppMDIChild*(AppMainFrame*)> makeGraphicalView;
    /// "New table view": a table view window with default position and size;
    /// the caller registers and shows it.
    std::function<AppMDIChild*(AppMainFrame*)> makeTableView;
    /// The database view, created hidden at start-up and owned by the frame.
    std::function<AppOwnedWindow<DatabaseUI>(AppMainFrame*)> makeDatabaseView;
    /// The modeless visualization settings dialog, created hidden at start-up.
    /// It holds its view through a weak reference, so it needs no word from
    /// the frame before it is destroyed.
    std::function<AppOwnedWindow<VisualizationTable>(AppMainFrame*)> makeVisualizationSettings;
    /// The scenario chooser dialog, created hidden at start-up.
    std::function<AppOwnedWindow<ScenariosUI>(AppMainFrame*)> makeScenarioChooser;

    /// Rebuilds the database view's rows and title from the database registry
    /// (after a file was loaded or closed; the shell cannot call DatabaseUI).
    std::function<void(DatabaseUI*)> refreshDatabaseView;
};

/// The process-wide hooks (GUI thread only).
AppViews& appViews();

/// Fills appViews() with every subsystem the program is linked with; the
/// scenario chooser and the predefined scenarios use `catalogue`, which must
/// outlive the main frame. Defined in ViewRegistration.cpp, which is part of
/// the executable, not of brandolin_app. Tests of the whole program call it too
/// (and replace single hooks with a ScopedOverride); tests of the shell alone
/// fill the hooks they need.
void registerViews(ScenarioCatalogue& catalogue);
