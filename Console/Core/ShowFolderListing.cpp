/*
 * Checks names and paths that come from other consoles or the operator before they are used on the
 * file system, and lists a show folder. Each of the three path functions works in two stages: the
 * text is checked first, then the path is resolved with its links and LiesInside compares it with
 * the permitted root. The second stage is needed because a link with a harmless name can lead
 * elsewhere. Results go out only after both stages pass; refusal is cleared at the start, so it
 * never holds an older reason.
 */
#include "Console/Core/ShowFolderListing.h"

#include "Platform/DrivePath.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

namespace {

// The longest name a folder entry can have, and how much of a longer one a
// refusal repeats.
constexpr std::size_t MAX_NAME_PART = 255;
constexpr std::size_t REFUSAL_NAME_SHOWN = 40;

// Compares the tail of the name without regard to case. The extension alone counts as a match, so
// ".zod" passes.
bool HasExtension(const std::string& name, const char* extension)
{
    const std::size_t length = std::strlen(extension);
    return name.size() >= length && strcasecmp(name.c_str() + name.size() - length, extension) == 0;
}

bool HasShowExtension(const std::string& name) { return HasExtension(name, ".zod"); }

// Compares whole path elements, not characters, so "/shows2" does not lie inside "/shows". The
// root itself counts as inside. Both paths must already be resolved, since ".." and links are not
// followed here.
bool LiesInside(const std::filesystem::path& folder, const std::filesystem::path& root)
{
    auto r = root.begin();
    auto f = folder.begin();
    for (; r != root.end(); ++r, ++f) {
        if (r->empty()) {
            continue; // the trailing separator's empty element
        }
        if (f == folder.end() || *f != *r) {
            return false;
        }
    }
    return true;
}

struct ListedName {
    std::string name;
    bool folder;
};

} // namespace

bool IsPlainRemoteName(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    return std::strpbrk(name, "/\\:") == nullptr;
}

std::unique_ptr<RemoteDirRecord> ListShowFolder(const std::string& showFolder, const RemoteDirEntry* path,
                                                std::string& refusal)
{
    namespace fs = std::filesystem;
    refusal.clear();
    std::error_code error;
    // canonical fails for a path that does not exist, so a missing show folder returns null with
    // refusal still empty.
    const fs::path root = fs::canonical(showFolder, error);
    if (error) {
        return nullptr;
    }
    fs::path folder = root;
    for (const RemoteDirEntry* at = path; at != nullptr; at = at->Next()) {
        // Must come before the append: "/=" with an absolute name would replace the folder built
        // so far instead of extending it.
        if (!IsPlainRemoteName(at->Text())) {
            refusal = std::string("refused remote folder name \"") + (at->Text() != nullptr ? at->Text() : "") + "\"";
            return nullptr;
        }
        folder /= at->Text();
        if (!fs::is_directory(folder, error)) {
            return nullptr;
        }
    }
    // is_directory follows links, so the loop above accepts a link to a folder anywhere. Only the
    // resolved path shows where it really leads.
    const fs::path resolved = fs::canonical(folder, error);
    if (error) {
        return nullptr;
    }
    if (!LiesInside(resolved, root)) {
        refusal = "refused remote folder outside the show folder";
        return nullptr;
    }
    std::vector<ListedName> names;
    // An error on opening or reading the folder ends the loop, and the names gathered up to then
    // are still listed.
    for (fs::directory_iterator it(resolved, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Kept apart from the loop's error, so one entry whose type cannot be read does not end
        // the listing; it then counts as no folder.
        std::error_code statError;
        const bool isFolder = it->is_directory(statError);
        if (isFolder || HasShowExtension(name)) {
            names.push_back({name, isFolder});
        }
    }
    std::sort(names.begin(), names.end(), [](const ListedName& a, const ListedName& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        const int order = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ only in case fall back to byte order, which keeps the result the same
        // on each call: "A.zod" comes before "a.zod".
        return order != 0 ? order < 0 : a.name < b.name;
    });
    auto record = std::make_unique<RemoteDirRecord>();
    if (path != nullptr) {
        record->SetPath(path->CopyChain());
    }
    for (const ListedName& listed : names) {
        record->AddListing(listed.name.c_str(), listed.folder);
    }
    return record;
}

bool ArchiveFileOf(const std::string& archive, const char* name, std::string& windowsPath, std::string& refusal,
                   const char* extension)
{
    namespace fs = std::filesystem;
    refusal.clear();
    const std::string text = name != nullptr ? name : "";
    std::vector<std::string> parts;
    std::size_t from = 0;
    // Empty parts are kept on purpose so that the check below refuses them: "Sub/A.zod" gives
    // "Sub" and "A.zod", but "/A.zod" and "Sub/" each give an empty part. There is always at least
    // one part, so parts.back() below is valid.
    for (;;) {
        const std::size_t at = text.find_first_of("/\\", from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            break;
        }
        from = at + 1;
    }
    // The refusal names the first rule the name breaks.
    const std::string refused = "refused show file name \"" + text + "\": ";
    for (const std::string& part : parts) {
        if (!IsPlainRemoteName(part.c_str())) {
            refusal = refused + "a show is named inside the show archive (no drive, no absolute path, no \".\" or "
                                "\"..\", no empty part)";
            return false;
        }
    }
    for (const std::string& part : parts) {
        if (part.size() > MAX_NAME_PART) {
            refusal = "refused show file name \"" + text.substr(0, REFUSAL_NAME_SHOWN) +
                      "...\": the name is too long (at most " + std::to_string(MAX_NAME_PART) +
                      " characters between separators)";
            return false;
        }
    }
    if (!HasExtension(parts.back(), extension)) {
        refusal = refused + "the name must end in \"" + (extension != nullptr ? extension : "") + "\"";
        return false;
    }
    std::string joined = archive;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The archive brings its own trailing separator, so the first part is added without one:
        // "D:\ShowArchive\", "Sub" and "A.zod" give "D:\ShowArchive\Sub\A.zod".
        joined += (i == 0 ? "" : "\\") + parts[i];
    }
    std::error_code error;
    const fs::path root = fs::weakly_canonical(Platform::MapDrivePath(archive), error);
    // weakly_canonical accepts a path whose end does not exist yet, so a file still to be written
    // can be checked as well.
    const fs::path file = fs::weakly_canonical(Platform::MapDrivePath(joined), error);
    if (error) {
        refusal = refused + "it cannot be looked up (" + error.message() + ")";
        return false;
    }
    if (!LiesInside(file, root)) {
        refusal = refused + "it leads out of the show archive";
        return false;
    }
    // The caller gets the joined Windows form; the mapped and resolved path serves only for the
    // check.
    windowsPath = joined;
    return true;
}

bool DriveFileOf(const std::vector<std::string>& driveRoots, const std::string& path, std::string& resolved,
                 std::string& refusal, const char* extension)
{
    namespace fs = std::filesystem;
    refusal.clear();
    const std::string refused = "refused drive file \"" + path + "\": ";
    if (path.empty() || path.front() != '/') {
        refusal = refused + "a drive file has an absolute path";
        return false;
    }
    const fs::path given(path);
    // Checked on the path as given, because resolving it would remove these parts.
    for (const fs::path& part : given) {
        if (part == "." || part == "..") {
            refusal = refused + "no \".\" or \"..\" in its path";
            return false;
        }
    }
    const std::string name = given.filename().string();
    if (!IsPlainRemoteName(name.c_str()) || !HasExtension(name, extension != nullptr ? extension : "")) {
        refusal = refused + "the name must be plain and end in \"" + (extension != nullptr ? extension : "") + "\"";
        return false;
    }
    std::error_code error;
    const fs::path file = fs::weakly_canonical(given, error);
    if (!error) {
        for (const std::string& root : driveRoots) {
            std::error_code rootError;
            const fs::path mount = fs::canonical(root, rootError);
            // Skips a drive whose mount point cannot be resolved, the machine's root, which would
            // contain every file, and a path that is the mount point itself. The next drive may
            // still match.
            if (rootError || mount == mount.root_path() || file == mount || !LiesInside(file, mount)) {
                continue;
            }
            // Unlike ArchiveFileOf, this hands back the resolved path, the same one that was
            // compared with the mount point.
            resolved = file.string();
            return true;
        }
    }
    // Also reached when the path could not be resolved, so that error gets the same reason.
    refusal = refused + "it does not lie on a listed drive";
    return false;
}
