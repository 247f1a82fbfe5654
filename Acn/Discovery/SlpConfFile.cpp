/*
 * Updates the scope and interface properties of the SLP configuration file while keeping its other
 * lines. The whole file is read into memory and rewritten there as text, and only then are files
 * written: the new text, the backup, and last the rename that makes the change visible. A failure
 * before the rename therefore leaves the current file in use.
 */
#include "Acn/Discovery/SlpConfFile.h"

#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

const char* const SCOPES_PROPERTY = "net.slp.useScopes";
const char* const INTERFACES_PROPERTY = "net.slp.interfaces";

} // namespace

std::string RewriteSlpConfText(std::string_view old, bool writeScopes, const std::string& scopes,
                               bool writeInterfaces, const std::string& interfaces)
{
    const std::string scopesLine = std::string(SCOPES_PROPERTY) + " = " + scopes + "\n";
    const std::string interfacesLine = std::string(INTERFACES_PROPERTY) + " = " + interfaces + "\n";
    std::string out;
    bool scopesWritten = false;
    bool interfacesWritten = false;
    size_t start = 0;
    while (start < old.size()) {
        size_t end = old.find('\n', start);
        if (end == std::string_view::npos)
            end = old.size();
        std::string_view line = old.substr(start, end - start);
        // Steps over the newline. After a last line without one, start becomes old.size() + 1 and
        // the loop ends.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const bool comment = !line.empty() && (line[0] == ';' || line[0] == '#');
        const bool property = !comment && line.find('=') != std::string_view::npos;
        // The name may stand anywhere in the line, and scopes are tested first: a line naming both
        // properties becomes the scopes line when writeScopes is set.
        if (property && writeScopes && line.find(SCOPES_PROPERTY) != std::string_view::npos) {
            out += scopesLine;
            scopesWritten = true;
        } else if (property && writeInterfaces && line.find(INTERFACES_PROPERTY) != std::string_view::npos) {
            out += interfacesLine;
            interfacesWritten = true;
        } else {
            out.append(line);
            out.push_back('\n');
        }
    }
    // Each line above was written with its "\n", so an appended property starts on a line of its
    // own even when the old text lacked a final newline.
    if (writeScopes && !scopesWritten)
        out += scopesLine;
    if (writeInterfaces && !interfacesWritten)
        out += interfacesLine;
    return out;
}

bool WriteSlpConfFile(bool writeScopes, const std::string& scopes, bool writeInterfaces, const std::string& interfaces)
{
    const std::string windowsPath = Platform::JoinWindowsPath(Platform::WindowsDirectory(), "slp.conf");
    const std::string path = Platform::MapDrivePath(windowsPath);
    // A rename needs write permission on the folder, not on the file it replaces, so without this
    // test a read-only "slp.conf" would be replaced.
    if (::access(path.c_str(), W_OK) != 0)
        return false;
    std::ifstream reader(path, std::ios::binary);
    if (!reader)
        return false;
    std::ostringstream oldText;
    oldText << reader.rdbuf();
    if (reader.bad())
        return false;
    reader.close();

    // Kept in the same folder, and so on the same file system, which rename needs to swap the file
    // in one step.
    const std::string temporary = path + ".tmp";
    if (!Platform::WriteNewFile(temporary, RewriteSlpConfText(oldText.str(), writeScopes, scopes, writeInterfaces, interfaces)))
        return false;
    if (!Platform::WriteNewFile(path + ".old", oldText.str()))
        return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return false;
    Platform::SyncParentFolder(windowsPath);
    return true;
}
