/*
 * Redirects VEK_ROOT for the whole process to a new temporary folder while the object lives and
 * then puts the earlier value back, so nested objects must end in reverse order of construction.
 */
#include "Support/TempVekRoot.h"

#include "Platform/DrivePath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempVekRoot::TempVekRoot()
{
    if (const char* old = std::getenv("VEK_ROOT")) {
        // Copied, because the setenv below may invalidate the pointer that getenv returned.
        m_previous = old;
        m_hadPrevious = true;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "vekroot.XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
    ::setenv("VEK_ROOT", m_path.c_str(), 1);
}

TempVekRoot::~TempVekRoot()
{
    // With an error code, remove_all reports a failure instead of throwing, which would end the
    // process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    if (m_hadPrevious)
        ::setenv("VEK_ROOT", m_previous.c_str(), 1);
    else
        ::unsetenv("VEK_ROOT");
}

std::string TempVekRoot::Mapped(const std::string& windowsPath) const
{
    return Platform::MapDrivePath(windowsPath);
}

std::string TempVekRoot::ReadFile(const std::string& mappedPath)
{
    std::ifstream in(mappedPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempVekRoot::WriteFile(const std::string& mappedPath, const std::string& contents)
{
    Platform::EnsureParentDirectory(mappedPath);
    std::ofstream out(mappedPath, std::ios::binary | std::ios::trunc);
    out << contents;
}
