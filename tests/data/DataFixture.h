#pragma once
// Small helpers for the data tests: a temporary directory, SQLite files made
// from SQL text, plain files, and a clean registry after every test.

#include "SqlDatabase.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

class DataTest : public ::testing::Test {
protected:
    void TearDown() override { unloadAllDatabases(); }

    std::string path(const std::string& name) const { return m_tmp.path(name); }

    /// Writes a SQLite database file made by running sql.
    std::string makeDb(const std::string& name, const std::string& sql) {
        return testfiles::writeDatabase(path(name), sql);
    }

    /// Writes a plain file.
    std::string makeFile(const std::string& name, const std::string& content) {
        std::string p = path(name);
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

    /// Opens a database from sql in a fresh file, asserting success.
    SqlDatabase* load(const std::string& sql, const std::string& name = "fixture.db") {
        std::string err;
        SqlDatabase* db = openDatabase(makeDb(name, sql), &err);
        EXPECT_NE(db, nullptr) << err;
        return db;
    }

    /// The test's folder, removed after TearDown has closed the databases.
    testfiles::TempDir m_tmp;
};
