#pragma once
// Building SQL text safely, and counting the statements the data layer runs.

#include <string>

/// name as an SQL identifier: in double quotes, each double quote doubled.
std::string quoteIdentifier(const std::string& name);

/// Counts one statement run by the data layer (see dataQueryCount()).
void noteDataQuery();
