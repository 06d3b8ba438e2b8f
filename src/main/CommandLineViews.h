#pragma once
// Views asked for on the command line: a table of the loaded files shown in a
// new view exactly as if it had been dragged there from the database view.

#include <string>
#include <vector>

class AppMDIChild;
class CsmSelection;

/// Every table name of every loaded database, current database first, each
/// database's tables in ascending order, without repeats (for messages that
/// list the choices).
std::vector<std::string> loadedTableNames();

/// The full selection of a loaded table, looked up in the current database
/// first, then in the other loaded databases in file-name order. The database
/// holds the selection. Null with a one-line reason (naming the tables there
/// are) in *error when no loaded database has the table.
CsmSelection* findLoadedTable(const std::string& table, std::string* error);

/// Gives view a tree of the selection's tuples (root plus one node per tuple)
/// through the view's drop interface, the way a drop from the database view
/// does. Returns false with a reason in *error when the view takes no drops.
/// With rootOnly the tree is the root alone: for a view whose tree a scenario
/// or a built view rebuilds right after, so that a table of millions of rows
/// does not first get a node per tuple that is thrown away at once (and held
/// beside the new tree while that is built).
bool dropSelectionOnView(AppMDIChild* view, CsmSelection* selection, std::string* error,
                         bool rootOnly = false);
