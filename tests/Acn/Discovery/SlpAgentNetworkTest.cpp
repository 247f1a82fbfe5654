// The SLP agent between two network namespaces: a service registered on one
// side is found, and its attributes read, from the other; callbacks arrive
// on the caller's thread with one last call; a withdrawn registration is no
// longer found; the port's privilege is checked when a handle opens.

#include "Support/Network/SlpLinkedNamespaces.h"
#include "Platform/Slp/Slp.h"
#include "Platform/Slp/SlpMessage.h"
#include "Platform/UdpSocketC.h"
#include "Platform/Slp/SlpProperties.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the SLP calls between two linked network namespaces, a and b. Handles come from Open(),
// which enters a namespace just long enough to call SLPOpen, and the test then registers on one
// handle and searches on the other. What the calls deliver comes back through their cookie: the
// callbacks write into a Results, a counter or an SLPError on the test's stack, which the test
// reads as soon as the call returns. Two tests leave this pattern: one forks a child that gives up
// root, the other answers searches from a thread of its own.
const char* const URL = "service:acn.esta:///3F2504E0-4F89-11D3-9A0C-0305E82C3301";
const char* const ATTRIBUTES = "(cid=3F2504E0-4F89-11D3-9A0C-0305E82C3301),(acn-fctn=Console),(acn-uacn=Desk)";

// Gathers what one or more searches deliver. It must be constructed on the thread that makes the
// call, because caller is taken at construction and Note() compares against it. Counts add up over
// calls, so a fresh object is needed wherever an exact number is checked.
struct Results {
    std::vector<std::string> texts;
    int lastCalls = 0;
    int otherThread = 0;
    std::thread::id caller = std::this_thread::get_id();

    void Note(const char* text, SLPError error)
    {
        if (std::this_thread::get_id() != caller)
            ++otherThread;
        // The last call carries no result, so it is counted apart from the texts. Any other error
        // is dropped without a trace and shows up in a test only as a missing text.
        if (error == SLP_LAST_CALL)
            ++lastCalls;
        else if (error == SLP_OK && text != nullptr)
            texts.push_back(text);
    }
};

SLPBoolean OnUrl(SLPHandle, const char* url, unsigned short, SLPError error, void* cookie)
{
    static_cast<Results*>(cookie)->Note(url, error);
    // SLP_TRUE asks for further calls; SLP_FALSE would end the search before its last call.
    return SLP_TRUE;
}

SLPBoolean OnAttributes(SLPHandle, const char* attributes, SLPError error, void* cookie)
{
    static_cast<Results*>(cookie)->Note(attributes, error);
    return SLP_TRUE;
}

// Overwrites the caller's variable, so a test that starts it at a value other than SLP_OK can tell
// a report that came from one that did not.
void OnReport(SLPHandle, SLPError error, void* cookie)
{
    *static_cast<SLPError*>(cookie) = error;
}

class SlpAgentNetwork : public SlpLinkedNamespaces {
protected:
    // Set in the constructor, which gtest runs before SetUp().
    SlpAgentNetwork() { multicastTimeouts = "200,300,400"; }

    SLPHandle Open(NetNamespaceC& space)
    {
        // Needed only while the handle opens: Linux ties a socket to the namespace it was created
        // in, so the tests can register and search on the handle from outside.
        NetNamespaceC::EnterC inside(space);
        SLPHandle handle = nullptr;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. Callers check
        // the handle for null themselves.
        EXPECT_EQ(SLPOpen(nullptr, SLP_FALSE, &handle), SLP_OK) << SLPLastError();
        return handle;
    }

    TempVekRoot root;
};

} // namespace

TEST_F(SlpAgentNetwork, RegistrationOnOneSideIsFoundFromTheOther)
{
    SLPHandle announcer = Open(a);
    SLPHandle searcher = Open(b);
    ASSERT_NE(announcer, nullptr);
    ASSERT_NE(searcher, nullptr);
    // Not SLP_OK, so the check after SLPReg passes only if OnReport really ran.
    SLPError reported = -99;
    ASSERT_EQ(SLPReg(announcer, URL, 120, nullptr, ATTRIBUTES, SLP_TRUE, OnReport, &reported), SLP_OK);
    EXPECT_EQ(reported, SLP_OK);

    Results urls;
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", "ACN-DEFAULT", nullptr, OnUrl, &urls), SLP_OK);
    EXPECT_EQ(urls.texts, std::vector<std::string>{URL});
    EXPECT_EQ(urls.lastCalls, 1);
    EXPECT_EQ(urls.otherThread, 0);

    Results attributes;
    ASSERT_EQ(SLPFindAttrs(searcher, URL, "ACN-DEFAULT", nullptr, OnAttributes, &attributes), SLP_OK);
    EXPECT_EQ(attributes.texts, std::vector<std::string>{ATTRIBUTES});
    EXPECT_EQ(attributes.lastCalls, 1);

    Results tagged;
    // The wildcard tag matches acn-uacn but neither cid nor acn-fctn, so one of the three
    // attributes comes back.
    ASSERT_EQ(SLPFindAttrs(searcher, URL, nullptr, "*uacn", OnAttributes, &tagged), SLP_OK);
    EXPECT_EQ(tagged.texts, std::vector<std::string>{"(acn-uacn=Desk)"});

    // A search in another scope or with a filter that fails finds nothing.
    Results none;
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", "OTHER", nullptr, OnUrl, &none), SLP_OK);
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", nullptr, "(acn-fctn=Dimmer)", OnUrl, &none), SLP_OK);
    EXPECT_TRUE(none.texts.empty());
    // Both searches wrote into the same Results: one last call each, even though nothing was
    // found.
    EXPECT_EQ(none.lastCalls, 2);

    // The 120 seconds of the registration are not over, so only the withdrawal can make the next
    // search come back empty.
    ASSERT_EQ(SLPDereg(announcer, URL, OnReport, &reported), SLP_OK);
    Results gone;
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", nullptr, nullptr, OnUrl, &gone), SLP_OK);
    EXPECT_TRUE(gone.texts.empty());
    EXPECT_EQ(gone.lastCalls, 1);

    SLPClose(announcer);
    SLPClose(searcher);
}

TEST_F(SlpAgentNetwork, CallbackThatSaysStopGetsNoFurtherCalls)
{
    SLPHandle announcer = Open(a);
    SLPHandle searcher = Open(b);
    ASSERT_NE(searcher, nullptr);
    SLPError reported = 0;
    // Two services, so that a search which ignored the callback's answer would make three calls:
    // two URLs and the last call.
    for (const char* url : {"service:acn.esta:///1", "service:acn.esta:///2"})
        ASSERT_EQ(SLPReg(announcer, url, 120, nullptr, "", SLP_TRUE, OnReport, &reported), SLP_OK);
    int calls = 0;
    // Without captures the lambda converts to the plain function pointer SLPFindSrvs takes; the
    // counter therefore travels through the cookie.
    auto once = [](SLPHandle, const char*, unsigned short, SLPError, void* cookie) {
        ++*static_cast<int*>(cookie);
        return SLP_FALSE;
    };
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", nullptr, nullptr, once, &calls), SLP_OK);
    // Not even the last call follows SLP_FALSE.
    EXPECT_EQ(calls, 1);
    SLPClose(announcer);
    SLPClose(searcher);
}

TEST_F(SlpAgentNetwork, InterfaceListMustNameInterfacesOfThisMachine)
{
    SLPHandle handle = Open(a);
    ASSERT_NE(handle, nullptr);
    {
        NetNamespaceC::EnterC inside(a);
        EXPECT_EQ(SLPAssociateIFList(handle, ""), SLP_PARAMETER_BAD);
        EXPECT_EQ(SLPAssociateIFList(handle, "10.9.9.9"), SLP_PARAMETER_BAD);
        EXPECT_NE(std::string(SLPLastError()).find("10.9.9.9"), std::string::npos);
        EXPECT_EQ(SLPAssociateIFList(handle, "169.254.77.1"), SLP_OK);
    }
    EXPECT_EQ(SLPAssociateIP(handle, "not an address"), SLP_PARAMETER_BAD);
    SLPHandle second = nullptr;
    // Language and asynchronous mode are both given here, so the test does not tell which of them
    // is refused.
    EXPECT_EQ(SLPOpen("en", SLP_TRUE, &second), SLP_NOT_IMPLEMENTED);
    SLPClose(handle);
}

TEST_F(SlpAgentNetwork, WithoutThePrivilegeForPort427OpeningFailsAndSaysWhy)
{
    // A child process that gives up root inside namespace a, where ports
    // below 1024 stay privileged.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // A failed gtest check in the child would not reach the parent, so the outcome travels as the
    // exit code: 0 as expected, 1 a wrong result, 3 root could not be given up. _exit skips
    // destructors and exit handlers, which would otherwise clean up what the parent still uses.
    if (child == 0) {
        NetNamespaceC::EnterC inside(a);
        // Static, because the log handler is a lambda without captures and can reach no local
        // variable.
        static std::string logged;
        SLPSetLogHandler([](void*, const char* line) { logged += line; }, nullptr);
        // Group before user: once the user is no longer root, the process may not change its
        // group. Both come after entering the namespace, which itself needs privilege.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(3);
        SLPHandle handle = nullptr;
        const SLPError result = SLPOpen(nullptr, SLP_FALSE, &handle);
        // Log and last error must be equal, so a second logged line would fail the test too.
        const bool explained = logged.find("CAP_NET_BIND_SERVICE") != std::string::npos &&
                               std::string(SLPLastError()) == logged;
        _exit(result == SLP_NETWORK_INIT_FAILED && handle == nullptr && explained ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended by itself and not through a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SlpAgentNetwork, RepliesWithAnotherXidOrThatDoNotParseAreDropped)
{
    // A hand-made responder in b: to every request it sends garbage, a
    // reply with the wrong XID, then the right one.
    Platform::UdpSocketC responder;
    {
        NetNamespaceC::EnterC inside(b);
        // Inside b, since interface indexes belong to a namespace. The responder takes port 427
        // there itself, so this test opens no SLP handle in b.
        ASSERT_TRUE(responder.Open("veth0", static_cast<int>(if_nametoindex("veth0")), ADDRESS_B, 427, 1));
        ASSERT_TRUE(responder.JoinGroup(Platform::SLP_MULTICAST_GROUP));
    }
    std::atomic<bool> stop{false};
    std::thread answering([&] {
        std::vector<uint8_t> buffer(1500);
        while (!stop.load()) {
            // The 50 ms limit lets the loop notice stop when no request arrives.
            pollfd ready{responder.Handle(), POLLIN, 0};
            if (::poll(&ready, 1, 50) != 1)
                continue;
            size_t length = 0;
            uint32_t from = 0;
            uint16_t port = 0;
            Platform::SlpMessage request;
            if (responder.ReceiveFrom(buffer.data(), buffer.size(), false, length, from, port) !=
                    Platform::UdpSocketC::ReceiveResult::DATAGRAM ||
                Platform::ParseSlpMessage(buffer.data(), length, request) != Platform::SlpParseResult::OK)
                continue;
            const uint8_t garbage[] = {2, 2, 0, 0, 99, 0, 0};
            responder.SendTo(from, port, garbage, sizeof garbage);
            Platform::SlpMessage reply;
            reply.function = Platform::SlpFunction::SRV_RPLY;
            // The wrong reply goes first, so a client that took the first one to parse would
            // return WRONG. The cast keeps the XID in 16 bits: 65535 + 1 becomes 0, which still
            // differs.
            for (const auto& [xid, url] : {std::pair{static_cast<uint16_t>(request.xid + 1), "service:acn.esta:///WRONG"},
                                           std::pair{request.xid, "service:acn.esta:///RIGHT"}}) {
                reply.xid = xid;
                reply.urls = {{60, url}};
                std::vector<uint8_t> bytes;
                Platform::PackSlpMessage(reply, bytes);
                responder.SendTo(from, port, bytes.data(), bytes.size());
            }
        }
    });
    SLPHandle searcher = Open(a);
    Results urls;
    // No ASSERT here: it would return with the thread still joinable, and destroying such a
    // std::thread ends the process.
    if (searcher != nullptr) {
        EXPECT_EQ(SLPFindSrvs(searcher, "service:acn.esta", nullptr, nullptr, OnUrl, &urls), SLP_OK);
    }
    stop.store(true);
    // The thread uses responder and stop by reference, so it has to end before they go out of
    // scope.
    answering.join();
    SLPClose(searcher);
    EXPECT_EQ(urls.texts, std::vector<std::string>{"service:acn.esta:///RIGHT"});
}

TEST_F(SlpAgentNetwork, RegistrationsTakeTheScopesOfSlpConf)
{
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\slp.conf"), "net.slp.useScopes = STAGE, FOH\n");
    Platform::SlpProperties::Reload();
    // Repeats the fixture's short timeouts after Reload() has read the properties anew.
    SLPSetProperty("net.slp.multicastTimeouts", "200,300,400");
    EXPECT_STREQ(SLPGetProperty("net.slp.useScopes"), "STAGE, FOH");
    SLPHandle announcer = Open(a);
    SLPHandle searcher = Open(b);
    ASSERT_NE(searcher, nullptr);
    SLPError reported = 0;
    // SLPReg takes no scope argument, so the scopes can only come from the property.
    ASSERT_EQ(SLPReg(announcer, URL, 120, nullptr, ATTRIBUTES, SLP_TRUE, OnReport, &reported), SLP_OK);
    Results inFoh, inDefault;
    // "foh" finds the entry " FOH": case and the blank after the comma do not count.
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", "foh", nullptr, OnUrl, &inFoh), SLP_OK);
    ASSERT_EQ(SLPFindSrvs(searcher, "service:acn.esta", "ACN-DEFAULT", nullptr, OnUrl, &inDefault), SLP_OK);
    EXPECT_EQ(inFoh.texts, std::vector<std::string>{URL});
    EXPECT_TRUE(inDefault.texts.empty());
    SLPClose(announcer);
    SLPClose(searcher);
}
