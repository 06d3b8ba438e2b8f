// Views built on the command line (--group-by, --size-by, --colour-by,
// --labels) as scripts use them: the options are checked, an unknown column
// is refused with the table's columns, and the picture of a grouped, sized
// and coloured table that is not about stock quotes differs from the flat
// default and carries its legend.
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProgramRun {
    int status;
    std::string err;
};

ProgramRun runProgram(const std::string& args) {
    const std::string base = testing::TempDir() + "built_" + std::to_string(getpid());
    const std::string cmd = "HOME=\"" + testing::TempDir() + "\" \"" + BRANDOLIN_EXE + "\" " +
                            args + " >/dev/null 2>" + base + ".err";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(base + ".err");
    std::stringstream s;
    s << in.rdbuf();
    std::remove((base + ".err").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

/// A small table of bird strikes: state, species, a cost with a comma and a
/// blank in its name, and a speed.
std::string birdStrikes() {
    std::string sql = "CREATE TABLE strikes(State TEXT, Species TEXT, \"Cost, total\" REAL,"
                      " Speed INTEGER);\n";
    const char* states[] = {"Texas", "Ohio", "Maine", "Utah"};
    const char* species[] = {"Mourning dove", "Gull", "Hawk", "Starling", "Goose"};
    for (int i = 0; i < 200; ++i)
        sql += std::string("INSERT INTO strikes VALUES('") + states[i % 4] + "', '" +
               species[i * 7 % 5] + "', " + (i % 17 == 0 ? "NULL" : std::to_string(i % 40 * 25)) +
               ", " + std::to_string(80 + i * 13 % 200) + ");\n";
    const std::string path = testfiles::runFolder().path("strikes.sql");
    std::ofstream(path) << sql;
    return path;
}

wxImage loadPicture(const std::string& path) {
    wxImage image;
    image.LoadFile(path, wxBITMAP_TYPE_PNG);
    return image;
}

} // namespace

TEST(BuiltViewProgram, RefusesBadOptionsAndUnknownColumns) {
    ProgramRun alone = runProgram("--group-by State some.db");
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--group-by needs --graph"), std::string::npos) << alone.err;
    ProgramRun sizeOnly = runProgram("--graph t --size-by Cost some.db");
    EXPECT_EQ(sizeOnly.status, 2);
    EXPECT_NE(sizeOnly.err.find("need --group-by"), std::string::npos) << sizeOnly.err;

    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string file = birdStrikes();
    const std::string shot = testfiles::runFolder().path("unknown.png");
    ProgramRun unknown = runProgram("--graph strikes --group-by \"State,Airport\" --screenshot " +
                                    shot + " " + file);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no column \"Airport\" in table \"strikes\" (its columns: State, "
                               "Species, Cost, total, Speed)"),
              std::string::npos)
        << unknown.err;
}

TEST(BuiltViewProgram, DrawsAGroupedSizedColouredViewWithItsLegend) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    const std::string file = birdStrikes();
    const std::string flat = testfiles::runFolder().path("flat.png");
    const std::string built = testfiles::runFolder().path("built.png");
    ProgramRun plain =
        runProgram("--graph strikes --size 800x600 --screenshot " + flat + " " + file);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // A quoted name with a comma in it, as a shell passes it on.
    ProgramRun run =
        runProgram("--graph strikes --group-by 'State,Species' --size-by '\"Cost, total\"' "
                   "--colour-by Speed --labels 2 --size 800x600 --screenshot " +
                   built + " " + file);
    ASSERT_EQ(run.status, 0) << run.err;

    wxInitializer init;
    wxImage::AddHandler(new wxPNGHandler);
    const wxImage a = loadPicture(flat), b = loadPicture(built);
    ASSERT_TRUE(a.IsOk() && b.IsOk());
    ASSERT_EQ(a.GetSize(), b.GetSize());
    // The flat default is grey; the built view has colours.
    auto colourful = [](const wxImage& image) {
        int n = 0;
        for (int y = 120; y < image.GetHeight() - 60; y += 4)
            for (int x = 0; x < image.GetWidth(); x += 4) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y),
                          bl = image.GetBlue(x, y);
                if (std::max({r, g, bl}) - std::min({r, g, bl}) > 40) ++n;
            }
        return n;
    };
    EXPECT_LT(colourful(a), 50);
    EXPECT_GT(colourful(b), 2000);
    // The legend: a light box in the lower right corner of the view, with
    // the sequential scale's dark violet and yellow ends in it.
    bool violet = false, yellow = false;
    int light = 0;
    for (int y = b.GetHeight() - 160; y < b.GetHeight() - 40; ++y)
        for (int x = b.GetWidth() - 260; x < b.GetWidth() - 10; ++x) {
            const int r = b.GetRed(x, y), g = b.GetGreen(x, y), bl = b.GetBlue(x, y);
            if (r > 200 && g > 200 && bl > 200) ++light;
            if (r < 90 && g < 20 && bl > 70 && bl < 110) violet = true;
            if (r > 230 && g > 210 && bl < 70) yellow = true;
        }
    EXPECT_GT(light, 1500);
    EXPECT_TRUE(violet);
    EXPECT_TRUE(yellow);
}
