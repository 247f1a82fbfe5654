#include "Platform/Usb/UsbBusWatchC.h"

#include <dirent.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// What a folder that cannot be read reads as: no entry name holds a slash.
constexpr const char* NO_FOLDER = "/";

// The folder's entries, names and inode numbers (a device plugged in again
// under the same name gets a new node), sorted.
std::string FolderEntries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return NO_FOLDER;
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(dir))
        entries.push_back(std::string(entry->d_name) + ':' + std::to_string(entry->d_ino));
    ::closedir(dir);
    std::sort(entries.begin(), entries.end());
    std::string joined;
    for (const std::string& entry : entries)
        joined += entry + '\n';
    return joined;
}

} // namespace

UsbBusWatchC::UsbBusWatchC(std::string folder) : m_folder(std::move(folder)) {}

bool UsbBusWatchC::UnchangedSinceEmptyListing()
{
    m_current = FolderEntries(m_folder);
    return m_haveEmpty && m_current == m_empty;
}

void UsbBusWatchC::NoteEmptyListing()
{
    m_empty = m_current;
    m_haveEmpty = true;
}

void UsbBusWatchC::Forget()
{
    m_empty.clear();
    m_haveEmpty = false;
}

} // namespace Platform
