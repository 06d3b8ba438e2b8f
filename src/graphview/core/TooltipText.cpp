/*
 * Turns a TooltipFacts into display lines in a fixed order: the group path, then size and colour
 * lines for groups, then the row count, then a single row's columns.
 */
#include "TooltipText.h"

#include "ColourScale.h"

#include <cmath>

std::vector<std::string> tooltipLines(const TooltipFacts& facts, size_t maxColumns) {
    std::vector<std::string> lines;
    std::string path;
    for (const std::string& g : facts.groups)
        path += (path.empty() ? "" : " \xE2\x80\xBA ") + g;
    if (!path.empty()) lines.push_back(path);
    // With rows == 1, the count reads "1 row" and the size and colour lines lose their "(sum)" and
    // "(mean)" suffixes.
    const bool single = facts.rows == 1;
    // A single row lists its columns below, the size and colour ones among them.
    if (!facts.sizeColumn.empty() && facts.row.empty())
        lines.push_back(facts.sizeColumn + ": " + legendNumber(facts.sizeValue) +
                        (single ? "" : " (sum)"));
    if (!facts.colourColumn.empty() && facts.row.empty()) {
        if (!facts.colourText.empty())
            lines.push_back(facts.colourColumn + ": " + facts.colourText);
        else if (!std::isnan(facts.colourValue))
            lines.push_back(facts.colourColumn + ": " + legendNumber(facts.colourValue) +
                            (single ? "" : " (mean)"));
    }
    lines.push_back(legendNumber(facts.rows) + (single ? " row" : " rows"));
    for (size_t i = 0; i < facts.row.size(); ++i) {
        // The cap is checked before each column, so 15 columns with maxColumns 12 give columns 0
        // to 11 plus the ellipsis line, while exactly 12 columns give no ellipsis.
        if (i == maxColumns) {
            lines.push_back("\xE2\x80\xA6");
            break;
        }
        const AttrText& a = facts.row[i];
        lines.push_back(a.name + ": " + (a.readOk ? a.value : std::string("<error>")));
    }
    return lines;
}
