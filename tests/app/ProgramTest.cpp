// The brandolin executable as scripts use it: options, loading files named on
// the command line, --verbose messages and --screenshot, all without a modal
// box blocking the run.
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

ProgramRun runProgram(const std::string& args) {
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

std::string tempFile(const std::string& name, const std::string& content) {
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "_" + name;
    std::ofstream(path) << content;
    return path;
}

TEST(ProgramTest, HelpAndBadOptionsNeedNoDisplay) {
    ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
    EXPECT_NE(help.out.find("--verbose"), std::string::npos);

    ProgramRun bad = runProgram("--no-such-option");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --no-such-option"), std::string::npos);
}

TEST(ProgramTest, LoadsFilesAndSavesAScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string script =
        tempFile("script.sql", "CREATE TABLE quotes(name TEXT, open REAL);\n"
                               "INSERT INTO quotes VALUES('a', 1), ('b', 2), ('c', 3);\n");
    const std::string missing = testing::TempDir() + "no_such_input.db";
    const std::string shot = testing::TempDir() + std::to_string(getpid()) + "_shot.png";
    std::remove(shot.c_str());

    ProgramRun run = runProgram("--verbose --screenshot \"" + shot + "\" \"" + script + "\" \"" +
                                missing + "\"");
    EXPECT_EQ(run.status, 0) << run.err;
    // One line per status message, in order; the failed load is reported, not counted.
    const size_t loaded = run.err.find("File loaded ok: 1 table , 3 entries\n");
    const size_t failed = run.err.find("Could not load " + missing);
    EXPECT_NE(loaded, std::string::npos) << run.err;
    EXPECT_NE(failed, std::string::npos) << run.err;
    EXPECT_LT(loaded, failed);

    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(shot, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(400, 400));
    std::remove(shot.c_str());
    std::remove(script.c_str());
}

TEST(ProgramTest, GraphOptionDrawsTheTableOrNamesTheChoices) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string script =
        tempFile("graph.sql", "CREATE TABLE quotes(name TEXT, open REAL);\n"
                              "INSERT INTO quotes VALUES('a', 1), ('b', 2), ('c', 3), ('d', 4);\n");
    const std::string shot = testing::TempDir() + std::to_string(getpid()) + "_graph.png";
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
    std::remove(shot.c_str());
    std::remove(script.c_str());
}

TEST(ProgramTest, TableOptionShowsTheTableFittedOrNamesTheChoices) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    std::string sql = "CREATE TABLE quotes(name TEXT, open REAL);\nINSERT INTO quotes VALUES";
    for (int i = 0; i < 400; ++i)
        sql += (i ? ", ('n" : "('n") + std::to_string(i % 7) + "', " + std::to_string(i % 50) + ")";
    const std::string script = tempFile("table.sql", sql + ";\n");
    const std::string shot = testing::TempDir() + std::to_string(getpid()) + "_table.png";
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
        std::remove(shot.c_str());
    }
    std::remove(script.c_str());
    std::remove(csv.c_str());
}

} // namespace
