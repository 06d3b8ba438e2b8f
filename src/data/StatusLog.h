#pragma once
// The status line as seen from code that must not depend on the GUI toolkit.
//
// Progress and information messages ("File loaded ok: ...", "Time %f secs",
// consistency errors of trees, ...) are sent through statusLog(). The
// application installs a sink that forwards them to the main frame's status
// line (and to standard error with --verbose). Without a sink messages are
// kept only as the last message, which tests read back.

#include <functional>
#include <string>

using StatusSink = std::function<void(const std::string&)>;

/// Formats like printf and hands the text to the installed sink.
void statusLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Installs the sink (an empty function removes it). Returns the previous sink.
StatusSink setStatusSink(StatusSink sink);

/// The most recent message given to statusLog (empty before the first).
const std::string& lastStatusMessage();
