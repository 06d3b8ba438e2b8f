/*
 * Keeps the display name; the destructor releases nothing.
 */
#include "LayoutScenario.h"

LayoutScenario::LayoutScenario(const std::string& name) : name(name) {}

LayoutScenario::~LayoutScenario() = default;
