/*
 * Checks the intrusive reference count shared by Ref<T> and RefCount objects, and the status,
 * hover and verbose log sinks. Probe reports its own destruction through a counter owned by the
 * test, so each test sees exactly when the last release deletes it. The log tests swap in
 * capturing sinks and restore the previous ones at the end, so later tests keep their sinks.
 */
#include "RefCount.h"
#include "StatusLog.h"

#include <gtest/gtest.h>

namespace {
struct Probe : RefCount {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(RefTest, HoldersCountAndLastReleaseDeletes) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    EXPECT_EQ(p->refCount(), 0);
    {
        Ref<Probe> a(p);
        EXPECT_EQ(p->refCount(), 1);
        Ref<Probe> b = a;
        EXPECT_EQ(p->refCount(), 2);
        // A move hands the holder over, so the count stays 2 and b is left empty.
        Ref<Probe> c = std::move(b);
        EXPECT_EQ(p->refCount(), 2);
        EXPECT_FALSE(b);
        a = a; // self-assignment keeps the object alive
        EXPECT_EQ(p->refCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefTest, AdoptAndDetachHandOverWithoutCounting) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    p->ref(); // a reference handed over by a producer
    // adopt takes over the reference already counted by ref() instead of adding one; detach hands
    // it back out without dropping it, so only release frees the object.
    Ref<Probe> r = Ref<Probe>::adopt(p);
    EXPECT_EQ(p->refCount(), 1);
    Probe* raw = r.detach();
    EXPECT_EQ(raw->refCount(), 1);
    EXPECT_EQ(deaths, 0);
    raw->release();
    EXPECT_EQ(deaths, 1);
}

TEST(StatusLogTest, SinkReceivesFormattedText) {
    std::string seen;
    StatusSink old = setStatusSink([&](const std::string& s) { seen = s; });
    // %c prints the space, giving "table " before the comma.
    statusLog("File loaded ok: %d table%c, %d entries", 1, ' ', 100);
    EXPECT_EQ(seen, "File loaded ok: 1 table , 100 entries");
    EXPECT_EQ(lastStatusMessage(), seen);
    setStatusSink(old);
}

TEST(StatusLogTest, HoverTextsCanBeClearedAndVerboseTextsStayOffTheLine) {
    std::vector<std::string> line, verbose;
    StatusSink old = setStatusSink([&](const std::string& s) { line.push_back(s); });
    StatusSink oldVerbose = setVerboseSink([&](const std::string& s) { verbose.push_back(s); });
    hoverLog("Row: %d", 1);
    clearHoverText();
    clearHoverText(); // already gone: nothing more is sent
    statusLog("%s", "File loaded ok");
    clearHoverText(); // not a hover text: it stays
    verboseLog("Time %f secs", 0.5);
    // The first clear sends an empty text over the hover text; the second clear, and the one after
    // a status text, send nothing.
    EXPECT_EQ(line, (std::vector<std::string>{"Row: 1", "", "File loaded ok"}));
    EXPECT_EQ(verbose, std::vector<std::string>{"Time 0.500000 secs"});
    EXPECT_EQ(lastStatusMessage(), "File loaded ok");
    EXPECT_EQ(lastVerboseMessage(), "Time 0.500000 secs");
    setStatusSink(old);
    setVerboseSink(oldVerbose);
}
