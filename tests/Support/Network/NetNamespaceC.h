#pragma once
// A private network namespace for tests that need real sockets. The
// namespace has no name in the file system: it lives as long as this object
// (and any socket made in it), so it disappears with the test process even
// when the test fails or crashes. Needs root (or CAP_SYS_ADMIN); IsValid
// tells whether it could be made, Why why not.
//
// Sockets, interface lists and commands belong to the namespace of the
// thread that makes them: enter it with EnterC around such calls.

#include <cstddef>
#include <string>
#include <vector>

class NetNamespaceC {
public:
    NetNamespaceC();
    ~NetNamespaceC();
    NetNamespaceC(const NetNamespaceC&) = delete;
    NetNamespaceC& operator=(const NetNamespaceC&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    const std::string& Why() const { return m_why; }
    // A path that names the namespace to other programs ("ip ... netns PATH").
    std::string Path() const;

    // Runs a shell command inside the namespace; true when it exits with 0.
    bool Run(const std::string& command);
    // Runs a command inside and returns what it printed on standard output.
    std::string Output(const std::string& command);

    // Puts the calling thread into the namespace until destroyed.
    class EnterC {
    public:
        explicit EnterC(const NetNamespaceC& space);
        ~EnterC();
        EnterC(const EnterC&) = delete;
        EnterC& operator=(const EnterC&) = delete;
        bool Entered() const { return m_entered; }

    private:
        int m_previous;
        bool m_entered;
    };

    // Links a and b by a veth pair named "veth0" in both, with the given
    // addresses ("169.254.77.1/16"), both up, loopback up, and multicast
    // routed over the link. False (with the failing step in a.Why()) on error.
    static bool Link(NetNamespaceC& a, const std::string& addressA, NetNamespaceC& b, const std::string& addressB);

    // One namespace on a bridge: its address ("169.254.78.1/16").
    struct BridgeMemberS {
        NetNamespaceC* space;
        std::string address;
    };
    // Joins every member to a bridge "br0" made in hub (no address of its
    // own, multicast snooping off, so every group reaches every member): each
    // member gets a veth pair, "veth0" on its side with its address and
    // multicast routed over it, "vethN" (N its index) on the bridge. Loopback
    // and all links up. False (with the failing step in hub.Why()) on error.
    static bool Bridge(NetNamespaceC& hub, const std::vector<BridgeMemberS>& members);
    // The same for count namespaces from first, numbered from 1 in a /16:
    // "<prefix>1/16", "<prefix>2/16", ... (prefix "169.254.79.").
    static bool Bridge(NetNamespaceC& hub, NetNamespaceC* first, std::size_t count, const std::string& prefix);

    // "cannot create a network namespace: ..." when tests must be skipped,
    // or empty when the machine allows it (the answer is computed once).
    static std::string SkipReason();

private:
    int m_fd;
    std::string m_why;
};
