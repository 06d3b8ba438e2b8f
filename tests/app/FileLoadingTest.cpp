// Files load on a worker thread while the window goes on answering: a load
// cancelled midway or ended by the time limit leaves nothing, a file asked
// for while another loads waits its turn, closing the main window during a
// load ends it and drops a result that arrives afterwards, and a broken file
// still gets its clear message.
#include "AppConfig.h"
#include "AppFileLoader.h"
#include "AppLoadProgress.h"
#include "AppMainFrame.h"
#include "AppMessageBox.h"
#include "AppStartUp.h"
#include "BackgroundWork.h"
#include "DatabaseUI.h"
#include "GuiTestHelpers.h"
#include "ProgramWiring.h"
#include "ScopeExit.h"
#include "SqlDatabase.h"
#include "StatusLog.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filehistory.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A script whose last statement never ends (a recursive count without end):
// its load runs until it is cancelled. The table before it is never seen.
const char* const kEndless = "CREATE TABLE t(a); INSERT INTO t VALUES(1);\n"
                             "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)\n"
                             "SELECT count(*) FROM c;\n";

class FileLoadingTest : public testing::Test {
protected:
    void SetUp() override {
        AppConfig::load("/nonexistent/Brandolin.cfg").setValue("UI.confirmClose", "0");
        delete wxConfigBase::Set(new wxFileConfig("BrandolinLoadTest", "", "", "", 0));
        frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
        guitest::pumpEvents();
    }

    void TearDown() override {
        if (theMainFrame()) theMainFrame()->Close(true);
        guitest::processPendingDeletes();
        EXPECT_EQ(BackgroundWork::runningCount(), 0) << "a load outlived its window";
        unloadAllDatabases();
        delete wxConfigBase::Set(new wxFileConfig("brandolin-tests", "", "", "", 0));
    }

    std::string write(const std::string& name, const std::string& content) {
        return testfiles::writeFile(files.path(name), content);
    }

    AppFileLoader& loader() { return *frame->fileLoader(); }

    // Waits until the running load has reached the given step on its worker.
    bool reachesStep(const std::string& step) {
        return guitest::waitUntil("the load to reach \"" + step + "\"",
                                  [&] { return loader().currentStep() == step; });
    }

    bool loadsEnd() {
        return guitest::waitUntil(
            "the loads to end", [&] { return !loader().busy(); }, 10000);
    }

    ScenarioCatalogue catalogue; // outlives the frame each test closes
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

TEST_F(FileLoadingTest, ACancelledOrTimedOutLoadLeavesNothingAndSaysSo) {
    const std::string endless = write("endless.sql", kEndless);
    std::vector<std::string> ended;
    frame->loadFile(endless, [&](SqlDatabase* db, const std::string& error) {
        ended.push_back(db ? "loaded" : error);
    });
    ASSERT_TRUE(reachesStep("running the script"));
    // The window answers meanwhile: events run, and the status line names
    // the file and its step beside a Cancel button.
    bool answered = false;
    frame->CallAfter([&] { answered = true; });
    ASSERT_TRUE(guitest::waitUntil("the Cancel button", [&] {
        return loader().cancelButton() && loader().cancelButton()->IsShown();
    }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(loader().busy());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).rfind(
                  "Loading " + endless + ": running the script (", 0),
              0u)
        << frame->GetStatusBar()->GetStatusText(0);

    wxCommandEvent click(wxEVT_BUTTON, loader().cancelButton()->GetId());
    click.SetEventObject(loader().cancelButton());
    loader().cancelButton()->ProcessWindowEvent(click);
    ASSERT_TRUE(loadsEnd());
    EXPECT_EQ(ended, std::vector<std::string>{"loading was cancelled"});
    EXPECT_EQ(lastStatusMessage(),
              "Loading " + endless + " was cancelled: nothing of it was loaded");
    EXPECT_TRUE(boxes.empty()) << "the user cancelled: no box to dismiss";
    EXPECT_FALSE(loader().cancelButton()->IsShown());
    EXPECT_TRUE(databaseNames().empty());
    EXPECT_EQ(frame->databaseView()->filledRows(), 0);
    EXPECT_EQ(frame->fileHistory()->GetCount(), 0u);

    // The time limit of batch runs ends it the same way, with its reason.
    AppLoadProgress::setTimeout(0.2);
    testfiles::ScopeExit noLimit([] { AppLoadProgress::setTimeout(0); });
    std::string error;
    EXPECT_FALSE(frame->openFile(endless, &error));
    EXPECT_EQ(error, "it took longer than the time limit of 0.2 seconds");
    EXPECT_TRUE(AppLoadProgress::anyTimedOut());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(error), std::string::npos) << boxes[0];
    EXPECT_TRUE(databaseNames().empty());
}

TEST_F(FileLoadingTest, FilesAskedForDuringALoadWaitTheirTurnAndLoad) {
    const std::string endless = write("endless.sql", kEndless);
    const std::string a = write("data.csv", "k,v\n1,2\n3,4\n");
    testfiles::TempDir other;
    const std::string b = testfiles::writeFile(other.path("data.csv"), "x\n7\n");
    std::vector<std::string> order;
    std::map<std::string, SqlDatabase*> got;
    auto record = [&](const std::string& name) {
        return [&order, &got, name](SqlDatabase* db, const std::string& error) {
            order.push_back(name + (db ? ": loaded" : ": " + error));
            got[name] = db;
        };
    };
    frame->loadFile(endless, record("endless"));
    ASSERT_TRUE(reachesStep("running the script"));
    frame->loadFile(a, record("a"));
    frame->loadFile(b, record("b"));
    frame->loadFile(a, record("a again"));
    EXPECT_EQ(loader().queued(), 3);
    EXPECT_EQ(loader().currentFile(), endless);
    EXPECT_EQ(lastStatusMessage(), a + " waits for " + endless + " to load");
    EXPECT_TRUE(order.empty());

    // Cancel ends the running one only; the others follow in order.
    loader().cancel();
    ASSERT_TRUE(loadsEnd());
    EXPECT_EQ(order, (std::vector<std::string>{"endless: loading was cancelled", "a: loaded",
                                               "b: loaded", "a again: loaded"}));
    EXPECT_EQ(findDatabase(endless), nullptr);
    // Two files of one name in different folders: the second table, named
    // while the first was registered, does not take the first one's name.
    ASSERT_NE(findDatabase(a), nullptr);
    ASSERT_NE(findDatabase(b), nullptr);
    EXPECT_EQ(findDatabase(a)->tableNames(), std::vector<std::string>{"data"});
    EXPECT_EQ(findDatabase(b)->tableNames(), std::vector<std::string>{"data_2"});
    EXPECT_EQ(findDatabase(b)->countTuples("data_2"), 1);
    // The same file again is the registered database, not a second copy.
    EXPECT_EQ(got["a again"], got["a"]);
    EXPECT_EQ(got["a"], findDatabase(a));
    EXPECT_EQ(databaseNames().size(), 2u);
    EXPECT_EQ(frame->databaseView()->filledRows(), 2);
    EXPECT_EQ(lastStatusMessage(), "File loaded ok: 1 table, 2 entries");
}

TEST_F(FileLoadingTest, ClosingTheWindowEndsTheLoadAndDropsItsResult) {
    // Closed while the worker reads: the load is cancelled and waited for.
    {
        const std::string endless = write("endless.sql", kEndless);
        bool called = false;
        frame->loadFile(endless, [&](SqlDatabase*, const std::string&) { called = true; });
        ASSERT_TRUE(reachesStep("running the script"));
        frame->Close(true);
        EXPECT_EQ(BackgroundWork::runningCount(), 0);
        guitest::processPendingDeletes();
        guitest::pumpEvents();
        EXPECT_EQ(theMainFrame(), nullptr);
        EXPECT_FALSE(called);
        EXPECT_TRUE(databaseNames().empty());
    }
    // Closed after the worker finished, with its end still on its way to the
    // GUI thread: the end is dropped, nothing registered.
    {
        frame = startApplication(AppStartOptions(), "/nonexistent/Brandolin.cfg");
        guitest::pumpEvents();
        const std::string small = write("small.csv", "a,b\n1,2\n");
        bool called = false;
        frame->loadFile(small, [&](SqlDatabase*, const std::string&) { called = true; });
        // No events run here: the end cannot arrive before the close.
        for (int i = 0; i < 2000 && loader().currentStep() != "adding the tables"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(loader().currentStep(), "adding the tables");
        frame->Close(true);
        // Asked for once the window began to close: refused.
        frame->loadFile(small, [&](SqlDatabase*, const std::string&) { called = true; });
        EXPECT_EQ(lastStatusMessage(), "Not loading " + small + ": the window is closing");
        guitest::processPendingDeletes();
        guitest::pumpEvents();
        EXPECT_EQ(theMainFrame(), nullptr);
        EXPECT_FALSE(called);
        EXPECT_EQ(findDatabase(small), nullptr);
        EXPECT_EQ(lastStatusMessage(), "Not loading " + small + ": the window is closing");
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(FileLoadingTest, ABrokenFileStillGetsItsClearMessage) {
    std::string damaged = "SQLite format 3";
    damaged.push_back('\0');
    damaged += std::string(200, '\x7f');
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {files.path("missing.db"), "no such file"},
        {write("damaged.db", damaged), "the database file is damaged"},
        {write("binary.sql", std::string("\x01\x02\x03\0", 4)),
         "not a SQLite database and not SQL text"},
        {write("binary.csv", std::string("\0\1\2", 3)), "not a text file (binary content)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        boxes.clear();
        std::string error;
        EXPECT_FALSE(frame->openFile(c.file, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(lastStatusMessage(), "Could not load " + c.file + ": " + c.reason);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.reason), std::string::npos) << boxes[0];
        EXPECT_EQ(findDatabase(c.file), nullptr);
    }
    // The loads after them are not disturbed.
    EXPECT_TRUE(frame->openFile(write("fine.csv", "a\n1\n")));
}
