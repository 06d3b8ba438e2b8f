#pragma once
// The application object: starts the program (configuration, registrations,
// main frame, files named on the command line) and ends it (releases the
// tables held by the loaded databases).

#include "AppStartUp.h"
#include "ScenarioCatalogue.h"
#include "ViewDefinition.h"

#include <wx/app.h>

class AppMainFrame;
class AppMDIChild;

class MyApp : public wxApp {
public:
    /// Start-up: parses the command line, switches on the toolkit's handling of
    /// fatal exceptions, fills the view hooks and runs the start-up sequence.
    /// With --screenshot, saves the picture once everything is drawn and closes.
    bool OnInit() override;
    /// Releases every table selection held by the loaded databases, then the
    /// toolkit's own exit work.
    int OnExit() override;
    /// Deliberately empty: there is nothing to save.
    void OnFatalException() override;

    /// The main frame (nullptr before start-up and after it is destroyed).
    AppMainFrame* mainFrame() const;

    /// Exit status for main() once the toolkit has ended: non-zero when
    /// --screenshot could not save its picture, or a view asked for on the
    /// command line could not be opened; 4 under --screenshot when a script
    /// named on the command line stopped at a failing statement (the picture
    /// shows what ran).
    static int exitStatus() { return s_exitStatus; }

private:
    /// Opens the views asked for on the command line (--graph). On failure says
    /// why on standard error and returns false.
    bool openCommandLineViews();
    /// The view asked for with --group-by, --size-by, --colour-by, --labels.
    ViewDefinition commandLineView() const;
    void takeScreenshotAndQuit();
    /// Closes the main frame once the current event is over (at most once).
    void closeOnce();

    AppStartOptions m_options;
    /// The scenarios of this run: the chooser offers them and --scenario
    /// names one. Outlives the main frame and every view.
    ScenarioCatalogue m_catalogue;
    AppMainFrame* m_mainFrame = nullptr;
    /// The view --save-view saves (the --graph view, else the --table one).
    AppMDIChild* m_savedView = nullptr;
    bool m_closing = false;
    static int s_exitStatus;
};

wxDECLARE_APP(MyApp);
