// Pictures and rows out of the views (Save picture, Copy, Export rows, the
// print layout) and the main window's remembered place.
#include "AppConfig.h"
#include "AppExportCommands.h"
#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppStartUp.h"
#include "AppViews.h"
#include "AppWindowPlace.h"
#include "CTableData.h"
#include "CTableGrid.h"
#include "CommandLineViews.h"
#include "GuiTestHelpers.h"
#include "ProgramWiring.h"
#include "SqlDatabase.h"
#include "TableFrame.h"
#include "TestFiles.h"
#include "TestScenarios.h"
#include "TreemapView.h"
#include "ViewRows.h"
#include "wxGLGridWindow.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/image.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// ---------------------------------------------------------------------------
// Pure parts

TEST(ExportTexts, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* text;
        const char* csv;
        const char* tsv;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"", "", ""},
        {"a,b", "\"a,b\"", "a,b"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"tab\there", "tab\there", "\"tab\there\""},
        {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
        {"cr\rlf", "\"cr\rlf\"", "\"cr\rlf\""},
        {" padded ", "\" padded \"", " padded "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(c.text), c.csv) << c.text;
        EXPECT_EQ(tsvField(c.text), c.tsv) << c.text;
    }
}

TEST(ExportTexts, RowsGetAHeaderAndTheirLineEnds) {
    const std::vector<std::string> columns{"name", "note"};
    const std::vector<std::vector<std::string>> rows{{"A, Ltd", "x\ty"}, {"B", ""}};
    auto value = [&](size_t r, size_t c) { return rows[r][c]; };
    std::ostringstream csv, tsv;
    writeDelimitedRows(csv, ',', columns, rows.size(), value);
    writeDelimitedRows(tsv, '\t', columns, rows.size(), value);
    EXPECT_EQ(csv.str(), "name,note\r\n\"A, Ltd\",x\ty\r\nB,\r\n");
    EXPECT_EQ(tsv.str(), "name\tnote\nA, Ltd\t\"x\ty\"\nB\t\n");
}

TEST(ExportLayout, PictureFitsThePageKeepingItsAspect) {
    const struct {
        int w, h;
        double ax, ay, aw, ah;
        double x, y, width, height, scale;
    } cases[] = {
        // Wide picture on a tall page: the width decides, centred vertically.
        {800, 400, 0, 0, 400, 1000, 0, 400, 400, 200, 0.5},
        // Tall picture: the height decides, centred horizontally.
        {100, 400, 10, 20, 400, 200, 185, 20, 50, 200, 0.5},
        // Small picture on a large page is enlarged.
        {10, 10, 0, 0, 100, 50, 25, 0, 50, 50, 5},
        // Nothing to place.
        {0, 10, 0, 0, 100, 100, 0, 0, 0, 0, 0},
        {10, 10, 0, 0, 0, 100, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PagePlacement p = fitPictureToPage(c.w, c.h, c.ax, c.ay, c.aw, c.ah);
        EXPECT_DOUBLE_EQ(p.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
        EXPECT_DOUBLE_EQ(p.width, c.width);
        EXPECT_DOUBLE_EQ(p.height, c.height);
    }
}

TEST(ExportLayout, PictureSizesAreReadWithinTheLimit) {
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {{"800x600", true, 800, 600},     {"8000X8000", true, 8000, 8000},
                 {" 640 x 480 ", true, 640, 480}, {"8001x10", false, 0, 0},
                 {"0x10", false, 0, 0},           {"800", false, 0, 0},
                 {"800x600px", false, 0, 0},      {"", false, 0, 0}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(parsePictureSize(c.text, kMaxPictureSide, &w, &h, &error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_NE(error.find("8000"), std::string::npos) << error;
        }
    }
}

TEST(WindowPlace, FirstRunAndReachability) {
    EXPECT_EQ(firstRunFrameRect(wxRect(0, 0, 1200, 900), wxSize(400, 300)),
              wxRect(200, 150, 800, 600));
    EXPECT_EQ(firstRunFrameRect(wxRect(1920, 0, 1280, 1024), wxSize(400, 300)),
              wxRect(1920 + 213, 171, 853, 682));
    // A tiny screen still gets the minimum, but never more than the screen.
    EXPECT_EQ(firstRunFrameRect(wxRect(0, 0, 500, 280), wxSize(400, 300)), wxRect(50, 0, 400, 280));

    const std::vector<wxRect> screens{wxRect(0, 0, 1280, 1024), wxRect(1280, 0, 1920, 1080)};
    EXPECT_TRUE(frameRectReachable(wxRect(100, 100, 800, 600), screens));
    EXPECT_TRUE(frameRectReachable(wxRect(2000, 500, 800, 600), screens));
    EXPECT_FALSE(frameRectReachable(wxRect(3300, 100, 800, 600), screens)); // screen gone
    EXPECT_FALSE(frameRectReachable(wxRect(-500, 100, 400, 300), screens));
    EXPECT_FALSE(frameRectReachable(wxRect(100, 100, 800, 600), {}));
}

// ---------------------------------------------------------------------------
// With the program's windows

class ExportWindowTest : public testing::Test {
protected:
    void SetUp() override {
        AppConfig::load("/nonexistent/Brandolin.cfg").setValue("UI.confirmClose", "0");
        delete wxConfigBase::Set(new wxFileConfig("BrandolinExportTest", "", "", "", 0));
    }
    void TearDown() override {
        if (theMainFrame()) theMainFrame()->Close(true);
        guitest::processPendingDeletes();
        unloadAllDatabases();
        delete wxConfigBase::Set(new wxFileConfig("brandolin-tests", "", "", "", 0));
    }

    AppMainFrame* start(const AppStartOptions& options = AppStartOptions()) {
        AppMainFrame* frame = startApplication(options, "/nonexistent/Brandolin.cfg");
        guitest::pumpEvents();
        return frame;
    }

    // A table whose texts hold what CSV and TSV must quote.
    SqlDatabase* awkwardTable() {
        const std::string sql =
            "CREATE TABLE notes(category TEXT, name TEXT, remark TEXT, amount REAL);"
            "INSERT INTO notes VALUES('Tools', 'Hammer, large', 'says \"ouch\"', 1.5);"
            "INSERT INTO notes VALUES('Tools', 'Saw', 'two' || char(10) || 'lines', 2);"
            "INSERT INTO notes VALUES('Food', 'Tab' || char(9) || 'bed', 'plain', 3);"
            "INSERT INTO notes VALUES('Food', 'Pear', '', 4);";
        return openDatabase(testfiles::writeDatabase(files.path("notes.db"), sql));
    }

    AppMDIChild* viewWith(bool graphical, SqlDatabase* db, const char* table) {
        AppMainFrame* frame = theMainFrame();
        AppMDIChild* view = graphical ? frame->newGraphicalView() : frame->newTableView();
        EXPECT_TRUE(guitest::waitUntil([&] { return view->IsShownOnScreen(); }));
        guitest::pumpEvents();
        std::string error;
        EXPECT_TRUE(dropSelectionOnView(view, db->getTable(table), &error)) << error;
        guitest::pumpEvents(100);
        return view;
    }

    ScenarioCatalogue catalogue; // outlives the frame each test closes in TearDown
    testfiles::TempDir files;
    ProgramWiring wiring{catalogue};
    AppMessageBoxOverride answering{
        [](const wxString&, const wxString&, long, wxWindow*) { return wxOK; }};
};

TEST_F(ExportWindowTest, CopiedPickedRowsAndExportedRowsQuoteTheirTexts) {
    start();
    SqlDatabase* db = awkwardTable();
    ASSERT_NE(db, nullptr);
    auto* table = dynamic_cast<TableFrame*>(viewWith(false, db, "notes"));
    ASSERT_NE(table, nullptr);

    // Nothing picked: no rows to copy (Copy then takes the picture).
    std::string text;
    EXPECT_FALSE(pickedRowsText(table, text));

    // The second and third rows picked, as a drag over them does.
    table->GetGrid()->SelectBlock(1, 0, 2, 3);
    guitest::pumpEvents();
    ASSERT_TRUE(pickedRowsText(table, text));
    EXPECT_EQ(text, "category\tname\tremark\tamount\n"
                    "Tools\tSaw\t\"two\nlines\"\t2.000000\n"
                    "Food\t\"Tab\tbed\"\tplain\t3.000000\n");

    std::string what, error;
    ASSERT_TRUE(copyFromView(table, &what, &error)) << error;
    EXPECT_EQ(what, "the picked rows");
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        EXPECT_TRUE(wxTheClipboard->GetData(data));
        EXPECT_EQ(std::string(data.GetText().utf8_str()), text);
        wxTheClipboard->Close();
    }

    // Export writes the picked rows; without a pick the whole table in the
    // view's order.
    const std::string csv = files.path("rows.csv");
    auto slurp = [&] {
        std::ifstream in(csv, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    ASSERT_TRUE(exportViewRows(table, csv, &what, &error)) << error;
    EXPECT_EQ(what, "2 rows of the picked rows");
    EXPECT_EQ(slurp(), "category,name,remark,amount\r\n"
                       "Tools,Saw,\"two\nlines\",2.000000\r\n"
                       "Food,Tab\tbed,plain,3.000000\r\n");
    table->GetGrid()->ClearSelection();
    table->GetGrid()->ClearPick();
    ASSERT_TRUE(exportViewRows(table, csv, &what, &error)) << error;
    EXPECT_EQ(what, "4 rows of the whole table");
    EXPECT_EQ(slurp(), "category,name,remark,amount\r\n"
                       "Tools,\"Hammer, large\",\"says \"\"ouch\"\"\",1.500000\r\n"
                       "Tools,Saw,\"two\nlines\",2.000000\r\n"
                       "Food,Tab\tbed,plain,3.000000\r\n"
                       "Food,Pear,,4.000000\r\n");

    EXPECT_FALSE(exportViewRows(table, "/nonexistent/dir/rows.csv", &what, &error));
    EXPECT_EQ(error, "cannot write /nonexistent/dir/rows.csv");
}

TEST_F(ExportWindowTest, ZoomedGraphicalViewExportsItsGroupAndSavesItsPicture) {
    AppStartOptions options;
    options.width = 900;
    options.height = 700;
    start(options);
    SqlDatabase* db = awkwardTable();
    ASSERT_NE(db, nullptr);
    auto* window = dynamic_cast<AppMDIVisualization*>(viewWith(true, db, "notes"));
    ASSERT_NE(window, nullptr);
    TreemapView* view = window->getView();
    applyDefaultScenarios(view);
    view->Redraw();
    // With a picture to take, Save, Copy and Print are there; Cut and Paste
    // never are (nothing is edited).
    AppMainFrame* frame = theMainFrame();
    ASSERT_TRUE(guitest::waitUntil([&] { return frame->GetActiveChild() == window; }));
    for (int id : {ID_SAVE_DATA, ID_COPY, ID_PRINT})
        EXPECT_TRUE(frame->commandAvailable(id)) << id;
    for (int id : {ID_CUT, ID_PASTE})
        EXPECT_FALSE(frame->commandAvailable(id)) << id;
    std::string error;
    ASSERT_TRUE(view->zoomToTitles({"Food"}, &error)) << error;
    view->Redraw();
    ASSERT_TRUE(guitest::waitUntil([&] { return view->IsCacheValid(); }));

    // Printed pages say where the view is zoomed to.
    EXPECT_EQ(window->pictureCaption(),
              window->GetTitle() + ": " + wxString::FromUTF8("notes \xE2\x80\xBA Food"));

    const std::string csv = files.path("food.csv");
    std::string what;
    ASSERT_TRUE(exportViewRows(window, csv, &what, &error)) << error;
    EXPECT_EQ(what, "2 rows of the zoomed group");

    // At the size on screen the off-screen picture is the one on screen.
    const wxSize shown = window->pictureSize();
    ASSERT_GT(shown.x, 100);
    const std::string png = files.path("view.png");
    ASSERT_TRUE(saveViewPicture(window, png, 0, 0, &error)) << error;
    wxImage image;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(image.GetSize(), shown);
    ASSERT_TRUE(guitest::waitUntil([&] { return view->IsCacheValid(); }));
    const uint8_t* screen = view->GetCachedPixels();
    ASSERT_NE(screen, nullptr);
    const int stride = canvasImageStride(view->GetBufferWidth());
    int differing = 0, checked = 0;
    for (int y = 5; y < shown.y; y += shown.y / 7)
        for (int x = 5; x < shown.x; x += shown.x / 9) {
            const uint8_t* s = screen + (shown.y - 1 - y) * stride + x * 3;
            ++checked;
            if (std::abs(s[0] - image.GetRed(x, y)) > 8 ||
                std::abs(s[1] - image.GetGreen(x, y)) > 8 ||
                std::abs(s[2] - image.GetBlue(x, y)) > 8)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "of " << checked;

    // A larger picture is laid out for its size, not scaled: the two tiles
    // of the zoomed group still meet at one pixel column, with nothing blank.
    ASSERT_TRUE(saveViewPicture(window, png, 2400, 1500, &error)) << error;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(2400, 1500));
    int white = 0;
    for (int y = 10; y < 1500; y += 150)
        for (int x = 10; x < 2400; x += 240)
            if (image.GetRed(x, y) > 250 && image.GetGreen(x, y) > 250 && image.GetBlue(x, y) > 250)
                ++white;
    EXPECT_EQ(white, 0) << "the tiles fill the picture";
    // The window is laid out for itself again.
    EXPECT_FLOAT_EQ(view->getShownRoot()->rect().x1, float(view->GetClientSize().x));

    EXPECT_FALSE(saveViewPicture(window, png, 9000, 100, &error));
    EXPECT_NE(error.find("8000"), std::string::npos) << error;
}

// How many pixels of `a` and `b` differ by more than a little in the
// rectangle (0, 0, width, height) both hold.
int differingPixels(const wxImage& a, const wxImage& b, int width, int height) {
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > 8 ||
                std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > 8 ||
                std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 8)
                ++differing;
    return differing;
}

// Pixels of one pixel row that are not the background white.
int inkOnRow(const wxImage& image, int y, int fromX, int toX) {
    int ink = 0;
    for (int x = fromX; x < toX; ++x)
        if (image.GetRed(x, y) < 240 || image.GetGreen(x, y) < 240 || image.GetBlue(x, y) < 240)
            ++ink;
    return ink;
}

TEST_F(ExportWindowTest, TableViewPictureAtAnotherSizeIsDrawnOffScreen) {
    AppStartOptions options;
    options.width = 900;
    options.height = 700;
    start(options);
    const std::string sql =
        "CREATE TABLE parts(kind TEXT, name TEXT, weight REAL, shelf INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
        "INSERT INTO parts SELECT CASE i % 3 WHEN 0 THEN 'Bolt' WHEN 1 THEN 'Nut' ELSE 'Washer' "
        "END, 'part ' || i, (i * 37 % 1000) / 10.0, i % 17 FROM n;";
    SqlDatabase* db = openDatabase(testfiles::writeDatabase(files.path("parts.db"), sql));
    ASSERT_NE(db, nullptr);
    auto* table = dynamic_cast<TableFrame*>(viewWith(false, db, "parts"));
    ASSERT_NE(table, nullptr);
    CTableGrid* grid = table->GetGrid();
    wxGLGridWindow* cells = grid->GetGridWindow();
    // Start a few hundred rows down, so "from the top row" is seen.
    grid->Scroll(0, 300 * grid->GetDefaultRowSize() / 15);
    cells->Refresh(false);
    ASSERT_TRUE(guitest::waitUntil([&] { return cells->IsCacheValid(); }));
    guitest::pumpEvents(100);

    const std::string png = files.path("table.png");
    std::string error;
    wxImage shown, big;
    ASSERT_TRUE(saveViewPicture(table, png, 0, 0, &error)) << error;
    ASSERT_TRUE(shown.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(shown.GetSize(), table->pictureSize());
    int width = 0, height = 0;
    const std::vector<uint8_t> before = cells->GetPicture(&width, &height);
    const float rowHeight = grid->GetFloatRowHeight();
    int scrollX = 0, scrollY = 0;
    grid->CalcUnscrolledPosition(0, 0, &scrollX, &scrollY);
    ASSERT_GT(scrollY, 0);

    ASSERT_TRUE(saveViewPicture(table, png, 1600, 1200, &error)) << error;
    ASSERT_TRUE(big.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(big.GetSize(), wxSize(1600, 1200));
    // The labels and the rows the window shows are the top left of the
    // larger picture, pixel for pixel (scroll bars aside).
    const int labels = grid->GetColLabelSize();
    int cw = 0, ch = 0;
    cells->GetClientSize(&cw, &ch);
    EXPECT_LE(differingPixels(shown, big, cw, labels + ch), cw * (labels + ch) / 500);
    // Below what the window shows, the rows go on: every band of the
    // picture has text in its first columns, none is blank.
    for (int y = labels + ch; y < 1200; y += 97)
        EXPECT_GT(inkOnRow(big, y, 0, 1600) + inkOnRow(big, y + 5, 0, 1600), 0) << y;
    // The window is as it was: same geometry, same drawing.
    EXPECT_EQ(grid->GetFloatRowHeight(), rowHeight);
    int x2 = 0, y2 = 0;
    grid->CalcUnscrolledPosition(0, 0, &x2, &y2);
    EXPECT_EQ(wxPoint(x2, y2), wxPoint(scrollX, scrollY));
    cells->InvalidateCache();
    ASSERT_TRUE(cells->Render());
    int width2 = 0, height2 = 0;
    EXPECT_TRUE(cells->GetPicture(&width2, &height2) == before);
    EXPECT_EQ(wxSize(width2, height2), wxSize(width, height));

    // A fitted table (rows below a pixel) is fitted to the picture: its
    // last rows reach the picture's bottom, and so does the window's.
    grid->SetFloatRowHeight(0.0f);
    ASSERT_LT(grid->GetFloatRowHeight(), 1.0f);
    cells->Refresh(false);
    ASSERT_TRUE(guitest::waitUntil([&] { return cells->IsCacheValid(); }));
    ASSERT_TRUE(saveViewPicture(table, png, 700, 1500, &error)) << error;
    ASSERT_TRUE(big.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(big.GetSize(), wxSize(700, 1500));
    // Every name is drawn as a bar from its column's left edge; drawn at
    // the window's row height they would end a third of the way down.
    for (int y : {labels + 2, 600, 1200, 1497})
        EXPECT_GT(inkOnRow(big, y, grid->GetColLeft(1) + 1, grid->GetColRight(1) - 2), 0) << y;

    EXPECT_FALSE(saveViewPicture(table, png, 8001, 600, &error));
    EXPECT_NE(error.find("8000"), std::string::npos) << error;
}

TEST_F(ExportWindowTest, WindowOpensWhereItWasClosedAndSizeWins) {
    // First run: two thirds of the screen, centred.
    AppMainFrame* frame = start();
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(frame->GetRect(), firstRunFrameRect(screen, AppMainFrame::minimumSize()));

    const wxRect moved(40, 30, 720, 540);
    frame->SetSize(moved);
    guitest::pumpEvents(100);
    const wxRect left = frame->GetRect();
    frame->Close(true);
    guitest::processPendingDeletes();
    guitest::pumpEvents();

    frame = start();
    EXPECT_EQ(frame->GetSize(), left.GetSize());
    EXPECT_EQ(frame->GetPosition(), left.GetPosition());
    frame->Close(true);
    guitest::processPendingDeletes();

    // --size wins over what was remembered.
    AppStartOptions options;
    options.width = 640;
    options.height = 480;
    frame = start(options);
    EXPECT_EQ(frame->GetSize(), wxSize(640, 480));
}

} // namespace
