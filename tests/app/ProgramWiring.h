#pragma once
// The program's own view wiring for tests that open its windows: while a
// ProgramWiring lives, appViews() holds what registerViews() installs, as in
// the program; the hooks before come back when it goes. Registries, renderer
// kinds and scenarios are made by the first wiring of the process only (they
// live for the whole run): later ones leave those start-up steps out.
// Single hooks are replaced on top with a ScopedOverride.

#include "AppViews.h"
#include "ScopedOverride.h"

class ProgramWiring {
public:
    ProgramWiring() : m_before(appViews(), AppViews()) {
        registerViews();
        static bool startedUp = false;
        if (startedUp) {
            // ScopedOverride would restore these too, but they stay empty
            // for the whole wiring: set once, never restored separately.
            AppViews& v = appViews();
            v.createScenarioRegistries = nullptr;
            v.registerRendererKinds = nullptr;
            v.createPredefinedScenarios = nullptr;
        }
        startedUp = true;
    }
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

private:
    ScopedOverride<AppViews> m_before;
};
