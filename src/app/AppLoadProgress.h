#pragma once
// The time limit of loads in batch runs (--timeout): a load that takes longer
// is cancelled and fails with its own reason, and the run's exit status says
// so. The progress of a load itself is shown by AppFileLoader.

class AppLoadProgress {
public:
    /// Seconds after which any load is cancelled (0, the default: never).
    /// Set by --timeout for batch runs (GUI thread, before loads start).
    static void setTimeout(double seconds);
    static double timeout();
    /// Whether some load of this run timed out (the batch exit status says so).
    static bool anyTimedOut();
    /// Records that a load timed out (GUI thread, when its end arrives).
    static void noteTimedOut();
};

/// Makes a fatal signal (a crash) say so on standard error before the
/// process ends, instead of the program vanishing without a word.
void reportFatalSignal();
