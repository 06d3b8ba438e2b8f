#pragma once
// Start-up of the program, apart from the toolkit's application object: the
// command line, the status-line sink and the start-up sequence that builds the
// main frame. MyApp (in the executable) calls these; tests call them directly.

#include <wx/gdicmn.h>

#include <functional>
#include <string>
#include <vector>

class AppMainFrame;
class SqlDatabase;

/// What the command line asked for.
struct AppStartOptions {
    /// Files to open at start-up, in order, each as the Open command would.
    std::vector<std::string> files;
    /// Also write every status-line message to standard error, one per line.
    bool verbose = false;
    /// When not empty: save a PNG of the main window to this path once the files
    /// are loaded and every window is drawn, then exit.
    std::string screenshot;
    /// When not empty: once the files are loaded, open a graphical view and drop
    /// this table's tuples on it, as a drag from the database view would.
    std::string graphTable;
    /// The complete scenario applied to the --graph view; empty means
    /// "Demonstrates usage of treemap".
    std::string scenario;
    /// A view built from the --graph table's own columns: the columns to group
    /// by (a comma-separated list, names in double quotes may hold commas),
    /// the column whose sum sizes the tiles and the column that colours them
    /// (both may be empty), and the number of levels with titles (-1: all).
    std::string groupBy;
    std::string sizeBy;
    std::string colourBy;
    int labels = -1;
    /// When not empty: once the files are loaded, open a table view and drop
    /// that table on it.
    std::string tableTable;
    /// Table views start with the whole table fitted in the window.
    bool fit = false;
    /// Size of the main window in pixels; 0 keeps the default: the size and
    /// place of the last session (see AppWindowPlace.h), or 400x400 for runs
    /// that save pictures.
    int width = 0;
    int height = 0;
    /// Seconds after which a file's load is ended with an error (0: no limit);
    /// for batch runs, so that a file that never finishes cannot hang them.
    double timeout = 0;
    /// Print the usage and exit.
    bool help = false;
    /// With --graph: a path of group titles ("Banking/Garex Ltd", "//" for a
    /// slash in a title) the graphical view zooms into.
    std::string zoom;
    /// When not empty: save the --graph (else --table) view's picture as this
    /// PNG file, then exit; at saveWidth x saveHeight when they are set, else
    /// at the view's size on screen.
    std::string saveView;
    int saveWidth = 0;
    int saveHeight = 0;
};

/// Parses the program's arguments (without the program name). Accepts
/// "--verbose", "--screenshot FILE", "--graph TABLE", "--scenario NAME" (only
/// with --graph), "--table TABLE", "--fit", "--size WxH", "--timeout SECONDS" (a
/// positive number), "--group-by COLUMNS", "--size-by COLUMN", "--colour-by
/// COLUMN" ("--color-by" too), "--labels N" (each option
/// with a value also as "--option=value"), "--help" / "-h", "--" (everything
/// after it is a file) and file names. Returns false with a one-line reason in
/// *error for an unknown option, a missing value, a size that is not two
/// positive numbers of at most 10000 joined by 'x', --scenario without --graph
/// --fit without --table, --group-by without --graph or with --scenario, and
/// --size-by, --colour-by or --labels without --group-by.
bool parseCommandLine(const std::vector<std::string>& args, AppStartOptions* options,
                      std::string* error);

/// The text printed by --help (several lines, ending with a newline).
std::string commandLineUsage(const std::string& programName);

/// Sends status-line messages (statusLog) to the main frame's status line
/// through the toolkit's status log and, when verbose, to standard error;
/// verbose-only messages (verboseLog) go to standard error when verbose.
void installStatusSink(bool verbose);

/// The main window's size for these options: --size (or 400x400), raised to
/// AppMainFrame::minimumSize() in each direction.
wxSize startFrameSize(const AppStartOptions& options);

/// The start-up sequence, in order: load the configuration (configFile, once per
/// process), run the start-up registration hooks, register the image handlers,
/// build the main frame, show the splash screen when "UI.splashscreen" is set,
/// add the menus and the status line, make the frame the top window and show
/// it, create its owned windows, then start loading options.files in order
/// (AppMainFrame::loadFile: on a worker thread, one after the other) and
/// return. When the first of them has loaded, the database view is shown.
/// loaded (optional) is told on the GUI thread how each file's load ended
/// (the database, or null with the reason); batch runs wait for the loads
/// with BackgroundWork::waitForAll. Returns the frame (owned by the toolkit).
using AppStartLoaded =
    std::function<void(const std::string& file, SqlDatabase* db, const std::string& error)>;
AppMainFrame* startApplication(const AppStartOptions& options,
                               const std::string& configFile = "Brandolin.cfg",
                               AppStartLoaded loaded = AppStartLoaded());
