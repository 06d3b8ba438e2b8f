#pragma once
// The drawing area of a graphical view: a tree, the layout that gives its
// nodes their rectangles, and the renderer map that draws them and reacts to
// the mouse. The view itself draws only messages telling what is missing
// ("No input data", "Drop a table here", "No scenario") or why a scenario
// could not be applied (a notice).
//
// Layout and renderer map come from scenarios: a layout scenario makes the
// layout, a render scenario fills a new renderer map. Setters never redraw;
// callers finish with Redraw().
//
// Long work for the view (clustering a million tuples) runs on a worker
// thread owned by the view (startWork). The view's own members (tree, layout,
// renderers, zoom) belong to the GUI thread and the work never touches them:
// it builds new ones off to the side, which its finished function swaps in.
// While the view is busy (its work runs, or other work holds its table) the
// GUI thread must not read the table's rows, so the view neither lays out nor
// draws its tree, ignores the mouse and the zoom keys, and draws instead what
// the work is doing, with its progress and a Cancel button.

#include "BackgroundWork.h"
#include "RefCount.h"
#include "ZoomPath.h"
#include "wxEnhancedGLCanvas.h"

#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TreeData;
class RendererMap;
class TreeDataLayout;
class ClusterAlgorithmStack;
class CsmSelection;
class Progress;
class QuickSettingsScenario;
class LayoutScenario;
class RenderScenario;

class wxImage;

class TreemapView : public wxEnhancedGLCanvas {
public:
    /// Creates the canvas sharing the OpenGL context of the first live view
    /// (none for the first), with no tree, layout or renderer map, named
    /// "<unnamed>", and registers the view.
    TreemapView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    /// Releases everything the view holds and unregisters it.
    ~TreemapView() override;

    /// Shows `tree` (may be null). Nothing happens when it is already shown.
    /// Neither lays out nor redraws.
    void setTreeData(TreeData* tree);
    /// Lets go of the tree and everything built on it (layout, renderers and
    /// interactors); the cluster scenario and quick settings stay. The view
    /// then draws "No input data".
    void clearData();

    /// Builds a new renderer map from `scenario` for the current tree. Without
    /// a tree (or a scenario) nothing happens and the view keeps its map.
    void setRenderScenario(RenderScenario* scenario);

    /// Replaces the layout with one made by `scenario` for the current tree
    /// (which may be null). A null scenario leaves the layout unchanged.
    void setLayoutScenario(LayoutScenario* scenario);

    /// Remembers the quick-settings scenario (may be null) for the window's
    /// quick settings button.
    void setQuickSettings(QuickSettingsScenario* scenario);

    /// Only with a tree: remembers the stack and replaces the tree with a new
    /// one built from the root's selection and split by the stack, so the tree
    /// is exactly what the stack builds whatever was applied before. An empty
    /// stack gives the flat tree (root plus one node per tuple); a null stack
    /// keeps the current tree. The clustering reports its steps to `progress`
    /// (null: nobody); when that stops it, the view keeps its tree and its
    /// former stack, and the result is false (otherwise true).
    bool setClusterScenario(ClusterAlgorithmStack* stack, Progress* progress = nullptr);

    /// The tree setClusterScenario builds, made off the view: a new tree of
    /// `selection`'s tuples split by `stack` (an empty stack: root plus one
    /// node per tuple; a null stack or selection: null). Any thread; on a
    /// worker the caller holds the selection's table (TableWork). The new tree
    /// is the caller's alone until it hands it to the GUI thread. Clusterings
    /// run one at a time in the whole program, since the algorithms keep the
    /// state of their run (a second caller waits). Null when `progress`
    /// stopped it.
    static ::Ref<TreeData> clusteredTree(CsmSelection* selection, ClusterAlgorithmStack* stack,
                                         Progress* progress = nullptr);
    /// Shows `tree`, made by clusteredTree with `stack` from the selection of
    /// the present tree's root, as setClusterScenario would: remembers the
    /// stack, keeps the notice and carries the zoom by group titles. The
    /// layout and renderers are those of the old tree until replaced.
    void showClusteredTree(ClusterAlgorithmStack* stack, TreeData* tree);
    /// Uses `newLayout`, made for the present tree (may be null: none).
    void setLayout(TreeDataLayout* newLayout);

    /// Starts `work` on a worker thread as the view's work, to be shown as
    /// `title` ("Applying scenario: ...") with its step and progress while it
    /// runs; `finished` runs on the GUI thread after it returned (see
    /// BackgroundWork) and must redraw the view (Redraw when the window was
    /// resized meanwhile: the view laid nothing out while busy). The view is
    /// busy from now on. False, with nothing started, while the view already
    /// works.
    bool startWork(const std::string& title, BackgroundWork::Work work,
                   BackgroundWork::Finished finished);
    /// Whether the view's own work runs (until its finished function ran).
    bool working() const;
    /// Asks the view's work to stop (Escape or the Cancel button): the view
    /// says "Cancelling..." until the work ended, then finished runs with
    /// completed false. Nothing without a work.
    void cancelWork();
    /// Cancels the view's work and waits for its thread; finished is not
    /// called. For when what the work reads goes away (the file is closed).
    void stopWork();
    /// The progress of the view's work (the last one when none runs).
    const WorkProgress& workProgress() const;
    /// Whether the view must leave its table's rows alone now: its own work
    /// runs, or other work holds the table (another view's clustering, a
    /// table view's sort).
    bool isBusy() const;
    /// The lines drawn while busy: the work's title, its step and "Press
    /// Escape or click Cancel to stop." for the view's own work, "Cancelling..."
    /// once asked to stop; for other work, that the table is busy.
    std::vector<std::string> busyLines() const;
    /// Where the Cancel button is drawn while the view's work runs (window
    /// pixels, y down); empty otherwise.
    wxRect cancelButtonRect() const;

    /// A text shown in place of the picture (lines separated by '\n') until
    /// the next tree or render scenario is set; empty: none.
    void setNotice(const std::string& text) { notice = text; }
    const std::string& getNotice() const { return notice; }

    /// The lines the view draws instead of a picture: the notice when there is
    /// one; otherwise "No input data" and "Drop a table here" without a tree,
    /// and "No scenario" without a renderer map. Empty when a picture is drawn.
    std::vector<std::string> messageLines() const;

    /// The members; null when absent. The view keeps its references.
    TreeData* getTreeData() const { return treeData.get(); }
    RendererMap* getRendererMap() const { return rendererMap.get(); }
    TreeDataLayout* getLayout() const { return layout.get(); }
    ClusterAlgorithmStack* getClusterScenario() const { return clusterScenario.get(); }
    QuickSettingsScenario* getQuickSettings() const { return quickSettings.get(); }

    /// Name shown in the visualization settings' title ("<unnamed>" at first).
    const std::string& getViewName() const { return viewName; }
    void setViewName(const std::string& name) { viewName = name; }

    /// Zoom: the view shows one group of its tree as if it were the root
    /// (laid out again at the view's size, drawn with the renderers of the
    /// group's real depth); nothing is copied or clustered again. A new tree
    /// (setTreeData, clearData) shows the whole table and forgets the
    /// history; a cluster scenario keeps the zoom where its groups, found by
    /// title, still exist. Like the setters, none of these redraws: callers
    /// finish with Redraw(). Each returns whether the zoom changed, and then
    /// tells the zoom listener.
    const ZoomPath& getZoom() const { return zoom; }
    /// The node drawn as the root: the zoomed group, else the tree's root;
    /// null without a tree.
    TreeNode* getShownRoot() const;
    /// Zooms into `path`, groups below the tree's root (outermost first).
    bool zoomTo(const std::vector<TreeNode*>& path);
    /// Zooms one step deeper towards window point (x, y) (pixels, y down):
    /// into the group under the point that is a child of the shown node.
    bool zoomTowards(int x, int y);
    /// Zooms one step deeper towards the last point the pointer was seen at
    /// over the view (the Enter key).
    bool zoomTowardsPointer();
    bool zoomBack();
    bool zoomUp();
    bool zoomHome();
    /// Shows the first `depth` groups of the current path (a breadcrumb step).
    bool zoomToDepth(size_t depth);
    /// Zooms along group titles from the root (as --zoom names them); false
    /// with a message naming the groups at the failing level otherwise.
    bool zoomToTitles(const std::vector<std::string>& titles, std::string* error);
    /// The breadcrumb steps: the table's name, then each zoomed group's title.
    /// Empty without a tree.
    std::vector<std::string> zoomSteps() const;
    /// Called after every change of the zoom (the window updates its
    /// breadcrumb); empty by default.
    void setZoomListener(std::function<void()> listener) { zoomListener = std::move(listener); }

    /// The size the scene is drawn at: the client size, or the size of the
    /// off-screen picture being drawn.
    wxSize sceneSize() const;
    /// Draws at `size` instead of the client size while an off-screen picture
    /// is made; wxDefaultSize goes back to the client size.
    void setOffscreenSize(const wxSize& size) { offscreenSize = size; }

    /// Draws the view's picture (what the window shows, at the zoom shown)
    /// at `width` x `height` pixels into an off-screen buffer of the view's
    /// OpenGL context, laid out for that size, and returns it as an RGB
    /// image (rows top-down). Sizes from 1 to maxPictureSide() on each side.
    /// The window itself is laid out again for its own size afterwards.
    /// False with a reason in *error when the view is not on screen, the size
    /// is out of range or the buffer cannot be made. Defined in
    /// TreemapViewPicture.cpp.
    bool renderPicture(int width, int height, wxImage& image, std::string* error);
    /// The largest side of a picture renderPicture makes.
    static int maxPictureSide() { return 8000; }

    /// All live views, ordered by address. The first one is the view whose
    /// OpenGL context new views share.
    static const std::set<TreemapView*>& registry();
    /// The first live view, or null.
    static TreemapView* firstView();

protected:
    /// Draws the tree through the renderer map, scaled so the root's rectangle
    /// fills the window; otherwise the messageLines().
    void DrawScene(CanvasImage& image) override;
    /// Lays the root out into the window rectangle {0, h, 0, w} when a tree
    /// and a layout are present.
    void OnSceneResize(int width, int height) override;
    /// Maps the pointer to model units (y up) and hands the event to the
    /// renderer map.
    void OnSceneMouse(wxMouseEvent& event) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnBusyTimer(wxTimerEvent& event);
    bool zoomChanged(bool changed);
    /// The table of the tree's root, when it is one of a database.
    bool tableBusy() const;
    /// Draws busyLines(), a progress bar and, for the own work, Cancel.
    void drawBusy(int w, int h);
    /// Keeps the busy picture up to date until the view is free again.
    void watchBusy();

    ::Ref<TreeData> treeData;
    ::Ref<RendererMap> rendererMap;
    ::Ref<TreeDataLayout> layout;
    ::Ref<ClusterAlgorithmStack> clusterScenario;
    ::Ref<QuickSettingsScenario> quickSettings;
    std::string viewName = "<unnamed>";
    std::string notice;
    ZoomPath zoom;
    std::function<void()> zoomListener;
    /// Where the pointer was last seen over the view (window pixels); -1 when
    /// it left.
    wxPoint lastPointer{-1, -1};
    wxSize offscreenSize = wxDefaultSize;

    /// The view's work; destroyed (cancelled and joined) before anything else
    /// of the view goes.
    std::unique_ptr<BackgroundWork> work;
    std::string workTitle;
    /// Since the work started: a quick work keeps the old picture on screen
    /// rather than flashing its message.
    wxStopWatch workClock;
    /// Ticks while the view is busy, to draw the progress and to notice the
    /// end of other work on the table.
    wxTimer busyTimer;
    /// Whether the busy picture is on screen (the tree must be drawn again
    /// once the view is free).
    bool busyShown = false;
    /// What the busy picture last said, and its steps done.
    std::vector<std::string> busyDrawn;
    int busyDrawnDone = -1;
    /// The window size some resize came with while the view was busy.
    bool layoutOwed = false;

    wxDECLARE_EVENT_TABLE();
};
