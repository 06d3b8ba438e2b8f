#pragma once
// Files for tests: a private temporary folder, SQLite database files made from
// SQL statements and plain files. Needs no display; every test can use it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace testfiles {

/// A new empty folder under the test's temporary folder, removed with
/// everything in it when the object goes.
class TempDir {
public:
    TempDir() {
        std::string pattern = testing::TempDir() + "brandolin-test-XXXXXX";
        if (mkdtemp(pattern.data())) m_dir = pattern;
        EXPECT_FALSE(m_dir.empty()) << "could not make a temporary folder";
    }
    ~TempDir() {
        if (m_dir.empty()) return;
        const std::string cmd = "chmod -R u+rwx '" + m_dir + "' && rm -rf '" + m_dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", m_dir.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder itself.
    const std::string& dir() const { return m_dir; }
    /// A path in the folder.
    std::string path(const std::string& name) const { return m_dir + "/" + name; }

private:
    std::string m_dir;
};

/// One folder for the whole test program, removed when the program ends,
/// also after a failed assertion left a test early. For tests whose files
/// need not be apart from each other's (each test runs in its own process).
inline const TempDir& runFolder() {
    static const TempDir dir;
    return dir;
}

/// Writes the SQLite database file `path` (replacing any file there) made by
/// running the statements `sql`; a statement that fails fails the test with
/// SQLite's message. Returns path.
inline std::string writeDatabase(const std::string& path, const std::string& sql) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
    char* err = nullptr;
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << (err ? err : "") << "\n  in: " << sql.substr(0, 200);
    sqlite3_free(err);
    sqlite3_close(db);
    return path;
}

/// Writes `content` as the plain file `path` (replacing any file there).
/// Returns path.
inline std::string writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    EXPECT_TRUE(out.good()) << "could not write " << path;
    return path;
}

} // namespace testfiles
