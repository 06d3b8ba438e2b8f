// The brandolin executable as scripts use it: options, loading files named on
// the command line, --verbose messages and --screenshot, all without a modal
// box blocking the run.
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int status;
    std::string err;
    std::string out;
};

ProgramRun runOnce(const std::string& args) {
    const std::string base = testing::TempDir() + "program_" + std::to_string(getpid());
    const std::string cmd =
        // Recent files go to a configuration in the test's folder, not the user's.
        "HOME=\"" + testing::TempDir() + "\" \"" + BRANDOLIN_EXE + "\" " + args + " >" + base +
        ".out 2>" + base + ".err";
    const int raw = std::system(cmd.c_str());
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
    auto slurp = [](const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        std::remove(file.c_str());
        return s.str();
    };
    run.out = slurp(base + ".out");
    run.err = slurp(base + ".err");
    return run;
}

ProgramRun runProgram(const std::string& args) {
    ProgramRun run = runOnce(args);
    // In the sanitizer build the leak checker's own thread now and then
    // crashes while it stops the program's threads at exit ("Tracer caught
    // signal 11", then "LeakSanitizer has encountered a fatal error"): the
    // check did not happen, so the run is made again, once. A leak found is
    // reported differently ("detected memory leaks") and fails as before.
    if (run.err.find("LeakSanitizer has encountered a fatal error") != std::string::npos) {
        std::fprintf(stderr, "leak checker failed at exit, running again: %s\n", args.c_str());
        run = runOnce(args);
    }
    return run;
}

std::string tempFile(const std::string& name, const std::string& content) {
    const std::string path = testfiles::runFolder().path("") + name;
    std::ofstream(path) << content;
    return path;
}

TEST(ProgramTest, HelpAndBadOptionsNeedNoDisplay) {
    ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    EXPECT_NE(help.out.find("--verbose"), std::string::npos);

    ProgramRun fit = runProgram("--fit some.db");
    EXPECT_EQ(fit.status, 2);
    EXPECT_NE(fit.err.find("--fit needs --table"), std::string::npos) << fit.err;

    ProgramRun bad = runProgram("--no-such-option");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --no-such-option"), std::string::npos);
}

TEST(ProgramTest, LoadsFilesAndSavesAScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string script =
        tempFile("script.sql", "CREATE TABLE quotes(name TEXT, open REAL);\n"
                               "INSERT INTO quotes VALUES('a', 1), ('b', 2), ('c', 3);\n");
    const std::string missing = testfiles::runFolder().path("no_such_input.db");
    const std::string shot = testfiles::runFolder().path("shot.png");
    std::remove(shot.c_str());

    ProgramRun run = runProgram("--verbose --screenshot \"" + shot + "\" \"" + script + "\" \"" +
                                missing + "\"");
    // The picture is taken of what did load, but the run fails: a script
    // must notice the missing file.
    EXPECT_EQ(run.status, 1) << run.err;
    // One line per status message, in order; the failed load is reported, not counted.
    const size_t loaded = run.err.find("File loaded ok: 1 table, 3 entries\n");
    const size_t failed = run.err.find("Could not load " + missing);
    EXPECT_NE(loaded, std::string::npos) << run.err;
    EXPECT_NE(failed, std::string::npos) << run.err;
    EXPECT_LT(loaded, failed);
    EXPECT_NE(run.err.find("brandolin: could not load " + missing + ": "), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Load failed"), std::string::npos) << run.out;

    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(400, 400));
}

TEST(ProgramTest, AScriptThatStopsIsShownButTheRunFails) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string script = tempFile("stops.sql", "CREATE TABLE t(a);\n"
                                                     "INSERT INTO t VALUES(1);\n"
                                                     "INSERT INTO nosuch VALUES(2);\n"
                                                     "INSERT INTO t VALUES(3);\n"
                                                     "CREATE TABLE u(b);\n");
    const std::string shot = testfiles::runFolder().path("stops.png");
    std::remove(shot.c_str());
    ProgramRun run = runProgram("--verbose --screenshot \"" + shot + "\" \"" + script + "\"");
    EXPECT_EQ(run.status, 4) << run.err;
    // What ran is loaded; where and why the rest did not is said.
    EXPECT_NE(run.err.find("File loaded ok: 1 table, 1 entries\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(script + ": the script stopped at line 3: no such table: nosuch\n"),
              std::string::npos)
        << run.err;
    std::ifstream picture(shot);
    EXPECT_TRUE(picture.good()) << "the picture is still taken";
}

TEST(ProgramTest, TheToolkitAcceptsTheWindowsAtAnySize) {
    // A table view, a market map and a main window asked to be tiny: the
    // toolkit is never given a size it cannot lay out (it would say so on
    // standard error), and the window is no smaller than its minimum.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    std::string sql = "CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, time TEXT,"
                      " open REAL, close REAL);\n";
    for (int i = 0; i < 300; ++i)
        sql += "INSERT INTO quotes VALUES('K" + std::to_string(i % 7) + "', 'C" +
               std::to_string(i % 23) + "', '05-1-" + std::to_string(1 + i % 28) +
               "', '10:00', 1.3, 1.31);\n";
    // Enough tuples for the market map to report its progress while it
    // works, which redraws the window just after the view's page was made.
    sql += "CREATE TABLE big(category TEXT, name TEXT, date TEXT, time TEXT, open REAL,"
           " close REAL);\n"
           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 209999)"
           " INSERT INTO big SELECT 'K' || (i % 5), 'C' || (i % 400), '05-' || (1 + i % 12) ||"
           " '-' || (1 + i / 400 % 28), '10:00', 1.3, 1.3 + (i % 7) * 0.01 FROM n;\n";
    // A table without rows opens a view whose status bar is laid out later.
    sql += "CREATE TABLE vacant(a INTEGER, b TEXT);\n";
    const std::string script = tempFile("sizes.sql", sql);
    const std::string shot = testfiles::runFolder().path("sizes.png");
    const std::string runs[] = {
        "--table quotes",
        "--table quotes --size 150x120",
        "--graph quotes --scenario \"Market map scenario 1\" --size 150x120",
        "--graph quotes --table quotes --size 1x1",
        "--graph big --scenario \"Market map scenario 1\" --table big",
        "--table vacant",
        "--table vacant --size 150x120",
    };
    for (const std::string& args : runs) {
        std::remove(shot.c_str());
        ProgramRun run = runProgram(args + " --screenshot \"" + shot + "\" \"" + script + "\"");
        EXPECT_EQ(run.status, 0) << args << "\n" << run.err;
        EXPECT_EQ(run.err.find("CRITICAL"), std::string::npos) << args << "\n" << run.err;
        EXPECT_EQ(run.err.find("negative"), std::string::npos) << args << "\n" << run.err;
        EXPECT_EQ(run.err.find("Gtk-WARNING"), std::string::npos) << args << "\n" << run.err;
        EXPECT_EQ(run.err.find("Invalid rectangle"), std::string::npos) << args << "\n" << run.err;
        wxInitializer init;
        wxImage::AddHandler(new wxPNGHandler);
        wxImage image;
        ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG)) << args;
        EXPECT_GE(image.GetWidth(), 400) << args;
        EXPECT_GE(image.GetHeight(), 300) << args;
    }
}

TEST(ProgramTest, FailedLoadFailsTheRunWithTheReason) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string missing = testfiles::runFolder().path("no_such_input.db");
    const std::string broken = tempFile("broken.db", std::string("SQLite format 3\0garbage", 24));
    for (const std::string& file : {missing, broken}) {
        SCOPED_TRACE(file);
        ProgramRun run = runProgram("--screenshot \"" + testfiles::runFolder().path("unused.png") +
                                    "\" \"" + file + "\"");
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find("brandolin: could not load " + file + ": "), std::string::npos)
            << run.err;
    }
}

TEST(ProgramTest, TinySizeIsRaisedWithoutToolkitWarnings) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string shot = testfiles::runFolder().path("tiny.png");
    ProgramRun run = runProgram("--size 60x40 --screenshot \"" + shot + "\"");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Gtk-"), std::string::npos) << run.err;
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG));
    EXPECT_GE(image.GetWidth(), 320);
    EXPECT_GE(image.GetHeight(), 240);
}

TEST(ProgramTest, ScenarioNamesIgnoreCaseAndMissingColumnsAreNamed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    // Not stock quotes: a table of fruit with none of the market map's columns.
    const std::string script = tempFile(
        "fruit.sql", "CREATE TABLE fruit(kind TEXT, weight REAL);\n"
                     "INSERT INTO fruit VALUES('apple', 1.5), ('pear', 2), ('plum', 0.5);\n");
    const std::string shot = testfiles::runFolder().path("fruit.png");

    ProgramRun lower = runProgram("--graph fruit --scenario \"demonstrates USAGE of treemap\" "
                                  "--screenshot \"" +
                                  shot + "\" \"" + script + "\"");
    EXPECT_EQ(lower.status, 0) << lower.err;

    ProgramRun market = runProgram("--graph fruit --scenario \"market map scenario 1\" "
                                   "--screenshot \"" +
                                   shot + "\" \"" + script + "\"");
    EXPECT_EQ(market.status, 2);
    EXPECT_NE(market.err.find("needs the columns category, name, date, time, open, close"),
              std::string::npos)
        << market.err;
    EXPECT_NE(market.err.find("The table \"fruit\" lacks category, name, date, time, open, "
                              "close"),
              std::string::npos)
        << market.err;
}

TEST(ProgramTest, GraphOptionDrawsTheTableOrNamesTheChoices) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string script =
        tempFile("graph.sql", "CREATE TABLE quotes(name TEXT, open REAL);\n"
                              "INSERT INTO quotes VALUES('a', 1), ('b', 2), ('c', 3), ('d', 4);\n");
    const std::string shot = testfiles::runFolder().path("graph.png");
    std::remove(shot.c_str());

    ProgramRun unknown =
        runProgram("--graph nosuch --screenshot \"" + shot + "\" \"" + script + "\"");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no table named \"nosuch\""), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("quotes"), std::string::npos) << unknown.err;
    EXPECT_NE(access(shot.c_str(), F_OK), 0) << "no picture for a failed run";

    ProgramRun badScenario = runProgram("--graph quotes --scenario \"Market map scenario 9\" "
                                        "--screenshot \"" +
                                        shot + "\" \"" + script + "\"");
    EXPECT_EQ(badScenario.status, 2);
    EXPECT_NE(badScenario.err.find("no complete scenario named \"Market map scenario 9\""),
              std::string::npos)
        << badScenario.err;
    EXPECT_NE(badScenario.err.find("\"Market map scenario 1\""), std::string::npos)
        << "the known names are listed: " << badScenario.err;
    EXPECT_NE(access(shot.c_str(), F_OK), 0) << "no picture for a failed run";

    ProgramRun run = runProgram("--graph quotes --size 640x480 --screenshot \"" + shot + "\" \"" +
                                script + "\"");
    ASSERT_EQ(run.status, 0) << run.err;
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(640, 480));
    // The view fills the window's middle: the treemap puts many colours there,
    // where an empty window or a "No input data" text would be nearly uniform.
    std::set<unsigned long> colours;
    for (int y = 150; y < 330; y += 3)
        for (int x = 170; x < 470; x += 3)
            colours.insert((unsigned long)image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 |
                           image.GetBlue(x, y));
    EXPECT_GT(colours.size(), 50u);
}

TEST(ProgramTest, TableOptionShowsTheTableFittedOrNamesTheChoices) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    std::string sql = "CREATE TABLE quotes(name TEXT, open REAL);\nINSERT INTO quotes VALUES";
    for (int i = 0; i < 400; ++i)
        sql += (i ? ", ('n" : "('n") + std::to_string(i % 7) + "', " + std::to_string(i % 50) + ")";
    const std::string script = tempFile("table.sql", sql + ";\n");
    const std::string shot = testfiles::runFolder().path("table.png");
    std::remove(shot.c_str());

    ProgramRun unknown =
        runProgram("--table nosuch --screenshot \"" + shot + "\" \"" + script + "\"");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--table"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("quotes"), std::string::npos) << unknown.err;

    // The same table from a script and from a CSV file (typed: open is REAL).
    std::string csvText = "name,open\n";
    for (int i = 0; i < 400; ++i)
        csvText += "n" + std::to_string(i % 7) + "," + std::to_string(i % 50) + ".0\n";
    const std::string csv = tempFile("quotes.csv", csvText);
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    // A CSV file's table is named after the file.
    const std::string csvTable = csv.substr(csv.rfind('/') + 1, csv.size() - csv.rfind('/') - 5);
    const std::pair<std::string, std::string> loads[] = {{script, "quotes"}, {csv, csvTable}};
    for (const auto& [file, table] : loads) {
        SCOPED_TRACE(file);
        ProgramRun run = runProgram("--table " + table + " --fit --size 640x480 --screenshot \"" +
                                    shot + "\" \"" + file + "\"");
        ASSERT_EQ(run.status, 0) << run.err;
        wxImage image;
        ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG));
        // 400 rows fitted into the window: the bars of the "open" column (the
        // right half of the fitted columns) reach down to the window's bottom.
        int coloured = 0;
        for (int y = 350; y < 400; ++y)
            for (int x = 330; x < 620; x += 2) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                if (std::max({r, g, b}) - std::min({r, g, b}) > 30) ++coloured;
            }
        EXPECT_GT(coloured, 100);
    }
}

} // namespace

TEST(ProgramTest, ZoomAndSaveViewMakePicturesOrNameTheGroups) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    std::string sql = "CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, time TEXT, "
                      "open REAL, close REAL);\n";
    const char* companies[][2] = {
        {"Banking", "Garex Ltd"}, {"Banking", "Bank/Co"}, {"Energy", "Oilco"}};
    for (const auto& c : companies)
        for (int d = 0; d < 5; ++d)
            sql += std::string("INSERT INTO quotes VALUES('") + c[0] + "', '" + c[1] +
                   "', '2024-03-0" + std::to_string(d + 1) + "', '10:00', 1.0, 1.01);\n";
    const std::string script = tempFile("zoom.sql", sql);
    const std::string png = testfiles::runFolder().path("zoom.png");
    const std::string market = "--graph quotes --scenario \"Market map scenario 1\" ";

    // Option errors come before any window.
    ProgramRun alone = runProgram("--zoom Banking x.db");
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--zoom needs --graph"), std::string::npos) << alone.err;
    ProgramRun big = runProgram("--graph q --save-view a.png --save-size 9000x10 x.db");
    EXPECT_EQ(big.status, 2);
    EXPECT_NE(big.err.find("--save-size"), std::string::npos) << big.err;

    ProgramRun unknown =
        runProgram(market + "--zoom \"Banking/Garex\" --save-view \"" + png + "\" " + script);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--zoom: no group \"Garex\" in quotes \xE2\x80\xBA Banking; its "
                               "groups are \"Garex Ltd\", \"Bank/Co\" (2)"),
              std::string::npos)
        << unknown.err;
    EXPECT_NE(access(png.c_str(), F_OK), 0) << "no picture for a failed run";

    ProgramRun run = runProgram(market + "--zoom \"Banking/Bank//Co\" --save-view \"" + png +
                                "\" --save-size 1500x1100 " + script);
    ASSERT_EQ(run.status, 0) << run.err;
    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(1500, 1100));
    // The five days of one company fill the picture: no white is left.
    int white = 0;
    for (int y = 20; y < 1100; y += 100)
        for (int x = 20; x < 1500; x += 100)
            white +=
                image.GetRed(x, y) > 250 && image.GetGreen(x, y) > 250 && image.GetBlue(x, y) > 250;
    EXPECT_EQ(white, 0);

    // A table view's picture at another size: its labels and rows drawn
    // for that size.
    std::remove(png.c_str());
    ProgramRun table =
        runProgram("--table quotes --save-view \"" + png + "\" --save-size 1200x900 " + script);
    ASSERT_EQ(table.status, 0) << table.err;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(1200, 900));
    int ink = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
            ink +=
                image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128;
    EXPECT_GT(ink, 200) << "labels and the first rows' texts";
}
