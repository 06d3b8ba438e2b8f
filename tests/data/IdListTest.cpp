// The rowid list of a selection: inline for up to two ids, on the heap past
// that, always behaving like a sorted std::vector<int>.

#include "IdList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

TEST(IdList, InsertsAcrossTheInlineLimitLikeAVector) {
    // Each order of insertion positions crosses from inline to heap storage
    // at a different place.
    const std::vector<std::vector<int>> orders = {
        {5, 3, 9, 1, 7}, {1, 2, 3, 4}, {4, 3, 2, 1}, {2, 8, 5}, {6}};
    for (const std::vector<int>& order : orders) {
        IdList list;
        std::vector<int> expected;
        for (int id : order) {
            auto at = std::lower_bound(expected.begin(), expected.end(), id);
            const size_t pos = static_cast<size_t>(at - expected.begin());
            expected.insert(at, id);
            list.insert(pos, id);
            ASSERT_EQ(list, expected);
            ASSERT_EQ(std::vector<int>(list), expected);
        }
        EXPECT_EQ(list.front(), expected.front());
        EXPECT_EQ(list.back(), expected.back());
        EXPECT_EQ(list.heapBytes() > 0, expected.size() > 2);
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.heapBytes(), 0u);
    }
}

TEST(IdList, CopiesAndMovesOwnTheirIds) {
    for (const std::vector<int>& ids :
         std::vector<std::vector<int>>{{}, {-3}, {1, 2}, {1, 2, 3, 4}}) {
        IdList source{std::vector<int>(ids)};
        IdList copy(source);
        IdList assigned;
        assigned = source;
        EXPECT_EQ(copy, source);
        EXPECT_EQ(assigned, ids);
        if (!ids.empty()) {
            EXPECT_NE(copy.data(), source.data());
        }

        IdList moved(std::move(copy));
        EXPECT_EQ(moved, ids);
        EXPECT_TRUE(copy.empty());
        IdList target(std::vector<int>{7, 8, 9});
        target = std::move(moved);
        EXPECT_EQ(target, ids);
        EXPECT_TRUE(moved.empty());

        // Replacing heap content by a short list and back.
        source.assign(std::vector<int>{42});
        EXPECT_EQ(source, std::vector<int>{42});
        source.assign(std::vector<int>{1, 5, 6});
        EXPECT_EQ(source, (std::vector<int>{1, 5, 6}));
        EXPECT_EQ(assigned, ids); // the earlier copy is untouched
    }
}

TEST(IdList, AssignsARangeOverAnyContent) {
    // From inline and heap content to either, including the empty range.
    const std::vector<std::vector<int>> contents = {{}, {4}, {1, 2}, {1, 2, 3, 4}};
    for (const std::vector<int>& before : contents) {
        for (const std::vector<int>& after : contents) {
            IdList list{std::vector<int>(before)};
            list.assign(after.data(), after.size());
            EXPECT_EQ(list, after);
            EXPECT_EQ(list.heapBytes() > 0, after.size() > 2);
        }
    }
}
