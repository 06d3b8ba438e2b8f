// Files in and out with the real views: delimited text opened by a drop on the
// main window, the recent files, and Close file while views show the file.
#include "AppConfig.h"
#include "AppFileDrop.h"
#include "AppMDIChild.h"
#include "AppMDIVisualization.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppStartUp.h"
#include "AppViews.h"
#include "BackgroundWork.h"
#include "CTableData.h"
#include "CommandLineViews.h"
#include "CsmSelection.h"
#include "DatabaseUI.h"
#include "GuiTestHelpers.h"
#include "ProgramWiring.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TableFrame.h"
#include "TestFiles.h"
#include "TreemapView.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A small public-data style file: quoted fields with commas, empty values.
const char* const kStations = "station,\"name, long\",elevation,opened,mean_temp\n"
                              "AT001,\"Wien, Hohe Warte\",198,1872-01-01,10.4\n"
                              "AT002,Graz,366,,9.1\n"
                              "AT003,\"Innsbruck \"\"Uni\"\"\",578,1877-06-15,\n"
                              "AT004,Salzburg,,1874-03-01,8.9\n";

class FileCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        AppConfig::load("/nonexistent/Brandolin.cfg").setValue("UI.confirmClose", "0");
        // Recent files live in a configuration of this test only (no file).
        delete wxConfigBase::Set(new wxFileConfig("BrandolinTest", "", "", "", 0));
        frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
        guitest::pumpEvents();
    }

    void TearDown() override {
        if (theMainFrame()) theMainFrame()->Close(true);
        guitest::processPendingDeletes();
        unloadAllDatabases();
        delete wxConfigBase::Set(new wxFileConfig("brandolin-tests", "", "", "", 0));
    }

    std::string write(const std::string& name, const std::string& content) {
        const std::string p = files.path(name);
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }

    ScenarioCatalogue catalogue; // outlives the frame each test closes in TearDown
    testfiles::TempDir files;
    AppMainFrame* frame = nullptr;
    std::vector<std::string> boxes;
    ProgramWiring wiring{catalogue};
    AppMessageBoxOverride answering{
        [this](const wxString& message, const wxString&, long, wxWindow*) {
            boxes.push_back(message.ToStdString());
            return wxOK;
        }};
};

} // namespace

TEST_F(FileCommandsTest, DroppedFilesOpenAndShowInTheDatabaseView) {
    const std::string csv = write("stations.csv", kStations);
    const std::string tsv = write("counts.tsv", "item\tn\nx\t1\ny\t2\n");
    const std::string bad = write("broken.csv", std::string("\0\1\2", 3));
    // The frame and the area of the views both take drops of files.
    ASSERT_NE(frame->GetDropTarget(), nullptr);
    ASSERT_NE(frame->GetClientWindow()->GetDropTarget(), nullptr);
    wxArrayString dropped;
    dropped.Add(csv);
    dropped.Add(bad);
    dropped.Add(tsv);
    auto* target = static_cast<AppFileDropTarget*>(frame->GetClientWindow()->GetDropTarget());
    EXPECT_TRUE(target->OnDropFiles(10, 10, dropped));
    EXPECT_FALSE(target->OnDropFiles(10, 10, wxArrayString()));
    // Opened after the drop returns.
    EXPECT_TRUE(databaseNames().empty());
    ASSERT_TRUE(guitest::waitUntil([] { return databaseNames().size() == 2; }));
    guitest::pumpEvents();
    EXPECT_EQ(lastStatusMessage(), "File loaded ok: 1 table, 2 entries");
    // The broken file was refused with its reason, and nothing of it registered.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("not a text file (binary content)"), std::string::npos) << boxes[0];

    DatabaseUI* view = frame->databaseView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->filledRows(), 2);
    // Rows in file-name order: counts.tsv, then stations.csv with 4 tuples, 5 columns.
    CsmSelection* stations = view->rowTable(1);
    ASSERT_NE(stations, nullptr);
    EXPECT_EQ(stations->tableName(), "stations");
    EXPECT_EQ(stations->size(), 4);
    EXPECT_EQ(stations->columnType("elevation"), ColumnInteger);
    EXPECT_EQ(stations->columnType("mean_temp"), ColumnReal);
    EXPECT_EQ(stations->columnType("opened"), ColumnDate);
    EXPECT_EQ(stations->columnNames()[1], "name, long");
}

TEST_F(FileCommandsTest, RecentFilesRememberTheLastNine) {
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i)
        paths.push_back(write("f" + std::to_string(i) + ".csv", "a\n" + std::to_string(i) + "\n"));
    for (const std::string& p : paths)
        ASSERT_TRUE(frame->openFile(p));
    wxFileHistory* history = frame->fileHistory();
    ASSERT_EQ(history->GetCount(), 9u);
    EXPECT_EQ(history->GetHistoryFile(0), paths[10]); // newest first
    EXPECT_EQ(history->GetHistoryFile(8), paths[2]);
    // The File menu shows them under "Recent files".
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    const int recentId = file->FindItem("Recent files");
    ASSERT_NE(recentId, wxNOT_FOUND);
    wxMenu* recent = file->FindItem(recentId)->GetSubMenu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetMenuItemCount(), 9u);
    // Kept in the configuration, so that the next run finds them.
    wxFileHistory reread(9);
    reread.Load(*wxConfigBase::Get());
    ASSERT_EQ(reread.GetCount(), 9u);
    EXPECT_EQ(reread.GetHistoryFile(0), paths[10]);

    // Choosing one opens it again after it was closed.
    ASSERT_TRUE(frame->closeFile(paths[9]));
    command(wxID_FILE2);
    ASSERT_TRUE(BackgroundWork::waitForAll(10)); // it loads on a worker thread
    EXPECT_NE(findDatabase(paths[9]), nullptr);
    EXPECT_EQ(history->GetHistoryFile(0), paths[9]);
    // A file that is gone leaves the list.
    ASSERT_TRUE(frame->closeFile(paths[8]));
    std::remove(paths[8].c_str());
    command(wxID_FILE3);
    ASSERT_TRUE(BackgroundWork::waitForAll(10));
    EXPECT_EQ(findDatabase(paths[8]), nullptr);
    EXPECT_EQ(history->GetCount(), 8u);
}

TEST_F(FileCommandsTest, CloseFileEmptiesTheViewsShowingIt) {
    const std::string csv = write("stations.csv", kStations);
    const std::string other = write("other.csv", "k,v\n1,2\n");
    ASSERT_TRUE(frame->openFile(csv));
    ASSERT_TRUE(frame->openFile(other));
    std::string error;
    auto* table = dynamic_cast<TableFrame*>(frame->newTableView());
    auto* graph = dynamic_cast<AppMDIVisualization*>(frame->newGraphicalView());
    auto* kept = dynamic_cast<TableFrame*>(frame->newTableView());
    ASSERT_TRUE(table && graph && kept);
    ASSERT_TRUE(dropSelectionOnView(table, findLoadedTable("stations", &error), &error)) << error;
    ASSERT_TRUE(dropSelectionOnView(graph, findLoadedTable("stations", &error), &error)) << error;
    ASSERT_TRUE(dropSelectionOnView(kept, findLoadedTable("other", &error), &error)) << error;
    guitest::pumpEvents();
    ASSERT_EQ(table->GetTableData()->GetNumberRows(), 4);
    ASSERT_NE(graph->getView()->getTreeData(), nullptr);
    ASSERT_EQ(frame->databaseView()->filledRows(), 2);

    // Close file asks which one when several are loaded.
    std::vector<std::string> offered;
    AppChoiceOverride choosing(
        [&](wxWindow*, const wxString&, const wxString& caption, const wxArrayString& choices) {
            EXPECT_EQ(caption, "Close file");
            for (const wxString& c : choices)
                offered.push_back(c.ToStdString());
            return 1; // other.csv, stations.csv in name order
        });
    std::vector<std::string> said;
    StatusSink previous = setStatusSink([&](const std::string& m) { said.push_back(m); });
    command(ID_CLOSE_FILE);
    setStatusSink(previous);
    EXPECT_EQ(offered, (std::vector<std::string>{other, csv}));
    EXPECT_NE(std::find(said.begin(), said.end(), "Closed " + csv), said.end());
    EXPECT_EQ(findDatabase(csv), nullptr);
    EXPECT_EQ(frame->databaseView()->filledRows(), 1);

    // The views of the closed file are empty and say why; the other keeps its table.
    EXPECT_EQ(table->GetTableData()->GetNumberRows(), 0);
    EXPECT_EQ(table->GetTableData()->GetTreeData(), nullptr);
    EXPECT_EQ(table->GetTitle(), "Table: <file closed>");
    EXPECT_EQ(table->GetStatusBar()->GetStatusText(0), "Data gone: " + csv + " was closed");
    EXPECT_EQ(graph->getView()->getTreeData(), nullptr);
    EXPECT_EQ(graph->getStatusBar()->GetStatusText(0), "Data gone: " + csv + " was closed");
    EXPECT_EQ(kept->GetTableData()->GetNumberRows(), 1);
    guitest::pumpEvents(); // they draw empty without touching the closed file
    EXPECT_EQ(table->GetDragData().get(), nullptr);

    // The table view takes a new table as before, once the kept view's
    // optimizing pass over it has ended (a busy table refuses drops).
    ASSERT_TRUE(BackgroundWork::waitForAll(10));
    guitest::pumpEvents();
    ASSERT_TRUE(dropSelectionOnView(table, findLoadedTable("other", &error), &error)) << error;
    EXPECT_EQ(table->GetTableData()->GetNumberRows(), 1);
    // With one file loaded, Close file closes it without asking.
    offered.clear();
    command(ID_CLOSE_FILE);
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(databaseNames().empty());
    EXPECT_EQ(kept->GetTitle(), "Table: <file closed>");
    command(ID_CLOSE_FILE);
    EXPECT_EQ(lastStatusMessage(), "No file is loaded");
}
