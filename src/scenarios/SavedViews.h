#pragma once
// Views the user built and kept under a name, in the toolkit's configuration
// (the same file as the recent files: ~/.brandolin), one line of text each
// under "/Views/". They apply to any table that has the columns they name.

#include "ViewDefinition.h"

#include <string>
#include <vector>

class wxConfigBase;

/// The saved views in `config` (null: the toolkit's current configuration;
/// none when there is none) in name order. Lines that do not read as a view
/// are skipped.
std::vector<ViewDefinition> savedViews(wxConfigBase* config = nullptr);

/// Keeps `view` under its name (replacing a view of the same name) and
/// writes the configuration out. False when the view has no name or there is
/// no configuration.
bool saveView(const ViewDefinition& view, wxConfigBase* config = nullptr);

/// Forgets the view named `name`. False when there was none.
bool forgetSavedView(const std::string& name, wxConfigBase* config = nullptr);

/// The text the chooser shows for a saved view ("Yours: Sales by shop").
std::string savedViewEntry(const ViewDefinition& view);

/// Empty when the table of `columns` has every column `view` needs; else
/// what the view needs and what the table lacks, on two lines.
std::string savedViewNeeds(const ViewDefinition& view, const std::string& table,
                           const std::vector<std::string>& columns);
