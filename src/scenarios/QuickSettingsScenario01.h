#pragma once
// "Market map settings": the quick settings of the market maps, tuning the
// change colouring and titles of RenderScenario6 or 7 through the
// "Treemap view settings" dialog (QS_TreeMap01).

#include "QuickSettingsScenario.h"

#include <functional>

class RenderScenario6;
class QS_TreeMap01;
class TreemapView;

class QuickSettingsScenario01 : public QuickSettingsScenario {
public:
    /// Named `name`, tuning `renderScenario` (counted: a view that keeps
    /// these quick settings keeps the scenario they tune).
    QuickSettingsScenario01(const std::string& name, RenderScenario6* renderScenario);
    ~QuickSettingsScenario01() override;

    /// Opens the settings dialog modally for `view` and returns its result.
    /// Returns wxID_CANCEL (5101) at once, without a dialog, when `view` is
    /// null or does not draw with the renderers the render scenario built
    /// last (another render scenario was applied to it since, or the
    /// scenario was applied to another view later), so a dialog never tunes
    /// renderers nobody draws. On Cancel the thresholds (in ascending order,
    /// even if the user crossed them), both dates, the neutral-grey flag, the
    /// three colours and the titles' enabled flag are put back, so Cancel
    /// undoes everything the dialog changed. Redraws the view.
    int showSettings(TreemapView* view) override;

    /// The render scenario tuned (may be null: nothing to tune).
    Ref<RenderScenario6> render_scenario;
    /// The view of the last showSettings (only valid while it runs).
    TreemapView* view = nullptr;

    /// Runs the filled dialog and returns its result; by default ShowModal.
    /// The program never replaces it; tests do (with a ScopedOverride) to
    /// work the controls as a user would, without a modal loop.
    static std::function<int(QS_TreeMap01& dialog)>& dialogRunner();
};
