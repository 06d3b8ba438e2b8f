/*
 * Keeps a view definition as one line of `key=value` fields separated by ';'. Group levels are
 * separated by ',' and the parts of a level by ':', with percent-escaping so names may hold those
 * characters. The file also parses that line back, describes a definition, picks an automatic
 * grouping for a column and splits user-typed column lists with quoting. resolveView checks a
 * definition against a table and replaces automatic rules and scales with concrete ones.
 * makeViewClusterStack then turns the levels into group algorithms, so it is meant to receive a
 * resolved view; any kGroupAuto still left becomes GroupDistinct there.
 */
#include "ViewDefinition.h"

#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm_Group.h"
#include "CsmSelection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace {

/// Escapes the characters that separate fields of the saved text.
std::string escape(const std::string& s) {
    // Every separator, '%' itself and each control byte becomes '%' plus two uppercase hex digits,
    // so "a;b" becomes "a%3Bb". Bytes from 128 up pass through, which keeps UTF-8 names intact.
    std::string out;
    for (unsigned char c : s) {
        if (c == '%' || c == ';' || c == '=' || c == ',' || c == ':' || c < 32) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses escape. A '%' needs two more characters that strtol reads completely as hex, so "a%4"
// and "%G1" both fail. out is cleared first and may hold a partial result after a failure.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        const std::string hex = s.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (hex.size() != 2 || !end || *end) return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}

// Always returns at least one part, and empty parts are kept: "" gives {""} and "a;;b" gives {"a",
// "", "b"}.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The text must parse completely as a decimal number in [-1000000, 1000000]. That bound also makes
// the cast from long to int lossless.
bool parseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || !end || *end || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Used to list column names in resolveView's error messages, for example "A, B, C".
std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

// The order is levels first, then size, then colour, with empty names and repeats dropped. For
// example, levels Region and Region with colour Region give just {"Region"}.
std::vector<std::string> ViewDefinition::columnsNeeded() const {
    std::vector<std::string> out;
    auto add = [&out](const std::string& c) {
        if (!c.empty() && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (const GroupLevel& level : levels)
        add(level.column);
    add(sizeColumn);
    add(colourColumn);
    return out;
}

std::string ViewDefinition::toText() const {
    // For example, name "Sales" with one automatic level on Region and everything else at its
    // default writes
    // "view=1;name=Sales;group=Region:-1:10;size=;colour=;scale=-1;centre=0;labels=-1".
    std::string text = "view=1;name=" + escape(name) + ";group=";
    for (size_t i = 0; i < levels.size(); ++i) {
        text += (i ? "," : "") + escape(levels[i].column) + ":" + std::to_string(levels[i].rule) +
                ":" + std::to_string(levels[i].count);
    }
    char centreText[64];
    // "%.17g" writes enough digits for the double to read back exactly in fromText.
    std::snprintf(centreText, sizeof centreText, "%.17g", centre);
    text += ";size=" + escape(sizeColumn) + ";colour=" + escape(colourColumn) +
            ";scale=" + std::to_string(colourScale) + ";centre=" + centreText +
            ";labels=" + std::to_string(labelLevels);
    return text;
}

// Fields may come in any order, and keys that are missing keep the defaults of a fresh
// ViewDefinition. A repeated key overwrites the earlier value, except "group", whose levels are
// appended.
bool ViewDefinition::fromText(const std::string& text, ViewDefinition& out) {
    ViewDefinition v;
    bool versioned = false;
    for (const std::string& field : split(text, ';')) {
        const size_t eq = field.find('=');
        // An empty field also lacks '=', so empty text or a trailing ';' rejects the whole line.
        if (eq == std::string::npos) return false;
        const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        if (key == "view") {
            // Any value other than "1" clears the flag again, so the last "view" field decides.
            versioned = value == "1";
        } else if (key == "name") {
            if (!unescape(value, v.name)) return false;
        } else if (key == "group") {
            // An empty group list is accepted here, but the check after the loop still refuses a
            // view with no levels.
            if (value.empty()) continue;
            for (const std::string& part : split(value, ',')) {
                const std::vector<std::string> bits = split(part, ':');
                GroupLevel level;
                // A level must have exactly three parts, a non-empty column, and a rule from
                // kGroupAuto to GroupDay. The count is only held to parseInt's range.
                if (bits.size() != 3 || !unescape(bits[0], level.column) || level.column.empty() ||
                    !parseInt(bits[1], level.rule) || !parseInt(bits[2], level.count) ||
                    level.rule < kGroupAuto || level.rule > GroupDay)
                    return false;
                v.levels.push_back(level);
            }
        } else if (key == "size") {
            if (!unescape(value, v.sizeColumn)) return false;
        } else if (key == "colour") {
            if (!unescape(value, v.colourColumn)) return false;
        } else if (key == "scale") {
            if (!parseInt(value, v.colourScale) || v.colourScale < ColourAutomatic ||
                v.colourScale > ColourCategories)
                return false;
        } else if (key == "centre") {
            char* end = nullptr;
            v.centre = std::strtod(value.c_str(), &end);
            // Trailing characters after the number reject the field.
            if (value.empty() || !end || *end) return false;
        } else if (key == "labels") {
            if (!parseInt(value, v.labelLevels)) return false;
        }
        // Unknown keys come from newer versions: they are skipped.
    }
    // out is assigned only on success, so a rejected line leaves the caller's definition as it
    // was.
    if (!versioned || v.levels.empty()) return false;
    out = std::move(v);
    return true;
}

std::string ViewDefinition::describe() const {
    std::string text;
    for (const GroupLevel& level : levels) {
        // Levels are joined by the separator shown in the header's example, and only rules from
        // GroupYear on add their name after "by".
        if (!text.empty()) text += " \xE2\x80\xBA ";
        text += level.column;
        if (level.rule >= GroupYear) text += std::string(" by ") + groupRuleName(level.rule);
    }
    text += sizeColumn.empty() ? "; area: rows" : "; area: sum of " + sizeColumn;
    if (!colourColumn.empty()) text += "; colour: " + colourColumn;
    return text;
}

// The count is set only for texts (20) and numeric ranges (10); other rules keep GroupLevel's
// default. For example, a text column with 31 distinct values gets GroupTop 20, an integer column
// with 30 gets GroupDistinct, and reals always get ranges. A 100-day date span gives GroupMonth
// because 62 < 100 <= 1098.
GroupLevel chooseGroupRule(const std::string& column, ColumnType type, size_t distinctValues,
                           double spanDays) {
    GroupLevel level;
    level.column = column;
    switch (type) {
    case ColumnText:
        level.rule = distinctValues > 30 ? GroupTop : GroupDistinct;
        level.count = 20;
        break;
    case ColumnInteger:
    case ColumnReal:
        if (type == ColumnInteger && distinctValues <= 30) {
            level.rule = GroupDistinct;
        } else {
            level.rule = GroupEqualWidth;
            level.count = 10;
        }
        break;
    case ColumnDate:
        level.rule = spanDays > 3 * 366 ? GroupYear : spanDays > 62 ? GroupMonth : GroupDay;
        break;
    default:
        level.rule = GroupDistinct;
        break;
    }
    return level;
}

// A quote opens a name only when the text so far is blank. After the closing quote, blanks are
// skipped and other characters are appended. For example, ` "Cost, total" , Qty` gives {"Cost,
// total", "Qty"}. Quoted names are not trimmed, an unclosed quote runs to the end of the text, and
// empty text gives {""}.
std::vector<std::string> splitColumnList(const std::string& text) {
    std::vector<std::string> names;
    std::string current;
    bool quoted = false, wasQuoted = false;
    auto finish = [&]() {
        if (!wasQuoted) {
            const size_t a = current.find_first_not_of(" \t");
            const size_t b = current.find_last_not_of(" \t");
            current = a == std::string::npos ? std::string() : current.substr(a, b - a + 1);
        }
        names.push_back(current);
        current.clear();
        wasQuoted = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"' && current.find_first_not_of(" \t") == std::string::npos) {
            current.clear();
            quoted = wasQuoted = true;
        } else if (c == ',') {
            finish();
        } else if (!(wasQuoted && (c == ' ' || c == '\t'))) {
            current += c;
        }
    }
    finish();
    return names;
}

// Text that splits into more than one name, such as `"a","b"`, is returned unchanged rather than
// cut to its first name.
std::string unquoteColumn(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] != '"') return text;
    const std::vector<std::string> names = splitColumnList(text);
    return names.size() == 1 ? names[0] : text;
}

// The checks run in this order: no table, no levels, an empty level column, unknown columns, then
// a non-numeric size column. The view is changed only once all of them pass.
bool resolveView(ViewDefinition& view, CsmSelection* table, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!table) return fail("no table");
    const std::vector<std::string> present = table->columnNames();
    std::vector<std::string> unknown;
    for (const std::string& c : view.columnsNeeded())
        if (std::find(present.begin(), present.end(), c) == present.end()) unknown.push_back(c);
    if (view.levels.empty()) return fail("a view needs at least one column to group by");
    for (const GroupLevel& level : view.levels)
        if (level.column.empty()) return fail("an empty column name in the list of groups");
    if (!unknown.empty())
        return fail(std::string(unknown.size() == 1 ? "no column " : "no columns ") + "\"" +
                    joinNames(unknown) + "\" in table \"" + table->tableName() +
                    "\" (its columns: " + joinNames(present) + ")");
    // The column type comes from the first row; a first row without a value
    // says nothing, so then the values decide.
    auto numeric = [table](const std::string& column) {
        const ColumnType t = table->columnType(column);
        if (t == ColumnInteger || t == ColumnReal) return true;
        if (t != ColumnUnknown) return false;
        // The first non-empty value decides, and a column whose values are all empty or cannot be
        // read counts as not numeric.
        std::vector<const AttrValue*> values;
        if (!table->columnValues(column, values)) return false;
        for (const AttrValue* v : values)
            if (v && !v->isEmpty())
                return v->kind() == AttrValue::Integer || v->kind() == AttrValue::Real;
        return false;
    };
    if (!view.sizeColumn.empty() && !numeric(view.sizeColumn))
        return fail("the size column \"" + view.sizeColumn + "\" of table \"" + table->tableName() +
                    "\" does not hold numbers");

    // Called with every column the view reads, before any values are read.
    table->prepareColumns(view.columnsNeeded());
    for (GroupLevel& level : view.levels) {
        // Levels with an explicit rule are kept exactly as given.
        if (level.rule != kGroupAuto) continue;
        std::vector<const AttrValue*> values;
        table->columnValues(level.column, values);
        // Texts by their bytes (the cache keeps them while the values are
        // used), numbers by value: nothing is copied per row.
        std::unordered_set<std::string_view> texts;
        std::unordered_set<double> numbers;
        AttrValue low, high;
        double spanDays = 0;
        const ColumnType type = table->columnType(level.column);
        if (type == ColumnDate && table->range(level.column, low, high))
            spanDays = double(high.instant() - low.instant()) / 86400.0;
        // Enough to tell "few" from "many" values.
        for (const AttrValue* v : values) {
            if (!v || v->isEmpty()) continue;
            if (const char* text = v->stringValue())
                texts.insert(std::string_view(text));
            else
                numbers.insert(v->kind() == AttrValue::Real      ? v->realValue()
                               : v->kind() == AttrValue::Integer ? double(v->intValue())
                                                                 : double(v->instant()));
            // Texts and numbers are counted together. Counting stops beyond 1000 distinct values
            // because the thresholds in chooseGroupRule are 30.
            if (texts.size() + numbers.size() > 1000) break;
        }
        const int count = level.count;
        level = chooseGroupRule(level.column, type, texts.size() + numbers.size(), spanDays);
        // The user's count replaces the chosen one only when it is not the default 10 and the rule
        // uses a count. For example, count 5 on a text column with 40 values gives GroupTop 5,
        // while count 10 gives GroupTop 20.
        if (count != 10 && (level.rule == GroupTop || level.rule == GroupEqualWidth))
            level.count = count;
    }
    if (view.colourScale == ColourAutomatic) {
        view.colourScale = view.colourColumn.empty()    ? ColourNone
                           : numeric(view.colourColumn) ? ColourSequential
                                                        : ColourCategories;
    }
    // Even an explicit scale becomes ColourNone when no colour column is set.
    if (view.colourColumn.empty()) view.colourScale = ColourNone;
    return true;
}

ClusterAlgorithmStack* makeViewClusterStack(const ViewDefinition& view) {
    auto* stack = new ClusterAlgorithmStack;
    // The stack takes the view's name, or "Built view: " followed by describe() for an unnamed
    // view.
    stack->setName(view.name.empty() ? "Built view: " + view.describe() : view.name);
    for (const GroupLevel& level : view.levels)
        stack->addAlgorithm(new CsmClusterAlgorithm_Group(
            level.column, level.rule == kGroupAuto ? GroupDistinct : level.rule, level.count));
    return stack;
}
