/*
 * Finds a loaded table by name and hands its selection to a view as if it were dropped there. The
 * helper fixes the search order: the current database first, then the others in databaseNames()
 * order. loadedTableNames() and findLoadedTable() both walk that order, and dropSelectionOnView()
 * wraps the selection in a TreeData and passes it to the view's drop handler.
 */
#include "CommandLineViews.h"

#include "AppMDIChild.h"
#include "CsmSelection.h"
#include "DnDSelectionTarget.h"
#include "SqlDatabase.h"
#include "TreeData.h"

#include <wx/utils.h>

#include <algorithm>

namespace {

/// The loaded databases in search order: the current one, then the others.
std::vector<SqlDatabase*> databasesInSearchOrder() {
    std::vector<SqlDatabase*> result;
    if (SqlDatabase* current = findDatabase()) result.push_back(current);
    for (const std::string& name : databaseNames()) {
        SqlDatabase* db = findDatabase(name);
        // The current database can also appear among the named ones; the find check keeps it in
        // the list only once.
        if (db && std::find(result.begin(), result.end(), db) == result.end()) result.push_back(db);
    }
    return result;
}

} // namespace

std::vector<std::string> loadedTableNames() {
    std::vector<std::string> names;
    for (SqlDatabase* db : databasesInSearchOrder())
        for (const std::string& t : db->tableNames())
            if (std::find(names.begin(), names.end(), t) == names.end()) names.push_back(t);
    return names;
}

CsmSelection* findLoadedTable(const std::string& table, std::string* error) {
    for (SqlDatabase* db : databasesInSearchOrder()) {
        const std::vector<std::string> names = db->tableNames();
        // A table counts only where tableNames() lists it; a null getTable() result moves the
        // search on to the next database.
        if (std::find(names.begin(), names.end(), table) != names.end())
            if (CsmSelection* selection = db->getTable(table)) return selection;
    }
    if (error) {
        std::string list;
        // Builds "a, b, c" by putting the separator before every name except the first.
        for (const std::string& n : loadedTableNames())
            list += (list.empty() ? "" : ", ") + n;
        *error = "no table named \"" + table + "\" in the loaded files" +
                 (list.empty() ? std::string(" (no table is loaded)") : " (tables: " + list + ")");
    }
    return nullptr;
}

bool dropSelectionOnView(AppMDIChild* view, CsmSelection* selection, std::string* error,
                         bool rootOnly) {
    auto* target = dynamic_cast<DnDSelectionTarget*>(view);
    if (!target || !selection) {
        if (error) *error = "this kind of view is not available";
        return false;
    }
    // The busy cursor lasts until the function returns, so it covers both the tuple expansion and
    // the drop.
    wxBusyCursor busy;
    Ref<TreeData> tree(new TreeData(selection));
    // Without rootOnly, every tuple becomes a node before the view sees the tree.
    if (!rootOnly) tree->expandTuples();
    target->OnSelectionDropped(0, 0, tree, nullptr);
    return true;
}
