#include "ScenarioApplying.h"

#include "ClusterAlgorithmStack.h"
#include "CompleteScenario.h"
#include "CsmSelection.h"
#include "Progress.h"
#include "RenderScenario.h"
#include "StatusLog.h"
#include "TreeData.h"
#include "TreeNode.h"
#include "TreemapView.h"

#include <wx/app.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

int tupleCount(TreemapView* view) {
    TreeData* tree = view->getTreeData();
    TreeNode* root = tree ? tree->getRoot() : nullptr;
    const CsmSelection* selection = root ? root->selection() : nullptr;
    return selection ? selection->size() : 0;
}

// The progress dialog of one application. It appears at once when the input
// is large enough for the clustering to take a while, otherwise at the first
// step reported after about a second, so a clustering that turns out slow
// still gets its sign without flashing a dialog for quick ones.
class ApplyProgress : public Progress {
public:
    ApplyProgress(bool clustering, int tuples) : m_clustering(clustering), m_tuples(tuples) {
        if (clustering && tuples > kLongClusteringTuples) open();
    }
    ApplyProgress(const ApplyProgress&) = delete;
    ApplyProgress& operator=(const ApplyProgress&) = delete;

    // The clustering's steps (the dialog has no cancel button: never stops).
    bool report(int done, int steps) override {
        if (!m_dialog && m_clock.Time() >= kLongWorkMs) open();
        if (m_dialog)
            m_dialog->Update(0, wxString::Format("Clustering %d tuples: step %d of %d...", m_tuples,
                                                 std::min(done + 1, steps), steps));
        return true;
    }

    // Moves on to step `done` of 3 (cluster, layout, renderers, draw).
    void step(int done, const char* message) {
        if (!m_dialog && m_clustering && m_clock.Time() >= kLongWorkMs) open();
        if (m_dialog) m_dialog->Update(done, message);
    }

private:
    static constexpr long kLongWorkMs = 1000;

    void open() {
        if (m_dialog || !wxTheApp || !wxTheApp->GetTopWindow()) return;
        m_dialog.reset(new wxProgressDialog(
            "Applying scenario", wxString::Format("Clustering %d tuples...", m_tuples), 3,
            wxTheApp->GetTopWindow(), wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH));
        m_dialog->Update(0);
    }

    bool m_clustering;
    int m_tuples;
    wxStopWatch m_clock;
    std::unique_ptr<wxProgressDialog> m_dialog;
};

} // namespace

void preloadScenarioColumns(TreemapView* view, const ClusterAlgorithmStack* cluster,
                            const RenderScenario* render) {
    TreeData* tree = view ? view->getTreeData() : nullptr;
    if (!tree) return;
    std::vector<std::string> columns;
    if (cluster) columns = cluster->columnsRead();
    if (render)
        for (const std::string& column : render->columnsRead())
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    tree->preloadColumns(columns);
}

std::vector<std::string> scenarioColumns(const ClusterAlgorithmStack* cluster,
                                         const RenderScenario* render) {
    std::vector<std::string> columns;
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
    for (const std::string& column : needed)
        if (std::find(present.begin(), present.end(), column) == present.end())
            missing.push_back(column);
    return missing;
}

std::string missingColumnsMessage(const std::string& what, const std::string& table,
                                  const std::vector<std::string>& needed,
                                  const std::vector<std::string>& missing) {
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
    if (!view) return true;
    const char* name = what ? what : "";

    // A scenario made for other columns would draw nothing useful (or a black
    // view): say what is missing instead of pretending it was applied.
    TreeData* current = view->getTreeData();
    const CsmSelection* table =
        current && current->getRoot() ? current->getRoot()->selection() : nullptr;
    if (table) {
        const std::vector<std::string> needed = scenarioColumns(
            (parts & ApplyCluster) ? cluster : nullptr, (parts & ApplyRender) ? render : nullptr);
        const std::vector<std::string> missing = missingColumns(needed, table->columnNames());
        if (!missing.empty()) {
            const std::string message =
                missingColumnsMessage(name, table->tableName(), needed, missing);
            std::string oneLine = message;
            std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
            statusLog("%s", oneLine.c_str());
            view->setNotice(message);
            view->Redraw();
            if (error) *error = oneLine;
            return false;
        }
    }

    wxBusyCursor busy;
    statusLog("Applying scenario: %s", name);

    const bool clustering = (parts & ApplyCluster) && cluster && cluster->algorithmCount() > 0;
    {
        ApplyProgress progress(clustering, tupleCount(view));
        if (clustering && (parts & ApplyRender) && render)
            preloadScenarioColumns(view, cluster, render);
        if (parts & ApplyCluster) view->setClusterScenario(cluster, &progress);
        progress.step(1, "Laying out...");
        if (parts & ApplyLayout) view->setLayoutScenario(layout);
        progress.step(2, "Building the renderers...");
        if (parts & ApplyRender) view->setRenderScenario(render);
        if (parts & ApplyQuickSettings) view->setQuickSettings(quick);
        progress.step(3, "Drawing...");
    }
    view->Redraw();
    statusLog("Scenario applied: %s", name);
    return true;
}

bool applyScenarioWithFeedback(const CompleteScenario& scenario, TreemapView* view,
                               std::string* error) {
    return applyScenarioParts(view, ApplyAll, scenario.cluster_scenario, scenario.layout_scenario,
                              scenario.render_scenario, scenario.quick_settings,
                              scenario.name.c_str(), error);
}
