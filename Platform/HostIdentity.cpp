/*
 * Reads the host name with gethostname and changes it by running hostnamectl through a replaceable
 * function. SetName checks the name with IsValidHostName before building the command, and turns
 * the command's result into a positive error number.
 */
#include "Platform/HostIdentity.h"

#include "Platform/CapturedCommand.h"

#include <array>
#include <cerrno>
#include <unistd.h>

namespace Platform {

namespace {

constexpr std::size_t HOST_BUFFER = 256;

bool IsLabelCharacter(char c)
{
    // Explicit ASCII ranges keep the result independent of the locale, unlike isalnum.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

bool IsValidHostName(std::string_view name)
{
    if (name.empty() || name.size() > HOST_NAME_MAX_LENGTH || name.front() == '-' || name.back() == '-')
        return false;
    for (const char c : name) {
        if (!IsLabelCharacter(c))
            return false;
    }
    return true;
}

HostnamedIdentityC::HostnamedIdentityC(CapturedRunT run) : m_run(std::move(run))
{
    // Calling an empty std::function would throw, so the default is filled in once here.
    if (!m_run)
        m_run = RunCaptured;
}

int HostnamedIdentityC::GetName(std::string& name)
{
    std::array<char, HOST_BUFFER> buffer{};
    // The last byte is held back and stays zero, so even a truncated name is terminated.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0)
        return errno;
    name = buffer.data();
    return 0;
}

int HostnamedIdentityC::SetName(const std::string& name)
{
    if (!IsValidHostName(name))
        return HOST_NAME_INVALID;
    std::string output;
    const int status = m_run({"hostnamectl", "set-hostname", name}, output);
    // A negative status is a negated error number, so -2 becomes 2; a command that ran and exited
    // with, say, 1 is reported as EPERM.
    if (status < 0)
        return -status;
    return status == 0 ? 0 : EPERM;
}

} // namespace Platform
