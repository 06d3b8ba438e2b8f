// Configuration reader and command line: pure parsing, no display needed.
#include "AppConfig.h"
#include "AppMainFrame.h"
#include "AppStartUp.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

// Builds a fresh store for each call and reads it from an in-memory stream, so no case sees the
// keys of another.
AppConfig configFrom(const std::string& text) {
    AppConfig config;
    std::istringstream in(text);
    config.read(in);
    return config;
}

// One row of the table below: a label for the failure trace, the file text, and the values
// intValue should then give for the two UI keys, where 0 also stands for an absent key.
struct ConfigCase {
    const char* name;
    const char* text;
    int splash;
    int confirm;
};

// Each case pins one rule of the reader: the first value of a key wins; a key with no value is
// skipped and does not block a later value; words after the value are dropped; tabs and CR line
// ends separate like spaces; a line starting with // is a comment, but indented slashes become
// part of a key that matches nothing.
TEST(AppConfigTest, ReadsTheTwoSettingsFromFileText) {
    const ConfigCase cases[] = {
        {"empty file", "", 0, 0},
        {"both keys", "UI.splashscreen 1\nUI.confirmClose 1\n", 1, 1},
        {"comments and blank lines around",
         "// settings\n\nUI.splashscreen 1\n\n// close\nUI.confirmClose 1\n\n", 1, 1},
        {"no newline at the end", "UI.splashscreen 1\nUI.confirmClose 3", 1, 3},
        {"first occurrence wins", "UI.splashscreen 1\nUI.splashscreen 0\n", 1, 0},
        {"lone key ignored", "UI.splashscreen\nUI.confirmClose 1\n", 0, 1},
        {"lone key does not shadow a later value", "UI.splashscreen\nUI.splashscreen 5\n", 5, 0},
        {"extra words ignored", "UI.confirmClose 2 and more words\n", 0, 2},
        {"commented-out key", "//UI.splashscreen 1\n// UI.confirmClose 1\n", 0, 0},
        {"indented slashes are not a comment", "  //UI.splashscreen 1\n", 0, 0},
        {"tabs and CRLF line ends", "\tUI.splashscreen\t1\r\nUI.confirmClose  1\r\n", 1, 1},
    };
    for (const ConfigCase& c : cases) {
        // Labels any failure inside the loop with the case name, since all cases share the same
        // two checks.
        SCOPED_TRACE(c.name);
        AppConfig config = configFrom(c.text);
        EXPECT_EQ(config.intValue("UI.splashscreen"), c.splash);
        EXPECT_EQ(config.intValue("UI.confirmClose"), c.confirm);
    }
}

// intValue reads an optional sign and then digits, and stops at the first other character. So
// "12abc" gives 12, "0x10" gives 0 (the x ends it), and "+-1" gives 0. Out-of-range values clamp
// to INT_MAX or INT_MIN rather than wrap.
TEST(AppConfigTest, IntegerReadStopsAtTheFirstNonDigit) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},
        {"+12", 12},
        {"-3", -3},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"+-1", 0},
        {"0x10", 0},
        {"007", 7},
        {"-0", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is the second word of the line "key <value>", so it goes through the same
        // reading as a real setting.
        AppConfig config = configFrom(std::string("key ") + c.value + "\n");
        EXPECT_EQ(config.intValue("key"), c.expected);
    }
}

// value returns an optional string, which is empty for a key that is not present; intValue of such
// a key is 0. readFile reports a missing file with false and leaves the store empty.
TEST(AppConfigTest, AbsentKeysAndMissingFile) {
    AppConfig config = configFrom("Other.key some-text\n");
    EXPECT_EQ(config.value("Other.key").value_or("?"), "some-text");
    EXPECT_FALSE(config.value("UI.splashscreen").has_value());
    EXPECT_EQ(config.intValue("UI.splashscreen"), 0);

    AppConfig fromFile;
    EXPECT_FALSE(fromFile.readFile("/nonexistent/dir/Brandolin.cfg"));
    EXPECT_EQ(fromFile.size(), 0u);
}

// load keeps one process-wide store: the first call picks the file, and instance then points at
// it. A later load with a readable file neither replaces the store nor reads that file, so its
// size stays 0.
TEST(AppConfigTest, GlobalStoreIsLoadedOnce) {
    AppConfig& first = AppConfig::load("/nonexistent/dir/Brandolin.cfg");
    EXPECT_EQ(AppConfig::instance(), &first);
    // A second load with another name returns the same store, unchanged.
    EXPECT_EQ(&AppConfig::load(BRANDOLIN_SOURCE_DIR "/tests/app/CMakeLists.txt"), &first);
    EXPECT_EQ(first.size(), 0u);
}

// One options object is reused across calls, and flags set by an earlier call do not carry over
// (verbose is false after the second parse). Values may come as "--opt value" or "--opt=value".
// Arguments that are not options become files in order; after "--" every argument, "-" included,
// is a file.
TEST(AppCommandLineTest, ParsesOptionsAndFiles) {
    AppStartOptions o;
    std::string error;
    ASSERT_TRUE(
        parseCommandLine({"a.db", "--verbose", "--screenshot", "shot.png", "b.sql"}, &o, &error));
    EXPECT_EQ(o.files, (std::vector<std::string>{"a.db", "b.sql"}));
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_FALSE(o.help);

    ASSERT_TRUE(parseCommandLine({"--screenshot=x.png", "--", "--verbose", "-"}, &o, &error));
    EXPECT_EQ(o.screenshot, "x.png");
    EXPECT_FALSE(o.verbose);
    EXPECT_EQ(o.files, (std::vector<std::string>{"--verbose", "-"}));

    ASSERT_TRUE(parseCommandLine({"-h"}, &o, &error));
    EXPECT_TRUE(o.help);

    ASSERT_TRUE(parseCommandLine({"--graph", "quotes", "--size=1200x900", "m.db"}, &o, &error));
    EXPECT_EQ(o.graphTable, "quotes");
    EXPECT_EQ(o.width, 1200);
    EXPECT_EQ(o.height, 900);
    EXPECT_EQ(o.files, std::vector<std::string>{"m.db"});
    // The extra text is printed only if this check fails.
    EXPECT_EQ(o.scenario, "") << "the default scenario is chosen when the view opens";

    // A scenario name is one argument, spaces and all, in either form.
    ASSERT_TRUE(
        parseCommandLine({"--scenario", "Market map scenario 1", "--graph", "quotes"}, &o, &error));
    EXPECT_EQ(o.scenario, "Market map scenario 1");
    EXPECT_EQ(o.graphTable, "quotes");
    ASSERT_TRUE(parseCommandLine({"--graph=quotes", "--scenario=Graph open courses"}, &o, &error));
    EXPECT_EQ(o.scenario, "Graph open courses");

    ASSERT_TRUE(parseCommandLine({"--table=quotes", "--fit", "m.db"}, &o, &error));
    EXPECT_EQ(o.tableTable, "quotes");
    EXPECT_TRUE(o.fit);

    ASSERT_TRUE(parseCommandLine({"--timeout", "2.5", "m.db"}, &o, &error));
    EXPECT_EQ(o.timeout, 2.5);

    // Streaming error into the assertion shows the parser's reason if it refuses.
    ASSERT_TRUE(parseCommandLine({"--graph", "t", "--group-by", "\"Cost, total\",State",
                                  "--size-by=Cost", "--color-by", "Speed", "--labels", "1"},
                                 &o, &error))
        << error;
    // The quoted list stays one raw string here, comma inside quotes and all.
    EXPECT_EQ(o.groupBy, "\"Cost, total\",State"); // split when the view is built
    EXPECT_EQ(o.sizeBy, "Cost");
    EXPECT_EQ(o.colourBy, "Speed");
    EXPECT_EQ(o.labels, 1);
}

// Options that shape a built view depend on each other: --group-by needs --graph, --scenario
// cannot join them, --colour-by needs --group-by, and --labels takes only a number that is not
// negative. Each refusal must return false and name its rule in error.
TEST(AppCommandLineTest, RefusesBuiltViewOptionsOutOfPlace) {
    AppStartOptions o;
    std::string error;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--group-by", "a"}, "--group-by needs --graph TABLE"},
        {{"--graph", "t", "--group-by", "a", "--scenario", "x"}, "leave out --scenario"},
        {{"--graph", "t", "--colour-by", "a"}, "need --group-by"},
        {{"--graph", "t", "--group-by", "a", "--labels", "-1"}, "--labels needs a number"},
        {{"--graph", "t", "--group-by", "a", "--labels", "two"}, "--labels needs a number"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseCommandLine(c.args, &o, &error)) << c.message;
        // Only part of the message is checked, so its wording around that part may change.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Each argument list must be refused with some message, and the files set before the call must
// come back as they were. The cases show that --fit works only after --table, that --size wants
// WIDTHxHEIGHT with positive parts below a bound, and that --timeout wants a positive number.
TEST(AppCommandLineTest, RejectsUnknownOptionsAndMissingValues) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                                 {"--screenshot"},
                                                 {"--screenshot="},
                                                 {"a.db", "-x"},
                                                 {"--graph"},
                                                 {"--table"},
                                                 {"--graph", "quotes", "--scenario"},
                                                 {"--graph=quotes", "--scenario="},
                                                 {"--scenario", "Market map scenario 1"},
                                                 {"--fit=1"},
                                                 {"--fit", "m.db"},
                                                 {"--graph", "quotes", "--fit"},
                                                 {"--size", "1200"},
                                                 {"--size", "0x10"},
                                                 {"--size", "12x34y"},
                                                 {"--size=-5x10"},
                                                 {"--size", "20000x10"},
                                                 {"--timeout", "0"},
                                                 {"--timeout=soon"}}) {
        AppStartOptions o;
        o.files = {"untouched"};
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, &o, &error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(o.files, std::vector<std::string>{"untouched"});
    }
    // The usage text has to list --screenshot.
    EXPECT_NE(commandLineUsage("brandolin").find("--screenshot"), std::string::npos);
}

// startFrameSize gives 400x400 when no size was asked for (0x0). Otherwise it raises each side on
// its own to the frame minimum, so 100x900 keeps its height of 900 and takes the minimum width.
TEST(AppCommandLineTest, WindowSizeIsRaisedToTheMinimum) {
    const wxSize minimum = AppMainFrame::minimumSize();
    const struct {
        int width, height;
        wxSize expected;
    } cases[] = {
        {0, 0, wxSize(400, 400)},           // no --size
        {1200, 900, wxSize(1200, 900)},     // above the minimum
        {100, 100, minimum},                // below in both directions
        {100, 900, wxSize(minimum.x, 900)}, // below in one
        {minimum.x, minimum.y, minimum},    // exactly the minimum
        {2000, 1, wxSize(2000, minimum.y)},
    };
    for (const auto& c : cases) {
        AppStartOptions o;
        o.width = c.width;
        o.height = c.height;
        EXPECT_EQ(startFrameSize(o), c.expected) << c.width << "x" << c.height;
    }
}

} // namespace
