#include "TableJobs.h"

#include "CsmClusterAlgorithm_Attr.h"
#include "CsmSelection.h"
#include "Progress.h"
#include "RowCache.h"
#include "SqlDatabase.h"
#include "SqlTable.h"
#include "TreeData.h"
#include "TreeLevelIterator.h"
#include "TreeNode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

bool TableSortJob::Run(Progress* progress) {
    if (!rows) return false;
    tree = ::Ref<TreeData>(new TreeData(rows.get()));
    order = std::make_shared<std::vector<int>>();
    const int count = static_cast<int>(levels.size());
    // Level k sorts the groups at depth k (the root for the first) and, when
    // it has an order, groups them by its column one level further down: the
    // same steps, in the same order, as the clicks that made these levels.
    // A sort breaks ties by rowid, so the result does not depend on the
    // order the copied rows came in.
    for (int k = 0; k < count; ++k) {
        if (progress && !progress->report(k, count)) return false;
        const std::string& column = levels[static_cast<size_t>(k)].first;
        const int direction = levels[static_cast<size_t>(k)].second;
        TreeLevelIterator groups(tree->getRoot(), k);
        while (TreeNode* node = groups.next())
            if (CsmSelection* selection = node->selection()) selection->sortBy(column, direction);
        if (k == count - 1) { // the rows in display order: the groups' tuples in turn
            order->reserve(static_cast<size_t>(rows->size()));
            TreeLevelIterator sorted(tree->getRoot(), k);
            while (TreeNode* node = sorted.next()) {
                CsmSelection* selection = node->selection();
                if (!selection) continue;
                const int n = selection->size();
                for (int i = 0; i < n; ++i)
                    order->push_back(selection->tupleAt(i));
            }
        }
        if (direction != 0) {
            ::Ref<CsmClusterAlgorithm_Attr> algorithm(new CsmClusterAlgorithm_Attr(0, 7, column));
            tree->applyAlgorithm(algorithm.get());
        }
    }
    if (count == 0) { // no level at all: the rows as they are
        const int n = rows->size();
        order->reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order->push_back(rows->tupleAt(i));
    }
    rowsMoved = !oldOrder || *oldOrder != *order;
    if (count > 0 && levels.back().second != 0) {
        cushions = std::make_shared<CushionTree>();
        cushions->BuildFromNodes(tree->getRoot(), count, levels.back().first);
        if (!cushions->MergeTo(1, progress)) return false;
    }
    if (progress && !progress->report(count, count)) return false;
    return true;
}

bool TablePassJob::NeedsRows() const {
    for (int c : columns) {
        const std::shared_ptr<const ColumnCodes>& k = codes[static_cast<size_t>(c)];
        if (!k || !k->IsValid()) return true;
    }
    return false;
}

bool TablePassJob::Run(Progress* progress) {
    const size_t n = columns.size();
    const int steps = static_cast<int>(n);
    trees.assign(n, nullptr);
    if (codes.size() < names.size()) codes.resize(names.size());
    static const std::vector<int> noRows;
    const std::vector<int>& rowids = order ? *order : noRows;

    // What reads the table's rows comes first, one column after the other
    // (the row cache serves one thread): the codes, and the leaves of the
    // columns that cannot be coded. The columns still to read are loaded
    // together first: one scan of the table (in two halves at once for a big
    // one) instead of one per column.
    if (rows && rowids.size() >= 256) {
        SqlDatabase* db = rows->database();
        SqlTable* table = db ? db->tableHandle(rows->tableName()) : nullptr;
        std::vector<int> indexes;
        for (size_t i = 0; i < n && table; ++i) {
            const size_t c = static_cast<size_t>(columns[i]);
            if (codes[c] && codes[c]->IsValid()) continue;
            int status = 0;
            const int index = table->cache().columnIndex(names[c], &status);
            if (index >= 0) indexes.push_back(index);
        }
        if (indexes.size() > 1) {
            if (progress && !progress->report(0, steps)) return false;
            table->cache().loadColumns(indexes);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t c = static_cast<size_t>(columns[i]);
        if (codes[c] && codes[c]->IsValid()) continue;
        if (progress && !progress->report(0, steps)) return false;
        if (!codes[c]) {
            auto made = std::make_shared<ColumnCodes>();
            made->Build(rows.get(), rowids, names[c]);
            // Codes cut short by a stop are no codes: the column is coded
            // again next time, not taken for one that cannot be.
            if (stopRequested()) return false;
            codes[c] = made;
        }
        if (!codes[c]->IsValid()) {
            trees[i] = std::make_shared<CushionTree>();
            trees[i]->BuildFromRows(rows.get(), rowids, names[c]);
        }
    }

    // Then the trees, each on its own. With one thread each column is built
    // and merged in turn (one column's leaves at a time). With several, the
    // threads first build every tree, taking the next column in turn (a
    // build is one walk over the rows), then merge them, the most leaves
    // first: a merge costs about its leaves, and starting the longest ones
    // first keeps one thread from being left with a long merge at the end
    // while the other has nothing to do. Only this thread reports; the
    // others look at `stop`, which this one sets as soon as a report answers
    // false.
    const int helpers = n > 1 ? std::min(threads, steps) - 1 : 0;
    const bool buildFirst = helpers > 0;
    std::atomic<size_t> nextBuild{0};
    std::atomic<size_t> built{0};
    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::vector<size_t> mergeOrder(n);
    for (size_t i = 0; i < n; ++i)
        mergeOrder[i] = i;
    std::atomic<bool> ordered{!buildFirst};
    std::mutex orderLock;
    auto keepGoing = [&](bool reporting) {
        if (stop.load(std::memory_order_relaxed)) return false;
        if (reporting && progress && !progress->report(done.load(), steps)) {
            stop.store(true);
            return false;
        }
        return true;
    };
    auto build = [&](size_t i) {
        if (trees[i]) return;
        const size_t c = static_cast<size_t>(columns[i]);
        trees[i] = std::make_shared<CushionTree>();
        trees[i]->BuildFromCodes(*codes[c], rowids);
    };
    auto cluster = [&](bool reporting) {
        ProgressFunction check([&](int, int) { return keepGoing(reporting); });
        if (buildFirst) {
            for (;;) {
                const size_t i = nextBuild.fetch_add(1);
                if (i >= n || !keepGoing(reporting)) break;
                build(i);
                built.fetch_add(1);
            }
            // The last thread to finish its builds orders the merges; the
            // others wait for that (one build at most), asleep rather than
            // spinning: the GUI thread may want the processor meanwhile.
            while (!ordered.load()) {
                if (!keepGoing(reporting)) return;
                if (built.load() == n) {
                    std::lock_guard<std::mutex> lock(orderLock);
                    if (!ordered.load()) {
                        std::stable_sort(mergeOrder.begin(), mergeOrder.end(),
                                         [&](size_t a, size_t b) {
                                             return trees[a]->leafCount > trees[b]->leafCount;
                                         });
                        ordered.store(true);
                    }
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        for (;;) {
            const size_t k = next.fetch_add(1);
            if (k >= n || !keepGoing(reporting)) return;
            const size_t i = mergeOrder[k];
            build(i);
            if (!trees[i]->MergeTo(1, &check)) {
                stop.store(true);
                return;
            }
            done.fetch_add(1);
        }
    };

    std::vector<std::thread> others;
    std::vector<std::exception_ptr> failures(static_cast<size_t>(std::max(helpers, 0)));
    std::atomic<int> running{std::max(helpers, 0)};
    for (int t = 0; t < helpers; ++t)
        others.emplace_back([&, t] {
            try {
                cluster(false);
            } catch (...) {
                failures[static_cast<size_t>(t)] = std::current_exception();
                stop.store(true);
            }
            running.fetch_sub(1);
        });
    std::exception_ptr failure;
    try {
        cluster(true);
    } catch (...) {
        failure = std::current_exception();
        stop.store(true);
    }
    // This thread keeps watching for a stop while the others finish their
    // last columns.
    while (running.load() > 0) {
        keepGoing(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (std::thread& t : others)
        t.join();
    if (failure) std::rethrow_exception(failure);
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    if (stop.load()) return false;
    if (progress && !progress->report(steps, steps)) return false;
    return true;
}
