/*
 * Stores the chooser name; everything else is left to subclasses.
 */
#include "RenderScenario.h"

RenderScenario::RenderScenario(const std::string& name) : name(name) {}

RenderScenario::~RenderScenario() = default;
