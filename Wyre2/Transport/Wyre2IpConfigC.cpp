/*
 * Finds the line's settings file, reads it and answers queries from it. The queries go through
 * EnsureLoaded, which runs ReadIpConfig until one pass succeeds; that pass sorts each line by its
 * first character and hands it to ParseConfigLine, which stores the value in the members the
 * queries return. Values are overwritten in file order, so the last line of a kind that parses
 * wins.
 */
#include "Wyre2/Transport/Wyre2IpConfigC.h"

#include "Platform/DrivePath.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Wyre2 {

namespace {

struct KeywordS {
    const char* word;
    IpConfigKind kind;
};
// ReadIpConfig matches on the first letter alone, so a further keyword needs a first letter of its
// own or it would not be reached.
constexpr KeywordS KEYWORDS[] = {
    {"gateway", IpConfigKind::GATEWAY},
    {"subnetmask", IpConfigKind::SUBNET_MASK},
    {"networkcard", IpConfigKind::ADAPTER},
};

// directory + separator + file name, or empty when the path gets too long.
std::string JoinBounded(const std::string& directory, const char* separator)
{
    if (directory.empty() || directory.size() >= Wyre2IpConfigC::PATH_LIMIT)
        return std::string();
    std::string full = directory;
    // A directory that already ends in the separator, such as the root "/", gets no second one.
    if (full.back() != separator[0])
        full += separator;
    full += Wyre2IpConfigC::FILE_NAME;
    return full.size() >= Wyre2IpConfigC::PATH_LIMIT ? std::string() : full;
}

} // namespace

std::FILE* Wyre2IpConfigC::FindConfigFile()
{
    char directory[PATH_LIMIT + 1] = {};
    if (::getcwd(directory, sizeof directory) != nullptr) {
        const std::string path = JoinBounded(directory, "/");
        if (!path.empty())
            if (std::FILE* file = std::fopen(path.c_str(), "r"))
                return file;
    }
    const char* named = std::getenv(PATH_VARIABLE);
    if (named != nullptr && named[0] != '\0')
        if (std::FILE* file = std::fopen(Platform::MapDrivePath(named).c_str(), "r"))
            return file;
    const std::string system = JoinBounded(SYSTEM_DIRECTORY, "\\");
    if (system.empty())
        return nullptr;
    return std::fopen(Platform::MapDrivePath(system).c_str(), "r");
}

bool Wyre2IpConfigC::ParseConfigLine(const char* line, IpConfigKind kind)
{
    char text[LINE_LIMIT + 1] = {};
    // At most 78 characters go into 79 zeroed bytes, so the text stays terminated however long the
    // line is.
    std::strncpy(text, line, LINE_LIMIT);
    if (char* feed = std::strchr(text, '\n'))
        *feed = '\0';
    const char* equals = std::strchr(text, '=');
    if (equals == nullptr)
        return false;
    const char* value = equals + 1;
    if (kind == IpConfigKind::ADAPTER) {
        char word[LINE_LIMIT + 1] = {};
        // The conversion skips leading blanks and stops at the next one, so a carriage return at
        // the line's end does not count in the length test below.
        if (std::sscanf(value, "%78s", word) != 1)
            return false;
        if (std::strlen(word) == MAC_TEXT_LENGTH) {
            m_adapterMac = word;
        } else {
            m_adapterNumber = static_cast<int32_t>(std::strtol(word, nullptr, 10));
            // GetAdapterConfig prefers a MAC text, so one from an earlier line must go for this
            // number to count.
            m_adapterMac.clear();
        }
        return true;
    }
    unsigned parts[4] = {};
    if (std::sscanf(value, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
        return false;
    const uint32_t address = ((parts[0] % 256) << 24) | ((parts[1] % 256) << 16) | ((parts[2] % 256) << 8) |
                             (parts[3] % 256);
    (kind == IpConfigKind::GATEWAY ? m_gateway : m_subnetMask) = address;
    return true;
}

int Wyre2IpConfigC::ReadIpConfig(const char* path)
{
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : FindConfigFile();
    if (file == nullptr)
        return 1;
    bool allParsed = true;
    char line[LINE_LIMIT + 1];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        for (const KeywordS& keyword : KEYWORDS) {
            if (line[0] == keyword.word[0]) {
                // The call stands before allParsed so that lines after a bad one are still read;
                // the other order would skip them.
                allParsed = ParseConfigLine(line, keyword.kind) && allParsed;
                break;
            }
        }
    }
    std::fclose(file);
    if (!allParsed)
        return 1;
    m_loaded = true;
    return 0;
}

bool Wyre2IpConfigC::EnsureLoaded() { return m_loaded || ReadIpConfig() == 0; }

int Wyre2IpConfigC::GetIpConfig(IpConfigKind kind, uint32_t& address)
{
    if (!EnsureLoaded())
        return 1;
    address = kind == IpConfigKind::GATEWAY ? m_gateway : m_subnetMask;
    return 0;
}

int Wyre2IpConfigC::GetAdapterConfig(int32_t& number, std::string& macText)
{
    if (!EnsureLoaded())
        return 1;
    if (!m_adapterMac.empty()) {
        macText = m_adapterMac;
        return -1;
    }
    number = m_adapterNumber;
    return 0;
}

} // namespace Wyre2
