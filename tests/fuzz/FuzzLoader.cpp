// Fuzz target of the loader and of everything that reads what it loaded:
// the input is written to a file and opened as File > Open does, then every
// table is read value by value, sorted by every column, scanned for ranges,
// and grouped into trees by the typed cluster algorithms.
//
// Input: the bytes of one file; or "WAL1", a 4-byte little-endian length n,
// n bytes of a database file and the rest as its "-wal" file (so that logs
// beside a database are fuzzed too); or "CSV:" and the bytes of a file named
// input.csv, read as delimited text.

#include "ClusterAlgorithmStack.h"
#include "CsmClusterAlgorithm_Attr.h"
#include "CsmClusterAlgorithm_Float.h"
#include "CsmClusterAlgorithm_Int.h"
#include "CsmClusterAlgorithm_Str.h"
#include "CsmSelection.h"
#include "CsmSortAlgorithm.h"
#include "SqlDatabase.h"
#include "TreeData.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The deep pass reads at most this many tuples of a table (values, sorts and
// trees are linear or n log n: more rows only slow the fuzzer down).
constexpr int kMaxTuples = 2000;

const std::string& workDir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/brandolin-fuzz-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void treeOf(CsmSelection* table, CsmAlgorithm* algorithm) {
    Ref<ClusterAlgorithmStack> stack(new ClusterAlgorithmStack);
    stack->addAlgorithm(algorithm);
    Ref<TreeData> tree(new TreeData(table));
    stack->apply(tree.get());
}

void deepPass(SqlDatabase* db) {
    for (const std::string& name : db->tableNames()) {
        db->countTuples(name);
        db->countColumns(name);
        CsmSelection* full = db->getTable(name);
        if (!full) continue;
        Ref<CsmSelection> s(new CsmSelection(*full));
        std::vector<int> ids = full->ids();
        if (ids.size() > static_cast<size_t>(kMaxTuples)) ids.resize(kMaxTuples);
        s->setIds(ids);
        std::vector<std::string> columns = s->columnNames();
        for (SelectionCursor c(s.get()); !c.atEnd(); c.next()) {
            for (const std::string& col : columns) {
                int st = 0;
                AttrValue v = c.value(col, &st);
                v.format();
                v.toInt();
                v.toReal();
            }
        }
        for (const std::string& col : columns) {
            s->columnType(col);
            AttrValue lo, hi;
            s->range(col, lo, hi);
            s->sortBy(col, 1);
            s->sortBy(col, -1);
            treeOf(s.get(), new CsmClusterAlgorithm_Attr(AllValues, DistinctValues, col));
            treeOf(s.get(), new CsmClusterAlgorithm_Str(AllValues, Intervals, col));
            treeOf(s.get(), new CsmClusterAlgorithm_Float(AllValues, Intervals, col));
            treeOf(s.get(), new CsmClusterAlgorithm_Int(AllValues, Steps, col));
            treeOf(s.get(), new CsmSortAlgorithm(1, col));
        }
        if (!columns.empty()) s->sortByKeys(columns, 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool csv = size >= 4 && std::memcmp(data, "CSV:", 4) == 0;
    const std::string path = workDir() + (csv ? "/input.csv" : "/input.db");
    std::remove((path + "-wal").c_str());
    std::remove((path + "-journal").c_str());
    if (csv) {
        writeFile(path, data + 4, size - 4);
    } else if (size >= 8 && std::memcmp(data, "WAL1", 4) == 0) {
        uint32_t n = static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8 |
                     static_cast<uint32_t>(data[6]) << 16 | static_cast<uint32_t>(data[7]) << 24;
        size_t main = std::min<size_t>(n, size - 8);
        writeFile(path, data + 8, main);
        writeFile(path + "-wal", data + 8 + main, size - 8 - main);
    } else {
        writeFile(path, data, size);
    }
    // No input may hang the loader: a slow one is cancelled after 250 ms.
    auto start = std::chrono::steady_clock::now();
    LoadOptions options;
    options.memoryLimit = 64 << 20;
    options.progress = [&] {
        return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250);
    };
    std::string error;
    if (SqlDatabase* db = openDatabase(path, &error, &options)) deepPass(db);
    unloadAllDatabases();
    return 0;
}
