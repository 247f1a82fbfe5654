#pragma once
// Checks that need an outside program (a decoder or a peer, e.g. tshark,
// OLA's olad). In CI (CI=true) a missing program fails the test: there the
// proof must run, and tools/install-deps installs the programs. Elsewhere the
// test skips and says what is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace PeerTools {

// True when every named command is on the PATH.
inline bool Present(std::initializer_list<const char*> commands)
{
    std::string script = "true";
    for (const char* command : commands)
        script += std::string(" && command -v '") + command + "' >/dev/null 2>&1";
    return std::system(script.c_str()) == 0;
}

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace PeerTools

// In a test body (or a fixture's SetUp): fails under CI=true, else skips,
// when one of the commands is missing.
#define VEK_REQUIRE_PEER_TOOLS(what, ...)                                                           \
    do {                                                                                            \
        if (!PeerTools::Present({__VA_ARGS__})) {                                                   \
            if (PeerTools::InCi())                                                                  \
                FAIL() << what << " not installed: in CI it must be (tools/install-deps installs it)"; \
            GTEST_SKIP() << what << " not installed";                                               \
        }                                                                                           \
    } while (0)
