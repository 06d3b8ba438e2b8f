/*
 * Stores the chooser name; everything else is left to subclasses.
 */
#include "QuickSettingsScenario.h"

QuickSettingsScenario::QuickSettingsScenario(const std::string& name) : name(name) {}

QuickSettingsScenario::~QuickSettingsScenario() = default;
