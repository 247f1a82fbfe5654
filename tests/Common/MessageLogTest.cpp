/*
 * Checks the message log from opening to destruction: line layout, masks, rotation, the fallback
 * path and the hand-over to subscribers. LogMsg writes its line at once and queues the message;
 * subscribers see it only when DispatchMessages runs, on the thread that calls it, or when the log
 * is destroyed. TryLogMsg writes the same columns but skips the queue and gives up when the lock
 * is taken. The tests read the files back through a temporary root and compare whole lines, so a
 * change to a column width breaks many of them at once.
 */
#include "CommonTestSupport.h"

#include "Common/MessageLog.h"
#include "Platform/ThreadId.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>
#include <vector>

namespace {

// A Windows path as the log receives it; the tests read the file back through Mapped, which gives
// its place under the temporary root.
constexpr const char* LOG_PATH = "D:\\logs\\TambConsole.log";

// Splits text into lines that keep their "\n", so a missing line end shows up in a comparison. A
// last piece without "\n" is still returned, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Gives each test its own root with D:\logs already created, so LOG_PATH can be opened. The
// program's own folder is not created here; tests of the fallback path depend on that.
class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_root.Mapped("D:\\logs")); }
    std::string Mapped(const std::string& windowsPath) const { return m_root.Mapped(windowsPath); }
    std::string Read(const std::string& windowsPath) const { return TempVekRoot::ReadFile(Mapped(windowsPath)); }

    TempVekRoot m_root;
};

// Remembers every call with the thread it came on.
class RecordingSubscriber : public MessageLog::MessageLogSubscriber {
public:
    // The calls vector belongs to the test and may be shared by several subscribers, which records
    // the order between them. It has to outlive the subscriber.
    RecordingSubscriber(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls) {}
    void OnLogMessage(const char* category, const char* severity, const char* time, const char* source,
                      const char* object, const char* text) override
    {
        m_calls.push_back(m_name + ":" + category + "," + severity + "," + time + "," + source + "," + object + "," +
                          text);
        m_threads.push_back(Platform::GetCurrentThreadIdentifier());
    }
    const std::vector<uint32_t>& Threads() const { return m_threads; }

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
    std::vector<uint32_t> m_threads;
};

} // namespace

TEST_F(MessageLogTest, WritesFixedWidthLines)
{
    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
    // Time is right-aligned in 20 characters, source and object are left-aligned in 10 and 36,
    // with one space between columns. "TambConsole" is therefore cut to "TambConsol", and the
    // 18-character time gets two spaces of padding.
    EXPECT_TRUE(log.LogMsg(16, 4, "2007 3 15 10:00:00", "TambConsole", "CID-1", "Show loaded"));
    // Null texts count as empty: the columns stay, filled with spaces.
    EXPECT_TRUE(log.LogMsg(1, 1, nullptr, nullptr, nullptr, nullptr));
    // The time is cut after 20 characters, which keeps the space behind the seconds; with the
    // column gap that makes two spaces before "Src".
    EXPECT_TRUE(log.LogMsg(2, 2, "2007 12 31 23:59:59 and more", "Src", std::string(40, 'o').c_str(), "x"));

    const std::vector<std::string> expected = {
        "SYS INF   2007 3 15 10:00:00 TambConsol CID-1                                Show loaded\n",
        "DBG ERR                                                                      \n",
        "APP WRN 2007 12 31 23:59:59  Src        " + std::string(36, 'o') + " x\n",
    };
    EXPECT_EQ(Lines(Read(LOG_PATH)), expected);
}

// The crash handler's line: the same columns, without waiting for a lock
// another thread holds, and never handed to the subscribers.
TEST_F(MessageLogTest, CrashLineKeepsTheColumnsAndNeverWaits)
{
    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
    std::vector<std::string> calls;
    RecordingSubscriber subscriber("s", calls);
    log.Subscribe(&subscriber);
    EXPECT_TRUE(log.TryLogMsg(16, 1, "2007 3 15 10:00:00", "TambConsole", "CID-1", "Crash"));
    EXPECT_TRUE(log.TryLogMsg(1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(log.TryLogMsg(2, 2, "2007 12 31 23:59:59 and more", "Src", std::string(40, 'o').c_str(), "x"));
    EXPECT_TRUE(log.TryLogMsg(16, 1, "t", "s", "o", std::string(2000, 'y').c_str()));
    // Severity 1 shares no bit with mask 4, so the crash line obeys the masks as well.
    log.SetMasks(63, 4);
    EXPECT_FALSE(log.TryLogMsg(16, 1, "t", "s", "o", "masked"));
    log.SetMasks(63, 15);

    // Another thread holds the lock (a subscriber waits inside the dispatch).
    class BlockingSubscriber : public MessageLog::MessageLogSubscriber {
    public:
        void OnLogMessage(const char*, const char*, const char*, const char*, const char*, const char*) override
        {
            entered.set_value();
            release.get_future().wait();
        }
        // A promise can be set only once, so this subscriber can take exactly one message.
        std::promise<void> entered;
        std::promise<void> release;
    } blocking;
    log.Subscribe(&blocking);
    // Queued for both subscribers; the recording one was subscribed first and gets it before the
    // blocking one stops the dispatch.
    log.LogMsg(16, 4, "t", "s", "o", "queued");
    std::thread dispatcher([&] { log.DispatchMessages(); });
    // Returns once the dispatch is inside the subscriber, so the lock is certainly held when
    // TryLogMsg is called.
    blocking.entered.get_future().wait();
    EXPECT_FALSE(log.TryLogMsg(16, 1, "t", "s", "o", "while held"));
    // Must come before the join, as the dispatching thread waits for it.
    blocking.release.set_value();
    dispatcher.join();

    // A text past the line's limit is cut; the line still ends.
    const std::string prefix = "SYS ERR " + std::string(19, ' ') + "t s" + std::string(9, ' ') + " o" +
                               std::string(35, ' ') + " ";
    // The limit counts the "\n": a prefix of 77 characters, then LINE_LIMIT - 78 of the 2000
    // letters, then the line end.
    const std::string cut = prefix + std::string(MessageLog::LINE_LIMIT - 1 - prefix.size(), 'y') + "\n";
    const std::vector<std::string> expected = {
        "SYS ERR   2007 3 15 10:00:00 TambConsol CID-1                                Crash\n",
        "DBG ERR                                                                      \n",
        "APP WRN 2007 12 31 23:59:59  Src        " + std::string(36, 'o') + " x\n",
        cut,
        "SYS INF " + std::string(19, ' ') + "t s" + std::string(9, ' ') + " o" + std::string(35, ' ') + " queued\n",
    };
    EXPECT_EQ(Lines(Read(LOG_PATH)), expected);
    EXPECT_EQ(calls, std::vector<std::string>{"s:SYS,INF,t,s,o,queued"}) << "only the logged line";
    // blocking is destroyed before log, so the log must not keep a pointer to it.
    log.Unsubscribe(&blocking);
}

TEST_F(MessageLogTest, CategoryAndSeverityNamesAndMasks)
{
    struct Case {
        uint32_t category;
        uint32_t severity;
        const char* names; // null: not written
    };
    // A message passes when its category and its severity each share a bit with their mask. 48 is
    // 16 + 32: it passes but matches no single name, hence UKN. 64, 0 and severity 16 share no bit
    // and are dropped, while severity 8 passes without a name of its own.
    const Case cases[] = {
        {1, 4, "DBG INF"}, {2, 4, "APP INF"}, {4, 4, "SEC INF"}, {8, 4, "SEC INF"},  {16, 4, "SYS INF"},
        {32, 4, "UKN INF"}, {48, 2, "UKN WRN"}, {64, 4, nullptr}, {16, 1, "SYS ERR"}, {16, 8, "SYS UKN"},
        {16, 16, nullptr}, {0, 4, nullptr},
    };
    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(log.LogMsg(c.category, c.severity, "t", "s", "o", "m"), c.names != nullptr)
            << c.category << "/" << c.severity;
        // Takes everything after the 7 characters of names from the line just written, so the
        // final comparison tests the names and the number of lines, not the columns.
        if (c.names)
            expected.push_back(std::string(c.names) + Lines(Read(LOG_PATH)).back().substr(7));
    }
    EXPECT_EQ(Lines(Read(LOG_PATH)), expected);

    log.SetMasks(16, 1);
    EXPECT_FALSE(log.LogMsg(16, 4, "t", "s", "o", "m"));
    EXPECT_TRUE(log.LogMsg(16, 1, "t", "s", "o", "m"));
    // The same message passed the masks just before, so only the switch can refuse it now.
    log.SetEnabled(false);
    EXPECT_FALSE(log.LogMsg(16, 1, "t", "s", "o", "m"));
}

TEST_F(MessageLogTest, ClosedLogDropsMessages)
{
    MessageLog log;
    EXPECT_FALSE(log.IsOpen());
    // A refused message is not queued either, which is why the dispatch below has nothing to hand
    // over.
    EXPECT_FALSE(log.LogMsg(16, 4, "t", "s", "o", "m"));
    std::vector<std::string> calls;
    RecordingSubscriber subscriber("a", calls);
    log.Subscribe(&subscriber);
    log.DispatchMessages();
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessageLogTest, RotationShiftsNumberedFilesAndDropsTheOldest)
{
    // Fills all five numbered places with distinct contents, so each file can be followed through
    // the shift.
    for (int i = 1; i <= 5; ++i)
        m_root.WriteFile(Mapped("D:\\logs\\TambConsole" + std::to_string(i) + ".log"), "generation " + std::to_string(i));

    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, 300, 5, true));
    // Each line is 79 bytes: the fourth reaches 300 and rotates.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(log.LogMsg(16, 4, "t", "s", "o", "x"));
    // Three lines make 237 bytes, still below 300, so nothing has moved yet.
    EXPECT_EQ(Read("D:\\logs\\TambConsole1.log"), "generation 1");
    ASSERT_TRUE(log.LogMsg(16, 4, "t", "s", "o", "x"));

    // The size is checked after writing: the fourth line brings the file to 316 bytes and moves
    // along with the other three.
    EXPECT_EQ(Lines(Read("D:\\logs\\TambConsole1.log")).size(), 4u);
    EXPECT_EQ(Read("D:\\logs\\TambConsole2.log"), "generation 1");
    EXPECT_EQ(Read("D:\\logs\\TambConsole3.log"), "generation 2");
    EXPECT_EQ(Read("D:\\logs\\TambConsole4.log"), "generation 3");
    EXPECT_EQ(Read("D:\\logs\\TambConsole5.log"), "generation 4");
    // Five files are kept, so "generation 5" is dropped instead of becoming number 6.
    EXPECT_FALSE(std::filesystem::exists(Mapped("D:\\logs\\TambConsole6.log")));
    EXPECT_EQ(Read(LOG_PATH), "") << "the log restarts empty";

    ASSERT_TRUE(log.LogMsg(16, 4, "t", "s", "o", "after"));
    EXPECT_EQ(Lines(Read(LOG_PATH)).size(), 1u) << "and keeps logging";
}

TEST_F(MessageLogTest, FileAtItsMaximumWhenOpenedRotatesAtOnce)
{
    // Exactly the maximum: reaching it is enough to rotate, it need not be exceeded.
    const std::string full(300, 'f');
    m_root.WriteFile(Mapped(LOG_PATH), full);
    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, 300, 5, true));
    EXPECT_EQ(Read("D:\\logs\\TambConsole1.log"), full);
    EXPECT_EQ(Read(LOG_PATH), "");
    // Opening an open log reports success but changes nothing; the path stays the first one.
    EXPECT_TRUE(log.Open("D:\\other.log", 300, 5, true)) << "already open";
    EXPECT_EQ(log.Path(), LOG_PATH);
}

TEST_F(MessageLogTest, UnopenablePathFallsBackToLogTxtBesideTheProgram)
{
    const std::string fallBack = "C:\\Program Files\\QEL\\VEK\\log.txt";
    // The fallback file can be created only if its folder exists.
    std::filesystem::create_directories(Mapped("C:\\Program Files\\QEL\\VEK"));

    MessageLog strict;
    // The last argument permits the fallback; with false the failed path leaves the log closed
    // even though the fallback folder is there.
    EXPECT_FALSE(strict.Open("Q:\\nowhere\\TambConsole.log", 1000, 5, false));
    EXPECT_FALSE(strict.LogMsg(16, 4, "t", "s", "o", "m"));

    MessageLog log;
    ASSERT_TRUE(log.Open("Q:\\nowhere\\TambConsole.log", 1000, 5, true));
    EXPECT_EQ(log.Path(), fallBack);
    ASSERT_TRUE(log.LogMsg(16, 4, "t", "s", "o", "fell back"));
    EXPECT_NE(Read(fallBack).find("fell back\n"), std::string::npos);

    // "log.txt" itself does not fall back to itself.
    const std::string work = m_root.Path() + "/work";
    CommonTest::ScopedWorkingDirectory cwd(work);
    // A directory of that name makes the open fail. The fallback folder exists, so the false below
    // shows that the fallback was not tried, and the capitals show that the name is matched
    // regardless of case.
    std::filesystem::create_directories(work + "/LOG.TXT");
    MessageLog bare;
    EXPECT_FALSE(bare.Open("LOG.TXT", 1000, 5, true));
}

TEST_F(MessageLogTest, NeitherPathOpensLeavesTheLogClosed)
{
    MessageLog log; // the program's folder does not exist in this root
    EXPECT_FALSE(log.Open("Q:\\nowhere\\TambConsole.log", 1000, 5, true));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.LogMsg(16, 4, "t", "s", "o", "m"));
}

TEST(MessageLogNames, RotatedNamesSplitTheFileNameAtItsLastDot)
{
    // The index goes in front of the last dot of the file name, or at the end when there is none:
    // "console.old.log" with 2 becomes "console.old2.log".
    struct Case {
        const char* path;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"D:\\TambConsole.log", 1, "D:\\TambConsole1.log"},
        {"C:\\Program Files\\QEL\\VEK\\log.txt", 5, "C:\\Program Files\\QEL\\VEK\\log5.txt"},
        {"D:\\a.b\\console.old.log", 2, "D:\\a.b\\console.old2.log"},
        {"D:\\a.b\\console", 3, "D:\\a.b\\console3"}, // a dot of the folder is not an extension
        {"console", 4, "console4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageLog::RotatedName(c.path, c.index), c.expected);
}

TEST_F(MessageLogTest, DispatchHandsEachMessageToEverySubscriberOnTheDispatchingThread)
{
    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
    std::vector<std::string> calls;
    RecordingSubscriber a("a", calls);
    RecordingSubscriber b("b", calls);
    log.Subscribe(&a);
    log.Subscribe(&b);
    log.Subscribe(&a); // once only

    // Logging on another thread, joined at once, separates the logging thread from the dispatching
    // one, so the recorded ids tell which of them made the calls.
    std::thread([&] {
        log.LogMsg(16, 4, "t1", "src", "obj", "first");
        log.LogMsg(1, 1, "t2", "src", "obj", "second");
    }).join();
    EXPECT_TRUE(calls.empty()) << "nothing before the dispatch";

    log.DispatchMessages();
    // Message by message, and within each message in the order of subscription; a's second
    // Subscribe adds no further call.
    const std::vector<std::string> expected = {
        "a:SYS,INF,t1,src,obj,first", "b:SYS,INF,t1,src,obj,first",
        "a:DBG,ERR,t2,src,obj,second", "b:DBG,ERR,t2,src,obj,second",
    };
    EXPECT_EQ(calls, expected);
    for (uint32_t id : a.Threads())
        EXPECT_EQ(id, Platform::GetCurrentThreadIdentifier());

    calls.clear();
    log.DispatchMessages();
    EXPECT_TRUE(calls.empty()) << "the queue was emptied";

    log.Unsubscribe(&a);
    log.Unsubscribe(&a); // not subscribed any more: nothing
    log.LogMsg(16, 4, "t3", "src", "obj", "third");
    log.DispatchMessages();
    EXPECT_EQ(calls, std::vector<std::string>{"b:SYS,INF,t3,src,obj,third"});
}

TEST_F(MessageLogTest, SubscriberMayLogAndUnsubscribeWhileBeingCalled)
{
    class EchoSubscriber : public MessageLog::MessageLogSubscriber {
    public:
        explicit EchoSubscriber(MessageLog& log) : m_log(log) {}
        void OnLogMessage(const char*, const char*, const char*, const char*, const char*, const char* text) override
        {
            m_seen.push_back(text);
            // Only the first call logs, otherwise each echo would cause another one in the next
            // pass.
            if (m_seen.size() == 1) {
                m_log.LogMsg(16, 4, "t", "echo", "o", "echoed");
                // Leaving and rejoining in the middle of a pass must not deadlock, nor cost this
                // subscriber the messages still to come.
                m_log.Unsubscribe(this);
                m_log.Subscribe(this);
            }
        }
        std::vector<std::string> m_seen;

    private:
        MessageLog& m_log;
    };

    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
    EchoSubscriber echo(log);
    log.Subscribe(&echo);
    log.LogMsg(16, 4, "t", "s", "o", "one");
    log.LogMsg(16, 4, "t", "s", "o", "two");
    log.DispatchMessages();
    // "two" still arrives after the resubscription, while "echoed" was queued during this pass and
    // is held back for the next one.
    EXPECT_EQ(echo.m_seen, (std::vector<std::string>{"one", "two"}));
    log.DispatchMessages();
    EXPECT_EQ(echo.m_seen, (std::vector<std::string>{"one", "two", "echoed"})) << "logged during dispatch: next pass";
}

TEST_F(MessageLogTest, DestructorDispatchesWhatIsStillQueued)
{
    std::vector<std::string> calls;
    // Declared outside the block because the log's destructor calls it; a subscriber still
    // registered at that point must outlive the log.
    RecordingSubscriber a("a", calls);
    {
        MessageLog log;
        ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
        log.Subscribe(&a);
        log.LogMsg(16, 4, "t", "s", "o", "last words");
    }
    EXPECT_EQ(calls, std::vector<std::string>{"a:SYS,INF,t,s,o,last words"});
}

TEST_F(MessageLogTest, ConcurrentLoggersWriteWholeLines)
{
    MessageLog log;
    ASSERT_TRUE(log.Open(LOG_PATH, MessageLog::DEFAULT_MAX_BYTES, 5, true));
    std::vector<std::string> calls;
    RecordingSubscriber a("a", calls);
    log.Subscribe(&a);
    std::vector<std::thread> threads;
    // Four threads with 50 messages each give the 200 lines and 200 calls expected below. Together
    // they must stay under the size limit, as a rotation would take lines out of the file that is
    // read.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i)
                log.LogMsg(16, 4, "t", "thread", std::to_string(t).c_str(), "message");
        });
    for (std::thread& t : threads)
        t.join();
    // Runs after the joins and on this thread alone, so the subscriber's plain vectors need no
    // lock.
    log.DispatchMessages();

    const std::vector<std::string> lines = Lines(Read(LOG_PATH));
    ASSERT_EQ(lines.size(), 200u);
    // The columns take 77 characters and the line end one more, so each line must be 85 long with
    // "message"; lines mixed by two threads would break that length.
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), 78u + std::string("message").size()) << line;
    EXPECT_EQ(calls.size(), 200u);
}
