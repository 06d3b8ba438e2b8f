#include "ScenarioApplying.h"

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmSelection.h"
#include "StatusLog.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <wx/app.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>

namespace {

int tupleCount(TreemapView* view) {
    TreeData* tree = view->getTreeData();
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    const CsmSelection* selection = root ? root->selection() : nullptr;
    return selection ? selection->size() : 0;
}

} // namespace

void applyScenarioParts(TreemapView* view, int parts, ClusterAlgorithmStack* cluster,
                        LayoutScenario* layout, RenderScenario* render,
                        QuickSettingsScenario* quick, const char* what) {
    if (!view) return;
    const char* name = what ? what : "";
    wxBusyCursor busy;
    statusLog("Applying scenario: %s", name);

    // The clustering runs in one call that cannot report progress, so the
    // dialog is shown before it, from the size of the input, and moves on
    // between the steps.
    const bool clustering = (parts & ApplyCluster) && cluster && cluster->algorithmCount() > 0;
    std::unique_ptr<wxProgressDialog> progress;
    if (clustering && tupleCount(view) > kLongClusteringTuples && wxTheApp &&
        wxTheApp->GetTopWindow()) {
        progress.reset(new wxProgressDialog(
            "Applying scenario", wxString::Format("Clustering %d tuples...", tupleCount(view)), 3,
            wxTheApp->GetTopWindow(), wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH));
        progress->Update(0);
    }
    auto step = [&progress](int done, const char* message) {
        if (progress) progress->Update(done, message);
    };

    if (parts & ApplyCluster) view->setClusterScenario(cluster);
    step(1, "Laying out...");
    if (parts & ApplyLayout) view->setLayoutScenario(layout);
    step(2, "Building the renderers...");
    if (parts & ApplyRender) view->setRenderScenario(render);
    if (parts & ApplyQuickSettings) view->setQuickSettings(quick);
    step(3, "Drawing...");
    progress.reset();
    view->Redraw();
    statusLog("Scenario applied: %s", name);
}

void applyScenarioWithFeedback(const CompleteScenario& scenario, TreemapView* view) {
    applyScenarioParts(view, ApplyAll, scenario.cluster_scenario, scenario.layout_scenario,
                       scenario.render_scenario, scenario.quick_settings, scenario.name.c_str());
}
