#pragma once
// A small settings dialog that tunes the renderers of one render scenario.

#include "RefCount.h"

#include <string>

class TreemapView;

/// Base of the quick-settings scenarios. Counted: a scenario catalogue, and the
/// views shown with a scenario, hold it through Ref.
class QuickSettingsScenario : public RefCount {
public:
    explicit QuickSettingsScenario(const std::string& name);
    ~QuickSettingsScenario() override;

    /// Shows the settings dialog for `view` modally and returns its result
    /// (wxID_OK 5100 or wxID_CANCEL 5101).
    virtual int showSettings(TreemapView* view) = 0;

    /// The name shown in the scenario chooser.
    std::string name;
};
