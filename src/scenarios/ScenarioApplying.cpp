/*
 * Applies a scenario's parts to a TreemapView, either directly on the GUI thread or, when a
 * clustering must run, as background work started with startWork. It first refuses a busy view and
 * checks the needed columns against the root selection's table, reporting any that are missing.
 * The work preloads columns, clusters, lays out and prepares the renderers into an AppliedParts it
 * shares with the finished function. That function installs the results on the GUI thread unless
 * the window is closing. waitForScenario waits for that work to end and reports its outcome.
 */
#include "ScenarioApplying.h"

#include "BackgroundWork.h"
#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmSelection.h"
#include "LayoutScenario.h"
#include "QuickSettingsScenario.h"
#include "RenderScenario.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "StatusLog.h"
#include "TreeData.h"
#include "TreeDataLayout.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Zero when the view has no tree, root or selection; it is used only in the progress text.
int tupleCount(TreemapView* view) {
    TreeData* tree = view->getTreeData();
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    const CsmSelection* selection = root ? root->selection() : nullptr;
    return selection ? selection->size() : 0;
}

// Null when the selection or its database is missing.
SqlTable* tableOf(CsmSelection* selection) {
    SqlDatabase* db = selection ? selection->database() : nullptr;
    return db ? db->tableHandle(selection->tableName()) : nullptr;
}

// What the work makes for the view; the work's alone until its finished
// function reads it on the GUI thread.
struct AppliedParts {
    Ref<TreeData> tree;
    Ref<TreeDataLayout> layout;
    // The size the new tree was laid out for (none: not laid out).
    wxSize laidOut = wxDefaultSize;
};

// Whether `window` or its top-level window is being destroyed or waits to be.
bool windowClosing(wxWindow* window) {
    // IsBeingDeleted covers the window itself; a top-level window being closed is only scheduled
    // for destruction, which the second check catches.
    if (window->IsBeingDeleted()) return true;
    wxWindow* top = wxGetTopLevelParent(window);
    return top && wxTheApp && wxTheApp->IsScheduledForDestruction(top);
}

std::string oneLine(std::string text) {
    // The two-line missing-columns message becomes "...needs the columns a, b. The table ..." for
    // the status line and *error.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

void preloadScenarioColumns(TreemapView* view, const ClusterAlgorithmStack* cluster,
                            const RenderScenario* render) {
    TreeData* tree = view ? view->getTreeData() : nullptr;
    if (!tree) return;
    std::vector<std::string> columns;
    if (cluster) columns = cluster->columnsRead();
    // Render columns are appended after the cluster's, skipping duplicates, just as
    // scenarioColumns does.
    if (render)
        for (const std::string& column : render->columnsRead())
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    tree->preloadColumns(columns);
}

std::vector<std::string> scenarioColumns(const ClusterAlgorithmStack* cluster,
                                         const RenderScenario* render) {
    std::vector<std::string> columns;
    // Linear search keeps the first-seen order: cluster {date, name} and render {date, open,
    // close} give date, name, open, close.
    auto add = [&columns](const std::vector<std::string>& more) {
        for (const std::string& column : more)
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    };
    if (cluster) add(cluster->columnsRead());
    if (render) add(render->columnsRead());
    return columns;
}

std::vector<std::string> missingColumns(const std::vector<std::string>& needed,
                                        const std::vector<std::string>& present) {
    std::vector<std::string> missing;
    // The order of needed is kept; an empty needed list gives no missing columns.
    for (const std::string& column : needed)
        if (std::find(present.begin(), present.end(), column) == present.end())
            missing.push_back(column);
    return missing;
}

std::string missingColumnsMessage(const std::string& what, const std::string& table,
                                  const std::vector<std::string>& needed,
                                  const std::vector<std::string>& missing) {
    // Joins with ", ", so {a, b, c} becomes "a, b, c" and an empty list becomes an empty string.
    auto join = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names)
            text += (text.empty() ? "" : ", ") + n;
        return text;
    };
    return "Scenario \"" + what + "\" needs the columns " + join(needed) + ".\nThe table \"" +
           table + "\" lacks " + join(missing) + ".";
}

bool applyScenarioParts(TreemapView* view, int parts, ClusterAlgorithmStack* cluster,
                        LayoutScenario* layout, RenderScenario* render,
                        QuickSettingsScenario* quick, const char* what, std::string* error) {
    // No view means nothing to apply, which counts as success.
    if (!view) return true;
    const std::string name = what ? what : "";
    auto refuse = [&](const std::string& reason) {
        statusLog("%s", reason.c_str());
        if (error) *error = reason;
        return false;
    };
    // Checked before anything else, so that a scenario still being applied is not overlapped by
    // another.
    if (view->working())
        return refuse("Scenario \"" + name +
                      "\" not applied: the view is still busy (Escape cancels its work).");

    // A scenario made for other columns would draw nothing useful (or a black
    // view): say what is missing instead of pretending it was applied.
    TreeData* current = view->getTreeData();
    // No tree or root means no table, so both the column check and the background clustering are
    // skipped.
    CsmSelection* table = current && current->getRoot() ? current->getRoot()->selection() : nullptr;
    if (table) {
        // Only the parts being applied count: a cluster or render scenario passed in but not named
        // in parts adds no columns.
        const std::vector<std::string> needed = scenarioColumns(
            (parts & ApplyCluster) ? cluster : nullptr, (parts & ApplyRender) ? render : nullptr);
        const std::vector<std::string> missing = missingColumns(needed, table->columnNames());
        if (!missing.empty()) {
            const std::string message =
                missingColumnsMessage(name, table->tableName(), needed, missing);
            statusLog("%s", oneLine(message).c_str());
            // The full two-line message goes to the view's notice, while the status line and
            // *error get the one-line form.
            view->setNotice(message);
            view->Redraw();
            if (error) *error = oneLine(message);
            return false;
        }
    }

    // The worker is used only when a clustering is applied and there is a table to cluster;
    // everything else runs here on the GUI thread.
    const bool clustering = (parts & ApplyCluster) && cluster && table;
    if (!clustering) {
        // Nothing long: done here, reading the table on this thread.
        if (view->isBusy())
            return refuse("Scenario \"" + name + "\" not applied: the table \"" +
                          (table ? table->tableName() : std::string()) +
                          "\" is busy with other work.");
        // The busy cursor lasts until the return, covering the setters and the redraw.
        wxBusyCursor busy;
        statusLog("Applying scenario: %s", name.c_str());
        if (parts & ApplyCluster) view->setClusterScenario(cluster);
        if (parts & ApplyLayout) view->setLayoutScenario(layout);
        if (parts & ApplyRender) view->setRenderScenario(render);
        if (parts & ApplyQuickSettings) view->setQuickSettings(quick);
        view->Redraw();
        statusLog("Scenario applied: %s", name.c_str());
        return true;
    }

    statusLog("Applying scenario: %s", name.c_str());
    // Everything the work reads is counted here, so that nothing it uses can
    // go while it runs (the view may close, the chooser may let go).
    const Ref<CsmSelection> selection(table);
    const Ref<ClusterAlgorithmStack> stack(cluster);
    // The layout and render references are null when their parts are not applied, and the work and
    // the finished function test them for null.
    const Ref<LayoutScenario> layoutScenario((parts & ApplyLayout) ? layout : nullptr);
    const Ref<RenderScenario> renderScenario((parts & ApplyRender) ? render : nullptr);
    const Ref<QuickSettingsScenario> quickSettings(quick);
    // cluster is non-null here because clustering is true; the render columns come only from an
    // applied render scenario.
    const std::vector<std::string> columns = scenarioColumns(cluster, renderScenario.get());
    // Shared pointers let the work and the finished function see the same hold and results,
    // whichever of them is destroyed last.
    auto hold = std::make_shared<TableWork>(tableOf(table));
    auto made = std::make_shared<AppliedParts>();
    // The size is captured now; the finished function compares it with the size at the end to
    // decide whether the worker's layout still fits.
    const wxSize size = view->GetClientSize();
    // A window with a zero width or height gets no layout on the worker.
    const bool layOut = size.GetWidth() > 0 && size.GetHeight() > 0;
    const int tuples = tupleCount(view);

    auto work = [hold, made, selection, stack, layoutScenario, renderScenario, columns, size,
                 layOut, tuples](WorkProgress& progress) {
        // enter waits for the table and gives up when the work is cancelled; returning here leaves
        // made->tree null, which the finished function reports as not applied.
        if (!hold->enter([&progress] { return progress.cancelled(); })) return;
        if (progress.cancelled()) return;
        progress.setStep("Loading " + std::to_string(tuples) + " tuples...");
        {
            // One scan for the clustering's and the renderers' columns.
            Ref<TreeData> all(new TreeData(selection.get()));
            all->preloadColumns(columns);
        }
        if (progress.cancelled()) return;
        progress.setStep("Clustering " + std::to_string(tuples) + " tuples...");
        Ref<TreeData> tree = TreemapView::clusteredTree(selection.get(), stack.get(), &progress);
        // A null tree or a cancellation leaves made->tree null.
        if (!tree || progress.cancelled()) return;
        if (layoutScenario) {
            progress.setStep("Laying out...");
            progress.report(1, 1); // the clustering's steps are done

            made->layout = layoutScenario->createLayout(tree.get());
            // The layout is created even for a zero size, but it is only run, and laidOut set,
            // when there is an area and a root.
            if (made->layout && layOut && tree->getRoot()) {
                made->layout->layout(tree->getRoot(), NodeRect{0.0f, float(size.GetHeight()), 0.0f,
                                                               float(size.GetWidth())});
                made->laidOut = size;
            }
        }
        // What the renderers read of the whole table, read here too.
        if (renderScenario) renderScenario->prepare(tree.get());
        // Set last: a non-null made->tree tells the finished function that every step got through.
        made->tree = tree;
    };

    auto finished = [view, made, stack, layoutScenario, renderScenario, quickSettings, parts,
                     name](bool completed) {
        // A view whose window goes (the main window closing) takes nothing.
        if (windowClosing(view)) return;
        // Also reached when completed is true but no tree was made, for example when enter failed
        // or the clustering returned null.
        if (!completed || !made->tree) {
            const std::string reason = view->workProgress().error();
            // An empty error means cancellation, which only the status line reports; an error also
            // becomes the view's notice.
            if (reason.empty()) {
                statusLog("Scenario not applied (cancelled): %s", name.c_str());
            } else {
                statusLog("Scenario not applied: %s: %s", name.c_str(), reason.c_str());
                view->setNotice("Scenario \"" + name + "\" could not be applied:\n" + reason);
            }
            view->Redraw();
            return;
        }
        // The new tree and stack replace the view's own first, before the layout and renderers
        // that draw it.
        view->showClusteredTree(stack.get(), made->tree.get());
        if (parts & ApplyLayout) {
            // When the worker made no layout, the layout scenario itself is handed to the view
            // instead.
            if (made->layout)
                view->setLayout(made->layout.get());
            else
                view->setLayoutScenario(layoutScenario.get());
        }
        if (parts & ApplyRender) view->setRenderScenario(renderScenario.get());
        if (parts & ApplyQuickSettings) view->setQuickSettings(quickSettings.get());
        // Laid out on the worker for the size the window still has: drawn as
        // it is. Otherwise (resized meanwhile, zoom carried into a group) it
        // is laid out again here.
        if (made->laidOut == view->GetClientSize() && !view->getZoom().zoomed()) {
            view->InvalidateCache();
            view->Refresh(false);
        } else {
            view->Redraw();
        }
        statusLog("Scenario applied: %s", name.c_str());
    };

    // When startWork refuses, nothing has been applied, and the result is false with the reason in
    // the status line and *error.
    if (!view->startWork("Applying scenario: " + name, work, finished))
        return refuse("Scenario \"" + name + "\" not applied: the view is still busy.");
    return true;
}

bool waitForScenario(TreemapView* view, std::string* error) {
    if (!view) return true;
    // Loops, calling BackgroundWork::waitForAll each time, until the view's work has ended.
    while (view->working())
        BackgroundWork::waitForAll(1.0);
    const WorkProgress& progress = view->workProgress();
    // The error is checked before cancellation, so a work that both failed and was cancelled
    // reports its error.
    if (!progress.error().empty()) {
        if (error) *error = progress.error();
        return false;
    }
    if (progress.cancelled()) {
        if (error) *error = "the scenario's work was cancelled";
        return false;
    }
    return true;
}

bool applyScenarioWithFeedback(const CompleteScenario& scenario, TreemapView* view,
                               std::string* error) {
    // ApplyAll makes every part count, so the column check covers both the clustering and the
    // render scenario.
    return applyScenarioParts(view, ApplyAll, scenario.cluster_scenario, scenario.layout_scenario,
                              scenario.render_scenario, scenario.quick_settings,
                              scenario.name.c_str(), error);
}
