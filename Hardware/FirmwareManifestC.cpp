/*
 * Decides whether a firmware file may be used for a module type. Approve checks the name, then
 * looks for a manifest line with that name and type, then compares the file's SHA-256 digest with
 * the listed one. The first check that fails writes its reason and ends the call.
 */
#include "Hardware/FirmwareManifestC.h"

#include "Platform/DrivePath.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// SHA-256 gives 32 bytes, written as two hex digits each.
constexpr std::size_t DIGEST_HEX_LENGTH = 64;

bool ReadAll(const std::string& path, std::string* bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Changes ASCII letters only, whatever the locale. Digest writes lower-case hex, so a manifest
// digest in capitals has to be lowered before the two are compared.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

std::string FirmwareManifestC::Folder()
{
    return Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), FOLDER_NAME));
}

std::string FirmwareManifestC::PathOf(std::string_view fileName) { return Folder() + "/" + std::string(fileName); }

// PathOf appends the name to the folder unchanged, so it must not lead elsewhere: slash, backslash
// and colon are not in the allowed set, and the ban on a leading dot rules out "..".
bool FirmwareManifestC::IsPlainName(std::string_view fileName)
{
    if (fileName.empty() || fileName.size() > MAX_NAME_LENGTH || fileName.front() == '.')
        return false;
    for (char c : fileName) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

std::string FirmwareManifestC::Digest(std::string_view bytes)
{
    const QByteArray hash = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                     QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

bool FirmwareManifestC::Approve(std::string_view fileName, int moduleType, ApprovalC* approval, std::string* reason)
{
    if (!IsPlainName(fileName)) {
        *reason = "'" + std::string(fileName) + "' is not a plain file name of the firmware folder";
        return false;
    }
    std::string manifest;
    if (!ReadAll(Folder() + "/" + MANIFEST_NAME, &manifest)) {
        *reason = std::string("the firmware folder has no manifest '") + MANIFEST_NAME + "'";
        return false;
    }
    std::istringstream lines(manifest);
    std::string line;
    std::string listed;
    bool nameListed = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string type;
        std::string digest;
        // Fields are parted by white space: name, module type, digest. Blank lines and those
        // starting with '#' are skipped, and the name has to match in case too.
        if (!(fields >> name) || name.front() == '#' || name != fileName)
            continue;
        nameListed = true;
        // The type is compared as text, so "07" does not match type 7. A line with another type or
        // a digest of the wrong length does not end the search, so one file can have a line for
        // each module type; the first that fits is taken.
        if (fields >> type >> digest && type == std::to_string(moduleType) && digest.size() == DIGEST_HEX_LENGTH) {
            listed = Lower(digest);
            break;
        }
    }
    // nameListed only shapes the reason: it tells a file listed for other types from one that is
    // not listed at all.
    if (listed.empty()) {
        *reason = "'" + std::string(fileName) + "' is not listed in the manifest" +
                  (nameListed ? " for module type " + std::to_string(moduleType) : std::string());
        return false;
    }
    std::string bytes;
    if (!ReadAll(PathOf(fileName), &bytes)) {
        *reason = "'" + std::string(fileName) + "' cannot be read";
        return false;
    }
    if (Digest(bytes) != listed) {
        *reason = "'" + std::string(fileName) + "' does not have the digest the manifest lists";
        return false;
    }
    // Written only after the last check, so a refusal leaves the caller's approval as it was.
    approval->path = PathOf(fileName);
    approval->digest = listed;
    return true;
}
