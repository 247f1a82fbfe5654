/*
 * Looks up and edits keys in ini files, in the manner of the Windows calls of the same names. A
 * read or write resolves the path, takes the process-wide mutex, then the file's lock, and parses
 * the file anew with ReadLines; nothing is cached between calls. FindSection, SectionEnd and
 * KeyValue lead to the wanted line. An edit changes the vector of lines and hands it to
 * WriteLines, which writes the whole text back, so comments and untouched keys survive.
 */
#include "Platform/PrivateProfile.h"

#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"
#include "Platform/RegularFile.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Holds the advisory lock of one ini file (a sibling ".lock" file) for the
// lifetime of the object; the process-wide mutex is held by the caller.
class FileLockC {
public:
    FileLockC(const std::string& path, bool exclusive)
    {
        EnsureParentDirectory(path);
        // The lock sits on a sibling file, so it can be taken before the ini file exists and does
        // not depend on that file being replaced. O_CLOEXEC keeps a program started meanwhile from
        // inheriting the descriptor and with it the lock.
        m_fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd >= 0)
            while (::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
            }
    }
    ~FileLockC()
    {
        // Closing the descriptor releases the flock; the ".lock" file itself stays on disk.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLockC(const FileLockC&) = delete;
    FileLockC& operator=(const FileLockC&) = delete;

private:
    int m_fd = -1;
};

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

struct ProfileFile {
    std::vector<std::string> lines; // without line ends
    bool crlf = true;               // line end style to write back
    bool exists = false;
};

ProfileFile ReadLines(const std::string& path)
{
    ProfileFile file;
    std::string text;
    if (!ReadRegularFile(path, text))
        return file;
    file.exists = true;
    bool sawLf = false;
    bool sawCrlf = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        else
            sawLf = true;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            sawCrlf = true;
        }
        file.lines.push_back(std::move(line));
        start = end + 1;
    }
    // One CRLF is enough to make the whole file CRLF when it is written back. Plain LF is kept
    // only if no line had a CR; a text without any line end gets CRLF, the same as a missing file.
    file.crlf = sawCrlf || !sawLf;
    return file;
}

// The section name of a "[name]" line, or false when the line is no header.
bool SectionName(std::string_view line, std::string_view& name)
{
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return false;
    // Text after the bracket is ignored and blanks inside are trimmed: "[ Main ] x" gives "Main".
    name = Trim(t.substr(1, close - 1));
    return true;
}

// Splits a "key=value" line; false for comments and lines without '='.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    // The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Index of the first header line of the section, or -1.
long FindSection(const ProfileFile& file, std::string_view section)
{
    for (size_t i = 0; i < file.lines.size(); ++i) {
        std::string_view name;
        if (SectionName(file.lines[i], name) && EqualNoCase(name, Trim(section)))
            return static_cast<long>(i);
    }
    return -1;
}

// One past the last line of the section starting at header index h.
size_t SectionEnd(const ProfileFile& file, size_t h)
{
    size_t i = h + 1;
    std::string_view name;
    while (i < file.lines.size() && !SectionName(file.lines[i], name))
        ++i;
    return i;
}

// Only the first section of that name is searched, and the first matching key in it wins; later
// duplicates of either are not seen.
bool LookUp(const ProfileFile& file, std::string_view section, std::string_view key, std::string& value)
{
    long h = FindSection(file, section);
    if (h < 0)
        return false;
    size_t end = SectionEnd(file, static_cast<size_t>(h));
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        std::string_view k, v;
        if (KeyValue(file.lines[i], k, v) && EqualNoCase(k, Trim(key))) {
            // Strips one pair of matching quotes, which lets a value keep its outer blanks: "' a
            // '" yields " a ". A lone quote has size 1 and stays.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value.assign(v);
            return true;
        }
    }
    return false;
}

bool WriteLines(const std::string& path, const ProfileFile& file)
{
    if (!EnsureParentDirectory(path))
        return false;
    const char* eol = file.crlf ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : file.lines) {
        text += line;
        text += eol;
    }
    return ReplaceFileText(path, text);
}

} // namespace

std::string ResolveProfilePath(std::string_view fileName)
{
    // A bare name such as "app.ini" belongs to the Windows directory; a name with either kind of
    // slash is mapped as given.
    if (fileName.find('\\') == std::string_view::npos && fileName.find('/') == std::string_view::npos)
        return MapDrivePath(JoinWindowsPath(WindowsDirectory(), fileName));
    return MapDrivePath(fileName);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName)
{
    const std::string path = ResolveProfilePath(fileName);
    std::lock_guard<std::mutex> guard(ProfileMutex());
    FileLockC lock(path, false);
    std::string value;
    if (LookUp(ReadLines(path), section, key, value))
        return value;
    // Only the default's trailing blanks are cut; leading ones stay.
    std::string_view d = defaultValue;
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t'))
        d.remove_suffix(1);
    return std::string(d);
}

// The default is returned only when the key is missing. A value that is there but does not start
// with a number gives 0, and parsing stops at the first other character: "12abc" gives 12, "0x10"
// gives 0.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         std::string_view fileName)
{
    const std::string path = ResolveProfilePath(fileName);
    std::string value;
    {
        std::lock_guard<std::mutex> guard(ProfileMutex());
        FileLockC lock(path, false);
        if (!LookUp(ReadLines(path), section, key, value))
            return defaultValue;
    }
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long result = 0;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        result = result * 10 + (value[i++] - '0');
        // Clamping after each digit keeps the next multiplication by ten well inside long long,
        // however many digits follow.
        if (result > 0xFFFFFFFFLL)
            result = 0xFFFFFFFFLL;
    }
    // Goes through unsigned so that the 32-bit pattern is kept: "-5" becomes 0xFFFFFFFB and
    // returns -5, "4294967295" returns -1.
    return static_cast<int>(static_cast<unsigned int>(negative ? -result : result));
}

// A null key removes the whole section, a null value removes the key. Removing what is not there
// counts as success and leaves the ini file unwritten.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               std::string_view fileName)
{
    if (!section)
        return false;
    const std::string path = ResolveProfilePath(fileName);
    std::lock_guard<std::mutex> guard(ProfileMutex());
    // Exclusive from before the read until after the write; otherwise a change another process
    // made in between would be overwritten with the old lines.
    FileLockC lock(path, true);
    ProfileFile file = ReadLines(path);
    long h = FindSection(file, section);

    if (!key) {
        if (h >= 0) {
            size_t end = SectionEnd(file, static_cast<size_t>(h));
            file.lines.erase(file.lines.begin() + h, file.lines.begin() + static_cast<long>(end));
            return WriteLines(path, file);
        }
        return true;
    }

    const std::string newLine = std::string(Trim(key)) + "=" + (value ? value : "");
    if (h < 0) {
        if (!value)
            return true;
        file.lines.push_back("[" + std::string(Trim(section)) + "]");
        file.lines.push_back(newLine);
        return WriteLines(path, file);
    }
    size_t end = SectionEnd(file, static_cast<size_t>(h));
    for (size_t i = static_cast<size_t>(h) + 1; i < end; ++i) {
        std::string_view k, v;
        if (KeyValue(file.lines[i], k, v) && EqualNoCase(k, Trim(key))) {
            if (value)
                file.lines[i] = newLine;
            else
                file.lines.erase(file.lines.begin() + static_cast<long>(i));
            return WriteLines(path, file);
        }
    }
    if (!value)
        return true;
    // After the section's last non-blank line, so blank separators stay between sections.
    size_t insert = end;
    // With "[A]", "x=1", "", "[B]" h is 0 and end is 3; the blank at index 2 moves insert to 2, so
    // the new key lands right after "x=1". The lower bound h + 1 keeps it below the header when
    // the section is empty.
    while (insert > static_cast<size_t>(h) + 1 && Trim(file.lines[insert - 1]).empty())
        --insert;
    file.lines.insert(file.lines.begin() + static_cast<long>(insert), newLine);
    return WriteLines(path, file);
}

} // namespace Platform
