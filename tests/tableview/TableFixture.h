#pragma once
// Small one-column SQLite tables made in the test's temporary folder and loaded
// through the data store, for the table view's pure tests.

#include "CsmSelection.h"
#include "SqlDatabase.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

class TableFixture : public ::testing::Test {
protected:
    void TearDown() override { unloadAllDatabases(); }

    /// A table t(v) holding the given SQL literals in rowid order (rowids 1,
    /// 2, ...); its full selection, held by the database.
    CsmSelection* column(const std::vector<std::string>& literals) {
        // No syncing: the file is thrown away with the test.
        std::string sql = "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY; CREATE TABLE t(v);";
        // One statement for all rows: tables of many thousand rows stay quick.
        for (size_t i = 0; i < literals.size(); ++i)
            sql += (i == 0 ? "INSERT INTO t(v) VALUES(" : ",(") + literals[i] + ")";
        if (!literals.empty()) sql += ";";
        std::string path = tmp.path("db" + std::to_string(++files) + ".db");
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        SqlDatabase* loaded = openDatabase(path);
        EXPECT_NE(loaded, nullptr);
        return loaded ? loaded->getTable("t") : nullptr;
    }

    /// Rowids 1 .. n, the display order of an unsorted table.
    static std::vector<int> rowids(int n) {
        std::vector<int> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back(i);
        return rows;
    }

    testfiles::TempDir tmp; // removed after TearDown has closed the databases
    int files = 0;
};
