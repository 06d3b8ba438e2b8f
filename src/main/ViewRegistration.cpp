// Connects the application shell to the subsystems built on top of it. This is
// the one place that knows every kind of view; the shell itself only sees the
// hooks of AppViews.h. Each subsystem adds its lines to registerViews() below
// (and its library to brandolin_main in src/main/CMakeLists.txt if it is not
// there yet). A hook left empty simply disables its command.
#include "AppViews.h"

#include "AppMDIChild.h"
#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "DatabaseUI.h"
#include "GlutText.h"
#include "PredefinedScenarios.h"
#include "RendererKinds.h"
#include "ScenarioCatalogue.h"
#include "ScenariosUI.h"
#include "TableFrame.h"
#include "TreemapView.h"
#include "ViewBuilderDialog.h"
#include "VisualizationTable.h"

void registerViews(ScenarioCatalogue& catalogue) {
    AppViews& views = appViews();
    (void)views;
    initGlutText(); // GLUT's bitmap fonts (captions, chart labels) need it once, before any text

    // Start-up registrations, called in this order before the main frame exists:
    // (The visualization settings and the treemap views keep no registry that
    // needs making: the dialog's first view comes from the treemap view
    // registry, which is made on first use. The scenarios live in the
    // catalogue the application made: there is no registry of them to create.)
    views.registerRendererKinds = [] { registerStandardRendererKinds(); };
    views.createPredefinedScenarios = [&catalogue] { createPredefinedScenarios(catalogue); };

    // Database view (owned by the main frame, created hidden):
    views.makeDatabaseView = [](AppMainFrame* frame) -> AppOwnedWindow<DatabaseUI> {
        return new DatabaseUI(frame);
    };
    views.refreshDatabaseView = [](DatabaseUI* view) { view->refresh(); };

    // Graphical view ("New graphical view"):
    views.makeGraphicalView = [](AppMainFrame* frame) -> AppMDIChild* {
        return new AppMDIVisualization(frame);
    };
    // A dropped table shows "No scenario" until the user applies one.

    // Table view ("New table view"):
    views.makeTableView = [](AppMainFrame* frame) -> AppMDIChild* { return new TableFrame(frame); };

    // Visualization settings dialog (modeless, owned by the main frame, shared
    // by the graphical view windows):
    views.makeVisualizationSettings =
        [](AppMainFrame* frame) -> AppOwnedWindow<VisualizationTable> {
        return new VisualizationTable(frame);
    };

    // Scenario chooser (owned by the main frame, hidden):
    views.makeScenarioChooser = [&catalogue](AppMainFrame* frame) -> AppOwnedWindow<ScenariosUI> {
        return new ScenariosUI(frame, catalogue);
    };
    // (The graphical view windows point both dialogs at their view through
    // SharedViewDialog, which the dialogs implement; "Build a view…" of a
    // view's status bar goes through the chooser.)
}
