// Work on a worker thread: it runs off the GUI thread, its end comes back as
// an event on the GUI thread, cancelling stops it and says so, an owner that
// goes away neither waits long nor gets called, and what the work held is let
// go on the GUI thread. Tables held by work are busy from the start, and two
// works on one table read it one after the other.

#include "BackgroundWork.h"
#include "GuiTestHelpers.h"
#include "SqlTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Records on which thread it was destroyed.
struct Witness {
    explicit Witness(std::thread::id* where) : m_where(where) {}
    ~Witness() { *m_where = std::this_thread::get_id(); }
    std::thread::id* m_where;
};

// A work that reports steps until cancelled or `steps` are done.
BackgroundWork::Work stepping(int steps, std::atomic<int>* reached) {
    return [steps, reached](WorkProgress& progress) {
        for (int i = 0; i < steps; ++i) {
            if (!progress.report(i, steps)) return;
            if (reached) reached->store(i + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        progress.report(steps, steps);
    };
}

} // namespace

TEST(BackgroundWork, RunsOffTheGuiThreadAndEndsOnItWithItsHoldsReleasedThere) {
    const std::thread::id gui = std::this_thread::get_id();
    std::thread::id workThread, finishedThread, released;
    int finishedCalls = 0;
    bool completed = false;
    BackgroundWork work;
    auto witness = std::make_shared<Witness>(&released);
    ASSERT_TRUE(work.start(
        [&workThread, witness](WorkProgress& progress) {
            workThread = std::this_thread::get_id();
            progress.setStep("counting");
            progress.report(3, 3);
        },
        [&](bool done) {
            finishedThread = std::this_thread::get_id();
            completed = done;
            ++finishedCalls;
        }));
    witness.reset();
    EXPECT_TRUE(work.running());
    EXPECT_FALSE(work.start(stepping(1, nullptr), nullptr)) << "one work at a time per owner";
    ASSERT_TRUE(guitest::waitUntil("the work to end", [&] { return !work.running(); }));
    EXPECT_NE(workThread, gui);
    EXPECT_EQ(finishedThread, gui);
    EXPECT_EQ(released, gui) << "what the work captured goes on the GUI thread";
    EXPECT_TRUE(completed);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_EQ(work.progress().done(), 3);
    EXPECT_EQ(work.progress().step(), "counting");
    EXPECT_EQ(BackgroundWork::runningCount(), 0);
}

TEST(BackgroundWork, CancelledFailedAndAbandonedWorkEndsAsItShould) {
    // Cancelled: the work stops at its next report and finished says so.
    {
        std::atomic<int> reached{0};
        bool completed = true;
        bool called = false;
        BackgroundWork work;
        ASSERT_TRUE(work.start(stepping(100000, &reached), [&](bool done) {
            completed = done;
            called = true;
        }));
        ASSERT_TRUE(guitest::waitUntil([&] { return reached.load() > 2; }));
        work.cancel();
        ASSERT_TRUE(guitest::waitUntil("the cancelled work to end", [&] { return called; }));
        EXPECT_FALSE(completed);
        EXPECT_LT(reached.load(), 100000);
    }
    // Failed: a work that throws ends as not completed with the reason.
    for (int kind = 0; kind < 2; ++kind) {
        bool completed = true;
        BackgroundWork work;
        ASSERT_TRUE(work.start(
            [kind](WorkProgress&) {
                if (kind == 0) throw std::bad_alloc();
                throw std::runtime_error("the table went away");
            },
            [&](bool done) { completed = done; }));
        ASSERT_TRUE(guitest::waitUntil([&] { return !work.running(); }));
        EXPECT_FALSE(completed);
        EXPECT_EQ(work.progress().error(), kind == 0 ? "not enough memory" : "the table went away");
    }
    // Abandoned: the owner goes while the work runs; it waits one step, not
    // for the whole work, and finished never runs for it.
    {
        std::atomic<int> reached{0};
        bool called = false;
        auto work = std::make_unique<BackgroundWork>();
        ASSERT_TRUE(work->start(stepping(100000, &reached), [&](bool) { called = true; }));
        ASSERT_TRUE(guitest::waitUntil([&] { return reached.load() > 0; }));
        work.reset();
        guitest::pumpEvents(50);
        EXPECT_FALSE(called);
        EXPECT_EQ(BackgroundWork::runningCount(), 0);
    }
    // The program ends: every work is cancelled and waited for.
    {
        bool called = false;
        BackgroundWork a, b;
        ASSERT_TRUE(a.start(stepping(100000, nullptr), [&](bool) { called = true; }));
        ASSERT_TRUE(b.start(stepping(100000, nullptr), [&](bool) { called = true; }));
        EXPECT_EQ(BackgroundWork::runningCount(), 2);
        BackgroundWork::cancelAll();
        EXPECT_EQ(BackgroundWork::runningCount(), 0);
        EXPECT_FALSE(a.running());
        guitest::pumpEvents(30);
        EXPECT_FALSE(called);
    }
}

TEST(TableWork, HoldsTheTableFromTheStartAndLetsOneWorkReadAtATime) {
    SqlTable table(nullptr, "quotes");
    EXPECT_FALSE(table.busy());
    std::atomic<int> readers{0};
    std::atomic<int> mostReaders{0};
    std::vector<bool> finished(2, false);
    std::vector<std::unique_ptr<BackgroundWork>> works;
    for (int i = 0; i < 2; ++i) {
        auto hold = std::make_shared<TableWork>(&table);
        EXPECT_TRUE(table.busy()) << "busy before any worker ran";
        works.push_back(std::make_unique<BackgroundWork>());
        ASSERT_TRUE(works.back()->start(
            [hold, &readers, &mostReaders](WorkProgress& progress) {
                if (!hold->enter([&progress] { return progress.cancelled(); })) return;
                const int now = ++readers;
                int most = mostReaders.load();
                while (now > most && !mostReaders.compare_exchange_weak(most, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                --readers;
            },
            [&finished, i](bool) { finished[static_cast<size_t>(i)] = true; }));
    }
    ASSERT_TRUE(guitest::waitUntil([&] { return finished[0] && finished[1]; }));
    EXPECT_EQ(mostReaders.load(), 1);
    EXPECT_FALSE(table.busy()) << "the holds went with their works";

    // A work waiting for the table gives up when cancelled.
    TableWork first(&table);
    ASSERT_TRUE(first.enter());
    bool completed = true;
    BackgroundWork waiting;
    auto hold = std::make_shared<TableWork>(&table);
    ASSERT_TRUE(waiting.start(
        [hold](WorkProgress& progress) {
            if (!hold->enter([&progress] { return progress.cancelled(); })) return;
            ADD_FAILURE() << "entered a table another work reads";
        },
        [&completed](bool done) { completed = done; }));
    hold.reset();
    guitest::pumpEvents(30);
    waiting.cancel();
    ASSERT_TRUE(guitest::waitUntil([&] { return !waiting.running(); }));
    EXPECT_FALSE(completed);
    EXPECT_TRUE(table.busy());
    first.leave();
}
