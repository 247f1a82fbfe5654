// Arbitrary bytes as an ini file (vek.ini and its kind, which a user may edit
// by hand) through the private-profile reader and writer. Every section and
// key the file names is looked up as text and as a number; then one key is
// written, read back, removed and its section dropped. A write keeps every
// other line of the file as it was, in order, and the written value is what
// the next read returns.

#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "fuzz/support/FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kTarget = "private_profile";
constexpr const char* kFile = "fuzz.ini";

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string ReadBack(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// True when after is before with one place changed: at most one line of
// before replaced or dropped there, and at most `added` lines put in.
bool KeepsOtherLines(const std::vector<std::string>& before, const std::vector<std::string>& after,
                     std::size_t added)
{
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.size() - prefix - suffix <= 1 && after.size() - prefix - suffix <= added;
}

// The names the file's own lines give: "[name]" headers and "key=" keys.
void CollectNames(const std::vector<std::string>& lines, std::vector<std::string>& sections,
                  std::vector<std::string>& keys)
{
    for (const std::string& line : lines) {
        if (sections.size() >= 8 && keys.size() >= 8)
            return;
        const std::size_t open = line.find('[');
        const std::size_t close = line.find(']');
        if (open != std::string::npos && close != std::string::npos && open < close && sections.size() < 8)
            sections.push_back(line.substr(open + 1, close - open - 1));
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && keys.size() < 8)
            keys.push_back(line.substr(0, eq));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot(kTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = Platform::ResolveProfilePath(kFile);
    if (!Platform::EnsureParentDirectory(path))
        FuzzSupport::Fail(kTarget, "cannot make the folder of the ini file");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            FuzzSupport::Fail(kTarget, "cannot write the ini file");
    }
    const std::vector<std::string> lines = SplitLines(text);

    std::vector<std::string> sections{"Fuzz"};
    std::vector<std::string> keys{"Key"};
    CollectNames(lines, sections, keys);
    for (const std::string& section : sections)
        for (const std::string& key : keys) {
            (void)Platform::GetPrivateProfileString(section, key, "none ", kFile);
            (void)Platform::GetPrivateProfileInt(section, key, -7, kFile);
        }
    FuzzSupport::FuzzCheck(ReadBack(path) == text, kTarget, "a read changed the file");

    // A key of a plain name: written, it reads back, and only its line changes
    // (or its section and itself are added).
    if (!Platform::WritePrivateProfileString("Fuzz", "Key", "written", kFile))
        FuzzSupport::Fail(kTarget, "the write failed");
    const std::vector<std::string> written = SplitLines(ReadBack(path));
    FuzzSupport::FuzzCheck(KeepsOtherLines(lines, written, 2), kTarget, "the write lost or moved other lines");
    FuzzSupport::FuzzCheck(Platform::GetPrivateProfileString("fuzz", " KEY ", "", kFile) == "written", kTarget,
                           "the written value does not read back");

    // A key named by the file itself, then the key removed, then its section.
    const std::string& section = sections.back();
    const std::string& key = keys.back();
    (void)Platform::WritePrivateProfileString(section.c_str(), key.c_str(), "1234", kFile);
    (void)Platform::GetPrivateProfileInt(section, key, 0, kFile);
    (void)Platform::WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, kFile);
    (void)Platform::WritePrivateProfileString(section.c_str(), nullptr, nullptr, kFile);
    (void)Platform::WritePrivateProfileString("Fuzz", nullptr, nullptr, kFile);
    return 0;
}
