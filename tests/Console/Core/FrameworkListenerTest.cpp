// The context wrapper as the framework's listener and owner: log lines, a
// lost service, and the multi-console services destroyed at teardown.

#include "ContextWrapperFixture.h"

#include <filesystem>

namespace {

// Drives a real context wrapper through the listener it registers with the fixture's fake
// framework. A test sets the fake multi-console fields, builds the wrapper with Make, usually
// calls Initialize, and then either reports through framework->Listener() or destroys the wrapper.
// Results are read back from the fakes' fields, the shared journal and the message log under the
// temporary root. The log is read after wrapper.reset(), so lines written during teardown count
// too.
class FrameworkListenerTest : public ContextWrapperTest {
protected:
    // The message log's drive.
    void SetUp() override { std::filesystem::create_directories(root.Path() + "/d"); }
    std::string Log() const { return TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log")); }

    // Sets just the CID and the component handle, the two values these tests use to tell one
    // service from another; the other fields keep their defaults.
    static ServiceDefC Definition(const unsigned char (&cid)[16], int component)
    {
        ServiceDefC definition;
        definition.m_CID = CID(cid);
        definition.m_ComponentHandle = component;
        return definition;
    }
};

TEST_F(FrameworkListenerTest, TheFrameworkOrdersItsLocksAfterTheContextLock)
{
    auto wrapper = Make();
    EXPECT_EQ(framework->contextLock, wrapper->GetLock());
}

TEST_F(FrameworkListenerTest, LogLinesWithoutACidTakeTheFrameworksOwn)
{
    auto wrapper = Make();
    framework->Listener()->LogRecord(3, 2, "BrenixFramework", "", "own line");
    framework->Listener()->LogRecord(3, 2, "BrenixFramework", "00000000-0000-0000-0000-0000000000AB", "peer line");
    wrapper.reset();
    const std::string log = Log();
    const std::size_t own = log.find("own line");
    const std::size_t peer = log.find("peer line");
    ASSERT_NE(own, std::string::npos) << log;
    ASSERT_NE(peer, std::string::npos) << log;
    // Goes back to the start of the line holding the message. On the file's first line rfind finds
    // nothing and returns npos, and npos + 1 wraps to 0, which is again the line's start.
    const std::size_t ownStart = log.rfind('\n', own) + 1;
    const std::size_t peerStart = log.rfind('\n', peer) + 1;
    // Looks in the part of the line before the message, so a CID on the neighbouring line cannot
    // satisfy the check.
    EXPECT_NE(log.substr(ownStart, own - ownStart).find(FakeFrameworkC::CID_TEXT), std::string::npos);
    EXPECT_NE(log.substr(peerStart, peer - peerStart).find("00000000-0000-0000-0000-0000000000AB"),
              std::string::npos);
}

TEST_F(FrameworkListenerTest, ALostMasterServiceSwitchesAnAutoSwitchingBackup)
{
    multiConsole.backup = true;
    multiConsole.autoSwitch = true;
    multiConsole.connectedToMaster = true;
    multiConsole.masterHandle = 7;
    auto wrapper = Make(true);
    wrapper->Initialize();
    // Online, standing by: the master's definition is reported disconnected.
    framework->Listener()->OnServiceDisconnected(Definition(multiConsole.masterId, 7));
    // Exactly one activation, with the value true: a second call or a false would make the vectors
    // differ.
    EXPECT_EQ(multiConsole.backupActivations, std::vector<bool>{true});
}

TEST_F(FrameworkListenerTest, ALostClientServiceEndsItsConnection)
{
    multiConsole.master = true;
    multiConsole.inControl = true;
    // Both connections hold the same values, and the reports below use one CID for both, so the
    // handle alone decides which connection ends.
    multiConsole.connections[9] = {1, 4};
    multiConsole.connections[10] = {1, 4};
    auto wrapper = Make(true);
    wrapper->Initialize();
    const unsigned char client[16] = {0xC0, 1};
    framework->Listener()->OnServiceDisconnected(Definition(client, 9));
    EXPECT_EQ(multiConsole.connections.count(9), 0u);
    EXPECT_EQ(multiConsole.connections.count(10), 1u);
    // The other notifications change nothing.
    framework->Listener()->OnServiceOnline(Definition(client, 10));
    framework->Listener()->OnServiceOffline(Definition(client, 10));
    framework->Listener()->OnServiceConnected(Definition(client, 10));
    EXPECT_EQ(multiConsole.connections.count(10), 1u);
    wrapper.reset();
    EXPECT_NE(Log().find("I just disconnected from my CLIENT"), std::string::npos);
}

TEST_F(FrameworkListenerTest, TeardownDestroysTheMultiConsoleServicesThenShutsTheFrameworkDown)
{
    auto wrapper = Make(true);
    wrapper->Initialize();
    for (const char* name : {"Console <1 : show>", "Desk <2 : show>"}) {
        auto* definition = new ServiceDefC;
        definition->setName(name);
        framework->multiConsoleServices.push_back(definition);
    }
    wrapper.reset();
    // The definitions are copied under the list lock and destroyed without
    // it: destroying waits for the framework's calls running in the object.
    // The console has left the listener's place by then: no call of the
    // framework reaches it while its object goes.
    const std::vector<std::string> expected = {"lock 0 ContextWrapperC dtor", "unlock", "destroy Console <1 : show>",
                                               "destroy Desk <2 : show>", "framework Shutdown"};
    std::vector<std::string> seen;
    // The journal is not cleared after Initialize, so a list lock taken earlier would show up here
    // as well. rfind(text, 0) == 0 means "starts with"; "unlock" does not start with "lock" and
    // needs its own comparison.
    for (const std::string& entry : journal.Entries()) {
        if (entry.rfind("lock", 0) == 0 || entry.rfind("destroy", 0) == 0 || entry == "unlock" ||
            entry == "framework Shutdown") {
            seen.push_back(entry);
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(FrameworkListenerTest, AConsoleWithoutAMultiConsoleObjectDestroysNoService)
{
    auto wrapper = Make(false);
    wrapper->Initialize();
    wrapper.reset();
    // Taking the list lock is the first step of the teardown in the test above, so a journal
    // without a lock entry shows that the sequence never began.
    for (const std::string& entry : journal.Entries()) {
        EXPECT_NE(entry.rfind("lock", 0), 0u) << entry;
    }
}

} // namespace
