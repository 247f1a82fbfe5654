#pragma once
// The machine's name as the shell's general tab sees it: one name, read
// from the kernel and set through hostnamed ("hostnamectl set-hostname",
// which sets the static and the running name in one call). A name must be
// one RFC 1123 label of at most 15 characters (letters, digits and hyphens,
// no hyphen first or last); any other is refused before a command runs, as
// the original platform refused it.
//
// Implementations: HostnamedIdentityC and RecordingHostIdentityC. The
// caller's thread; no lock.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

inline constexpr std::size_t HOST_NAME_MAX_LENGTH = 15;
// The result of a refused name (the original platform's "invalid name").
inline constexpr int HOST_NAME_INVALID = 123;

// True for one label of 1..15 letters, digits or hyphens, no hyphen first
// or last.
bool IsValidHostName(std::string_view name);

class IHostIdentityC {
public:
    virtual ~IHostIdentityC() = default;
    // 0 and the name, or errno.
    virtual int GetName(std::string& name) = 0;
    // 0, HOST_NAME_INVALID, or an error number of the command.
    virtual int SetName(const std::string& name) = 0;
};

// A command run to its end with its output kept (RunCaptured's shape).
using CapturedRunT = std::function<int(const std::vector<std::string>& argv, std::string& output)>;

class HostnamedIdentityC final : public IHostIdentityC {
public:
    // run empty: RunCaptured.
    explicit HostnamedIdentityC(CapturedRunT run = {});
    int GetName(std::string& name) override;
    int SetName(const std::string& name) override;

private:
    CapturedRunT m_run;
};

} // namespace Platform
