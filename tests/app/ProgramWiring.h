#pragma once
// The program's own view wiring for tests that open its windows: while a
// ProgramWiring lives, appViews() holds what registerViews() installs, as in
// the program; the hooks before come back when it goes. The renderer kinds are
// registered by the first wiring of the process only (they live for the whole
// run). The scenarios go to `catalogue`, the test's own, which must outlive the
// main frame the test starts. Single hooks are replaced on top with a
// ScopedOverride.

#include "AppViews.h"
#include "ScenarioCatalogue.h"
#include "ScopedOverride.h"

class ProgramWiring {
public:
    explicit ProgramWiring(ScenarioCatalogue& catalogue) : m_before(appViews(), AppViews()) {
        registerViews(catalogue);
        static bool startedUp = false;
        if (startedUp) {
            // ScopedOverride would restore it too, but it stays empty for the
            // whole wiring: set once, never restored separately.
            appViews().registerRendererKinds = nullptr;
        }
        startedUp = true;
    }
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

private:
    ScopedOverride<AppViews> m_before;
};
