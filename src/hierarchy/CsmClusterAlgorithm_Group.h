#pragma once
// Grouping for views the user builds: one labelled group per value, per
// "top N" value with the rest together, per range of numbers, or per year,
// month or day of dates. Unlike the catalogue's algorithms every group gets a
// readable label (the value, "12.5 – 20", "2005-03", "Other"), so titles,
// tooltips and the legend can name it.
//
// Tuples without a value (SQL NULL, no such column, a date rule on a value
// that is not a date) go to the rest cluster, labelled "(no value)".

#include "CsmClusterAlgorithm.h"

#include <string>

/// How a column is grouped (numbers are written into saved views: keep them).
enum GroupRule {
    GroupDistinct = 0,   ///< one group per distinct value, in value order
    GroupTop = 1,        ///< the N most frequent values, then "Other" for the rest
    GroupEqualWidth = 2, ///< N ranges of equal width between the smallest and largest value
    GroupEqualCount = 3, ///< N ranges holding about the same number of tuples
    GroupYear = 4,       ///< dates by calendar year ("2005")
    GroupMonth = 5,      ///< dates by month ("2005-03")
    GroupDay = 6,        ///< dates by day ("2005-03-14")
};

/// The rule's name as saved and shown ("values", "top", "ranges", "quantiles",
/// "year", "month", "day").
const char* groupRuleName(int rule);

class CsmClusterAlgorithm_Group : public CsmClusterAlgorithm {
public:
    /// `rule` is a GroupRule; `count` is N for GroupTop, GroupEqualWidth and
    /// GroupEqualCount (values below 1 count as 1) and ignored otherwise.
    CsmClusterAlgorithm_Group(const std::string& attribute, int rule, int count = 10);

    /// Makes the groups of the rule over the input. Returns 1 (and puts
    /// every tuple in the rest cluster) when the values cannot be read.
    int computeClusters() override;

    int rule() const { return rule_; }
    int count() const { return count_; }

    /// The label of the range [low, high) as groups show it ("12.5 – 20").
    static std::string rangeLabel(double low, double high);

private:
    int groupDistinct(bool top);
    int groupRanges(bool equalCount);
    int groupDates();

    int rule_;
    int count_;
};
