/*
 * Creates network namespaces by moving the calling thread into a new one, keeping a descriptor to
 * it and moving the thread back. That descriptor keeps the namespace alive and lets EnterC return
 * to it later. Run and Output enter it around a shell command, whose process inherits the thread's
 * namespace. Link and Bridge are lists of ip commands passed to Run in order, ending at the first
 * failure.
 */
#include "NetNamespaceC.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int OpenThreadNamespace()
{
    // Goes through thread-self because a namespace belongs to a thread; /proc/self would show the
    // main thread's.
    return ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
}

bool CommandSucceeded(int status)
{
    // A status of -1 means no shell could be started, and a shell killed by a signal has no exit
    // code; both count as failure.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

NetNamespaceC::NetNamespaceC() : m_fd(-1)
{
    // Must be opened before unshare, since afterwards the thread has no other handle on the
    // namespace it came from.
    const int previous = OpenThreadNamespace();
    if (previous < 0) {
        m_why = std::string("cannot open the thread's network namespace: ") + std::strerror(errno);
        return;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        m_why = std::string("cannot create a network namespace (needs root): ") + std::strerror(errno);
        ::close(previous);
        return;
    }
    // Opened while the thread is still inside. The result is checked only after the return, so
    // that a failure here cannot strand the thread.
    m_fd = OpenThreadNamespace();
    if (::setns(previous, CLONE_NEWNET) != 0) {
        // The thread is stuck in the new namespace; nothing sensible is left.
        std::fprintf(stderr, "cannot return to the previous network namespace: %s\n", std::strerror(errno));
        std::abort();
    }
    ::close(previous);
    if (m_fd < 0) {
        m_why = "cannot open the new network namespace";
        return;
    }
    // Loopback starts down in a new namespace. This also proves that ip can be run; if not, the
    // descriptor is closed and IsValid turns false.
    if (!Run("ip link set lo up")) {
        m_why = "cannot run ip (iproute2) in the namespace";
        ::close(m_fd);
        m_fd = -1;
    }
}

NetNamespaceC::~NetNamespaceC()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string NetNamespaceC::Path() const
{
    // Names the descriptor through this process's id, so another program can open it, but only
    // while this object lives.
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(m_fd);
}

bool NetNamespaceC::Run(const std::string& command)
{
    EnterC inside(*this);
    if (!inside.Entered())
        return false;
    // The redirection applies to the last command of a compound line: in "x; y" only y is
    // silenced.
    return CommandSucceeded(std::system((command + " >/dev/null 2>&1").c_str()));
}

// An empty result can mean that entering failed, that the command could not start or that it
// printed nothing; the exit status is not reported.
std::string NetNamespaceC::Output(const std::string& command)
{
    std::string output;
    EnterC inside(*this);
    if (!inside.Entered())
        return output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, n);
    ::pclose(pipe);
    return output;
}

// On failure the thread stays where it was, so callers have to check Entered before relying on the
// namespace.
NetNamespaceC::EnterC::EnterC(const NetNamespaceC& space) : m_previous(OpenThreadNamespace()), m_entered(false)
{
    if (m_previous >= 0 && space.m_fd >= 0)
        m_entered = ::setns(space.m_fd, CLONE_NEWNET) == 0;
}

NetNamespaceC::EnterC::~EnterC()
{
    // setns moves only the calling thread, so the object must be destroyed on the thread that made
    // it. Aborting keeps later tests from running in the wrong namespace.
    if (m_entered && ::setns(m_previous, CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "cannot leave a test network namespace: %s\n", std::strerror(errno));
        std::abort();
    }
    if (m_previous >= 0)
        ::close(m_previous);
}

bool NetNamespaceC::Link(NetNamespaceC& a, const std::string& addressA, NetNamespaceC& b,
                         const std::string& addressB)
{
    // The order counts: the first step creates both ends, the far one directly in b, and a route
    // can be added only once its link is up.
    const std::string steps[][2] = {
        {"a", "ip link add veth0 type veth peer name veth0 netns " + b.Path()},
        {"a", "ip addr add " + addressA + " dev veth0"},
        {"b", "ip addr add " + addressB + " dev veth0"},
        {"a", "ip link set veth0 up"},
        {"b", "ip link set veth0 up"},
        {"a", "ip route add 224.0.0.0/4 dev veth0"},
        {"b", "ip route add 224.0.0.0/4 dev veth0"},
    };
    for (const auto& step : steps) {
        NetNamespaceC& space = step[0] == "a" ? a : b;
        if (!space.Run(step[1])) {
            // The reason goes to a even when the step ran in b. Steps already done are not undone.
            a.m_why = "failed: " + step[1];
            return false;
        }
    }
    return true;
}

bool NetNamespaceC::Bridge(NetNamespaceC& hub, const std::vector<BridgeMemberS>& members)
{
    struct StepS {
        NetNamespaceC* space;
        std::string command;
    };
    std::vector<StepS> steps = {
        {&hub, "ip link add br0 type bridge mcast_snooping 0"},
        {&hub, "ip link set br0 up"},
    };
    for (size_t i = 0; i < members.size(); ++i) {
        // The number keeps the hub's ends apart: member 2 is on port "veth2". Each member can call
        // its own end "veth0" because interface names are separate per namespace.
        const std::string port = "veth" + std::to_string(i);
        NetNamespaceC* member = members[i].space;
        steps.push_back({&hub, "ip link add " + port + " type veth peer name veth0 netns " + member->Path()});
        steps.push_back({&hub, "ip link set " + port + " master br0"});
        steps.push_back({&hub, "ip link set " + port + " up"});
        steps.push_back({member, "ip addr add " + members[i].address + " dev veth0"});
        steps.push_back({member, "ip link set veth0 up"});
        steps.push_back({member, "ip route add 224.0.0.0/4 dev veth0"});
    }
    for (const StepS& step : steps) {
        if (step.space == nullptr || !step.space->Run(step.command)) {
            hub.m_why = "failed: " + step.command;
            return false;
        }
    }
    return true;
}

bool NetNamespaceC::Bridge(NetNamespaceC& hub, NetNamespaceC* first, std::size_t count, const std::string& prefix)
{
    std::vector<BridgeMemberS> members;
    // first must point to an array of at least count namespaces; a count of 0 makes just the
    // bridge.
    for (std::size_t i = 0; i < count; ++i)
        members.push_back({first + i, prefix + std::to_string(i + 1) + "/16"});
    return Bridge(hub, members);
}

std::string NetNamespaceC::SkipReason()
{
    // A static local runs its initializer once, even with several threads calling; the trial
    // namespace is gone again when the lambda returns.
    static const std::string reason = [] {
        NetNamespaceC probe;
        return probe.IsValid() ? std::string() : probe.Why();
    }();
    return reason;
}
