#pragma once
// Fixture for the hierarchy tests: small SQLite tables made in a temporary
// folder of the test, loaded through the data store, and helpers to read a tree or a
// set of clusters back as plain values.

#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm.h"
#include "CsmSelection.h"
#include "SqlDatabase.h"
#include "TestFiles.h"
#include "TreeData.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

class HierarchyTest : public ::testing::Test {
protected:
    void TearDown() override { unloadAllDatabases(); }

    /// Loads a database made by sql and returns the full selection of table
    /// (held by the database).
    CsmSelection* table(const std::string& sql, const std::string& name = "t") {
        const std::string path =
            testfiles::writeDatabase(tmp.path("db" + std::to_string(++files) + ".db"), sql);
        SqlDatabase* loaded = openDatabase(path);
        EXPECT_NE(loaded, nullptr);
        return loaded ? loaded->getTable(name) : nullptr;
    }

    /// A one-column table t(v) holding the given SQL literals in rowid order.
    CsmSelection* column(const std::vector<std::string>& literals) {
        std::string sql = "CREATE TABLE t(v);";
        for (const std::string& l : literals)
            sql += "INSERT INTO t(v) VALUES(" + l + ");";
        return table(sql);
    }

    /// The rowids of a selection in its tuple order.
    static std::vector<int> tuples(const CsmSelection* s) {
        std::vector<int> out;
        for (int i = 0; s && i < s->size(); ++i)
            out.push_back(s->tupleAt(i));
        return out;
    }

    /// Runs algorithm on selection and takes every cluster.
    struct Clusters {
        int result = 0;
        std::vector<int> ids;
        std::vector<std::vector<int>> rows; // rowids per cluster, ascending
        std::vector<std::string> labels;
        std::vector<Ref<CsmSelection>> selections;
    };
    static Clusters runOn(CsmAlgorithm* algorithm, CsmSelection* selection) {
        Clusters c;
        c.result = algorithm->run(selection);
        for (int i = 0, n = algorithm->getClusterCount(); i < n; ++i) {
            int id = 0;
            Ref<CsmSelection> s = algorithm->takeCluster(i, id);
            c.ids.push_back(id);
            c.rows.push_back(s ? s->ids() : std::vector<int>{});
            c.labels.push_back(s ? s->label() : std::string());
            c.selections.push_back(s);
        }
        return c;
    }

    testfiles::TempDir tmp; // removed after TearDown has closed the databases
    int files = 0;
};

/// The rowids of the tuple nodes below node, left to right (depth first).
inline void leafTuples(const TreeNode* node, std::vector<int>& out) {
    if (!node->hasChildren()) {
        if (node->selection() && node->selection()->size() == 1)
            out.push_back(node->selection()->tupleAt(0));
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        leafTuples(node->child(i), out);
}

/// Depth of the deepest node below node (0 for a node without children).
inline int treeDepth(const TreeNode* node) {
    int d = 0;
    for (int i = 0; i < node->childCount(); ++i)
        d = std::max(d, 1 + treeDepth(node->child(i)));
    return d;
}
