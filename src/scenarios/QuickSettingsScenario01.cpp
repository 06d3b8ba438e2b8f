/*
 * Opens the treemap settings dialog for a view and keeps Cancel reversible. showSettings first
 * checks that the view still draws with the renderers that the render scenario built last. It then
 * saves every setting the dialog can change, fills the dialog's controls from the live renderers,
 * and runs it through dialogRunner. On Cancel it writes the saved values back. In every case it
 * destroys the dialog and redraws the view.
 */
#include "QuickSettingsScenario01.h"

#include "AttrInterpolation.h"
#include "QS_TreeMap01.h"
#include "RenderScenario6.h"
#include "TitleRenderer.h"
#include "TreemapView.h"
#include "TwoValCompareRenderer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

QuickSettingsScenario01::QuickSettingsScenario01(const std::string& name,
                                                 RenderScenario6* renderScenario)
    : QuickSettingsScenario(name), render_scenario(renderScenario) {}

QuickSettingsScenario01::~QuickSettingsScenario01() = default;

std::function<int(QS_TreeMap01&)>& QuickSettingsScenario01::dialogRunner() {
    static std::function<int(QS_TreeMap01&)> runner = [](QS_TreeMap01& dialog) {
        return dialog.ShowModal();
    };
    return runner;
}

// `view` is stored before any check, because the dialog's redrawView reads it through the scenario
// pointer while the dialog runs.
int QuickSettingsScenario01::showSettings(TreemapView* target) {
    view = target;
    if (!view || !render_scenario || !render_scenario->drawsWith(view->getRendererMap()))
        return wxID_CANCEL;
    // Counted for the dialog's lifetime, whatever the dialog triggers.
    Ref<TwoValCompareRenderer> compare = render_scenario->compare_renderer;
    Ref<TitleRenderer> title = render_scenario->title_renderer;

    // Saved before the dialog is built. These are the values that Cancel puts back.
    const float savedLower = compare->getLowerPercent();
    const float savedUpper = compare->getUpperPercent();
    const bool savedGrey = compare->getNeutralGrey();
    const bool savedTitles = title ? title->getEnabled() : true;
    const AttrValue savedMinDate = compare->getMinDate();
    const AttrValue savedMaxDate = compare->getMaxDate();
    const Rgb savedDown = compare->getDownColour();
    const Rgb savedUp = compare->getUpColour();
    const Rgb savedZero = compare->getZeroColour();

    auto* dialog = new QS_TreeMap01(this, nullptr, -1, "", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE, "dialogBox");
    // The sliders show magnitudes in tenths of a percent, truncated. The default range of -0.5 to
    // 0.5 gives slider positions of 5 and 5, with the labels "- 0.50 %" and "+ 0.50 %".
    const float lower = std::fabs(savedLower), upper = std::fabs(savedUpper);
    dialog->m_lowerText->SetLabel(wxString::Format("- %.2f %%", lower));
    dialog->m_lowerSlider->SetValue(static_cast<int>(std::trunc(10 * lower)));
    dialog->m_upperText->SetLabel(wxString::Format("+ %.2f %%", upper));
    dialog->m_upperSlider->SetValue(static_cast<int>(std::trunc(10 * upper)));
    const AttrValue& minDate = compare->getMinDate();
    const AttrValue& maxDate = compare->getMaxDate();
    // instantPercent places the current filter dates on the 0..100 slider scale, between the
    // render scenario's full date_min and date_max. The last argument is 0 for the "from" slider
    // and 100 for the "to" slider.
    dialog->m_dateFromSlider->SetValue(
        instantPercent(minDate, render_scenario->date_min, render_scenario->date_max, 0));
    dialog->m_dateToSlider->SetValue(
        instantPercent(maxDate, render_scenario->date_min, render_scenario->date_max, 100));
    dialog->m_dateFromText->SetLabel(wxString::FromUTF8(minDate.format()));
    dialog->m_dateToText->SetLabel(wxString::FromUTF8(maxDate.format()));
    dialog->m_filterBox->SetValue(savedGrey);
    dialog->m_labelsBox->SetValue(savedTitles);
    // Clamps each channel to 0..1 and truncates after scaling. For example, 0.5 becomes 127 and
    // 1.3 becomes 255, so the buttons show the renderer's current colours.
    auto colourOf = [](const Rgb& c) {
        auto byte = [](float x) {
            return static_cast<unsigned char>(std::clamp(x, 0.0f, 1.0f) * 255.0f);
        };
        return wxColour(byte(c.r), byte(c.g), byte(c.b));
    };
    dialog->m_downColourButton->SetBackgroundColour(colourOf(compare->getDownColour()));
    dialog->m_upColourButton->SetBackgroundColour(colourOf(compare->getUpColour()));
    dialog->m_zeroColourButton->SetBackgroundColour(colourOf(compare->getZeroColour()));

    const int result = dialogRunner() ? dialogRunner()(*dialog) : dialog->ShowModal();
    if (result == wxID_CANCEL) {
        // min and max put the thresholds back in ascending order even if they were saved crossed.
        compare->setPercentRange(std::min(savedLower, savedUpper),
                                 std::max(savedLower, savedUpper));
        compare->setNeutralGrey(savedGrey);
        if (title) title->setEnabled(savedTitles);
        // Everything else the dialog may have changed goes back too.
        compare->setDateRange(savedMinDate, savedMaxDate);
        compare->setDownColour(savedDown.r, savedDown.g, savedDown.b);
        compare->setUpColour(savedUp.r, savedUp.g, savedUp.b);
        compare->setZeroColour(savedZero.r, savedZero.g, savedZero.b);
    }
    // Runs after OK as well. Changes made while the dialog was open stay in effect, and the final
    // redraw shows the restored or kept state.
    dialog->Destroy();
    view->Redraw();
    return result;
}
