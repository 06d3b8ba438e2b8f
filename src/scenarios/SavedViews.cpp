/*
 * Keeps named views as text entries under /Views in a wxConfigBase, and reads them all through
 * entries(), which puts the config's path back afterwards. Saving reuses the key of a view with
 * the same name, or else picks one past the highest numbered key. Forgetting deletes the first
 * matching entry. Both flush the config after writing.
 */
#include "SavedViews.h"

#include "ScenarioApplying.h"

#include <wx/config.h>

#include <algorithm>

namespace {

const char* const kGroup = "/Views";

// Null falls back to the global config without creating one, so the result may still be null.
wxConfigBase* configOr(wxConfigBase* config) {
    return config ? config : wxConfigBase::Get(false);
}

/// Configuration keys cannot hold every character of a name: the entries
/// are numbered and the name lives in the text.
std::vector<std::pair<wxString, ViewDefinition>> entries(wxConfigBase* config) {
    std::vector<std::pair<wxString, ViewDefinition>> out;
    if (!config) return out;
    // SetPath changes the config object's shared current path, so the old path is restored before
    // returning.
    const wxString old = config->GetPath();
    config->SetPath(kGroup);
    wxString key;
    long cookie = 0;
    for (bool more = config->GetFirstEntry(key, cookie); more;
         more = config->GetNextEntry(key, cookie)) {
        ViewDefinition view;
        const wxString text = config->Read(key, wxString());
        // Entries whose text does not parse, or whose view has no name, are left out, so saveView
        // and forgetSavedView never match them.
        if (ViewDefinition::fromText(std::string(text.utf8_str()), view) && !view.name.empty())
            out.emplace_back(key, view);
    }
    config->SetPath(old);
    return out;
}

} // namespace

std::vector<ViewDefinition> savedViews(wxConfigBase* config) {
    std::vector<ViewDefinition> views;
    for (auto& entry : entries(configOr(config)))
        views.push_back(entry.second);
    std::sort(views.begin(), views.end(),
              [](const ViewDefinition& a, const ViewDefinition& b) { return a.name < b.name; });
    return views;
}

bool saveView(const ViewDefinition& view, wxConfigBase* config) {
    config = configOr(config);
    if (!config || view.name.empty()) return false;
    wxString key;
    int highest = 0;
    for (const auto& entry : entries(config)) {
        long n = 0;
        // Keys look like "view<n>", and Mid(4) drops "view". For example, keys view1 and view3
        // give highest 3, so a new view gets view4; keys not ending in a number add nothing.
        if (entry.first.Mid(4).ToLong(&n)) highest = std::max(highest, int(n));
        if (entry.second.name == view.name) key = entry.first;
    }
    if (key.empty()) key = wxString::Format("view%d", highest + 1);
    config->Write(wxString(kGroup) + "/" + key, wxString::FromUTF8(view.toText().c_str()));
    config->Flush();
    return true;
}

bool forgetSavedView(const std::string& name, wxConfigBase* config) {
    config = configOr(config);
    // With no config, entries is empty and the result is false; otherwise only the first entry
    // with this name is deleted.
    for (const auto& entry : entries(config))
        if (entry.second.name == name) {
            config->DeleteEntry(wxString(kGroup) + "/" + entry.first);
            config->Flush();
            return true;
        }
    return false;
}

std::string savedViewEntry(const ViewDefinition& view) {
    return "Yours: " + view.name;
}

std::string savedViewNeeds(const ViewDefinition& view, const std::string& table,
                           const std::vector<std::string>& columns) {
    const std::vector<std::string> needed = view.columnsNeeded();
    const std::vector<std::string> missing = missingColumns(needed, columns);
    // An empty string means every needed column is present.
    if (missing.empty()) return std::string();
    return missingColumnsMessage(view.name, table, needed, missing);
}
