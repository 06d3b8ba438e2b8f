#pragma once
// The status line as seen from code that must not depend on the GUI toolkit.
//
// Progress and information messages ("File loaded ok: ...",
// consistency errors of trees, ...) are sent through statusLog(). The
// application installs a sink that forwards them to the main frame's status
// line (and to standard error with --verbose). Without a sink messages are
// kept only as the last message, which tests read back.
//
// Any thread may log. The sink is called on the thread that logs, so a sink
// that touches windows must hand messages from other threads over to the GUI
// thread itself (the application's sink does).

#include <functional>
#include <string>

using StatusSink = std::function<void(const std::string&)>;

/// Formats like printf and hands the text to the installed sink.
void statusLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// statusLog for a text that describes what is under the pointer in one view
/// (a hover text): clearHoverText() takes it away again.
void hoverLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Empties the status line when its last message was a hover text (another
/// view became active, so the text no longer describes what is in front).
void clearHoverText();

/// Formats like printf and hands the text to the verbose sink only: details
/// for developers (paint times) that the status line does not show.
void verboseLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Installs the sink (an empty function removes it). Returns the previous sink.
StatusSink setStatusSink(StatusSink sink);

/// Installs the verbose sink (empty: verbose messages are only kept as the
/// last one). Returns the previous sink.
StatusSink setVerboseSink(StatusSink sink);

/// The most recent message given to verboseLog (empty before the first).
std::string lastVerboseMessage();

/// The most recent message given to statusLog (empty before the first).
std::string lastStatusMessage();
