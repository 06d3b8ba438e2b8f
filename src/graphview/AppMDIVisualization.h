#pragma once
// The window of a graphical view: a TreemapView filling the client area and a
// status bar with four buttons (drag the hierarchy away, quick settings,
// scenario chooser, visualization settings). Trees dropped on it are shown;
// its own tree can be dragged to other views.

#include "AppMDIChild.h"
#include "AppMDIStatusBar.h"
#include "DnDSelectionSource.h"
#include "DnDSelectionTarget.h"

#include <string>

class TreemapView;
class AppMDIVisualization;

/// What a graphical view window needs of the two dialogs the main frame
/// shares between all views (the visualization settings and the scenario
/// chooser). They live in libraries above this one and implement it; the
/// window finds it on the frame's dialog windows (a window that lacks it,
/// such as a stand-in, is only shown or hidden).
class SharedViewDialog {
public:
    virtual ~SharedViewDialog() = default;
    /// Points the dialog at `view` (null: no view).
    virtual void setView(TreemapView* view) = 0;
    /// The view the dialog shows or applies to; null without one and once
    /// that view is destroyed.
    virtual TreemapView* getView() const = 0;
    /// Opens "Build a view" for `view` with `parent` as the dialog's parent.
    /// Nothing by default (only the chooser builds views).
    virtual void buildView(wxWindow* parent, TreemapView* view);
};

/// Status bar of a graphical view window: the drag button, then the quick
/// settings, scenario chooser and visualization settings buttons
/// (AppMDIVisualization::ID_*); all disabled until the view has a tree, the
/// quick settings button also while the view has no quick settings.
class AppMDIVisualizationStatusBar : public AppMDIStatusBar {
public:
    explicit AppMDIVisualizationStatusBar(AppMDIVisualization* window);

    AppMDIVisualization* getWindow() const { return m_window; }

    /// Whether the button `id` can do anything: every button only while the
    /// view shows a tree, the quick settings button only when the view has a
    /// quick-settings scenario. The buttons follow it through update events.
    bool buttonAvailable(int id) const;

    /// Shows the view's breadcrumb ("quotes › Banking") in the second field.
    void showBreadcrumb();
    /// The breadcrumb shown (UTF-8), "" without a tree.
    const std::string& breadcrumb() const { return m_breadcrumb; }
    /// The breadcrumb step under status bar point `x` (pixels in the bar),
    /// -1 when none.
    int breadcrumbStepAt(int x) const;

private:
    void OnUpdateButton(wxUpdateUIEvent& event);
    void OnZoomButton(wxCommandEvent& event);
    void OnUpdateZoomButton(wxUpdateUIEvent& event);
    void OnBreadcrumbClick(wxMouseEvent& event);
    void OnVisualizationSettings(wxCommandEvent& event);
    void OnScenarioChooser(wxCommandEvent& event);
    void OnQuickSettings(wxCommandEvent& event);
    void OnBuildView(wxCommandEvent& event);
    void OnToggleLegend(wxCommandEvent& event);

    AppMDIVisualization* m_window;
    std::string m_breadcrumb;

    wxDECLARE_EVENT_TABLE();
};

class AppMDIVisualization : public AppMDIChild,
                            public DnDSelectionSource,
                            public DnDSelectionTarget {
public:
    /// Window id of the "redraw the view" command.
    static constexpr int ID_REDRAW = 106;
    /// Button ids of the status bar, apart from the main frame's command ids
    /// (whose update-UI handlers would otherwise decide the buttons' state).
    static constexpr int ID_VIS_SETTINGS = 6200;
    static constexpr int ID_SCENARIO_CHOOSER = 6201;
    static constexpr int ID_QUICK_SETTINGS = 6202;
    /// "Build a view…" and the legend's show/hide button.
    static constexpr int ID_BUILD_VIEW = 6210;
    static constexpr int ID_TOGGLE_LEGEND = 6211;
    /// Zoom buttons of the status bar: Back, Up (to the parent group) and
    /// Home (the whole table).
    static constexpr int ID_ZOOM_BACK = 6220;
    static constexpr int ID_ZOOM_UP = 6221;
    static constexpr int ID_ZOOM_HOME = 6222;

    /// Creates the window titled "View <number>" (graphical views are numbered
    /// among themselves; a dropped table's name goes in front: "quotes – View
    /// 1") with its status bar and a
    /// TreemapView of the client size named after the title, and installs the
    /// drop target.
    AppMDIVisualization(AppMainFrame* parent, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize);
    /// Points the visualization settings and the scenario chooser away from
    /// this view if they show it (they would forget it anyway, holding it
    /// weakly; this also clears the settings dialog's rows at once).
    ~AppMDIVisualization() override;

    /// The view (a child window, owned by this window).
    TreemapView* getView() const { return m_view; }

    /// The window's status bar (a child window, owned by this window).
    AppMDIVisualizationStatusBar* getStatusBar() const { return m_statusBar; }

    /// The tree the view shows (shared), or null.
    /// A closed file's tuples leave the view, which then shows "No input
    /// data" and says in its status bar that the file was closed. The view's
    /// work on it is cancelled and waited for first.
    void OnDataClosed(const SqlDatabase* db) override;
    /// The rows shown: a zoomed view gives a new tree of the zoomed group's
    /// tuples (root plus one node per tuple), otherwise the view's own tree.
    ::Ref<TreeData> GetDragData() override;

    /// Shows a dropped tree: nothing when it is already shown; refused (with
    /// a status message) while the view is busy or while work holds the
    /// dropped tree's table; otherwise
    /// enables the status bar buttons, gives the tree to the view and redraws.
    /// Layout and renderers stay as they were: a view without any shows "No
    /// scenario" until the user applies one.
    void OnSelectionDropped(int x, int y, const ::Ref<TreeData>& tree,
                            DnDSelectionSource* source) override;

    /// The view's picture: its client size; drawn off screen at any size
    /// (TreemapView::renderPicture).
    wxSize pictureSize() const override;
    bool renderPicture(int width, int height, wxImage& image, std::string* error) override;
    /// The title, and where the view is zoomed to ("quotes – View 1:
    /// quotes › Banking").
    wxString pictureCaption() const override;
    /// The tuples of the zoomed group (else of the whole tree) in drawing
    /// order; nothing with `pickedOnly` (a graphical view picks no rows).
    bool viewRows(ViewRows& rows, bool pickedOnly) override;

    /// The main frame while it is alive and not being destroyed, else null.
    AppMainFrame* liveFrame() const;

    /// While the view is busy (TreemapView::isBusy: its work runs or other
    /// work holds its table) commands that would read the table are refused:
    /// true then, after saying why in the status lines. False when the view
    /// is free.
    bool refusedWhileBusy();

private:
    /// Says `message` in the window's status bar and the main status line.
    void refuse(const std::string& message);

    void OnRedraw(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);

    TreemapView* m_view = nullptr;
    AppMDIVisualizationStatusBar* m_statusBar = nullptr;

    wxDECLARE_EVENT_TABLE();
};
