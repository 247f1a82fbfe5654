#pragma once
// Puts the benchmark process into a network namespace of its own (once):
// loopback up and a veth pair veth0/veth1 with 169.254.90.1/16 on veth0,
// multicast routed over veth0. Nothing sent there leaves the process's
// namespace. Needs root; false otherwise.

#include <sched.h>

#include <cstdlib>

inline bool EnterPrivateNetwork()
{
    static const bool entered = [] {
        if (unshare(CLONE_NEWNET) != 0)
            return false;
        return std::system("{ ip link set lo up && ip link add veth0 type veth peer name veth1 && "
                           "ip addr add 169.254.90.1/16 dev veth0 && ip link set veth0 up && "
                           "ip link set veth1 up && ip route add 224.0.0.0/4 dev veth0; } >/dev/null 2>&1") == 0;
    }();
    return entered;
}
