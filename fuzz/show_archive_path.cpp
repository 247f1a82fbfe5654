// Takes arbitrary bytes as a file path that another console named, against
// the default show-archive folder: whether it lies in the archive, its
// relative path, the time-stamp test and the separator rule. A path found
// inside the archive must have a relative path that stays inside it.

#include "Console/Core/ShowArchiveDirC.h"
#include "support/FuzzEnvironment.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* reason) { FuzzSupport::FuzzCheck(condition, "show_archive_path", reason); }

ShowArchiveDirC& Archive()
{
    static ShowArchiveDirC archive;
    return archive;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("show_archive_path");
    Archive().InitArchivePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString path = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));

    QString relative;
    if (Archive().IsInShowArchive(path, &relative)) {
        Check(!relative.isEmpty(), "a file in the archive without a relative path");
        Check(relative != ".." && !relative.startsWith("../"), "a file in the archive relative to a folder above it");
        Check(!relative.startsWith(QLatin1Char('/')), "an absolute relative path");
    }
    (void)ShowArchiveDirC::HasTimeStamp(path);

    std::string withSeparator = bytes;
    ShowArchiveDirC::AppendSeparator(withSeparator, false);
    Check(withSeparator.empty() == bytes.empty(), "the separator rule changed emptiness");
    Check(withSeparator.empty() || withSeparator.back() == '\\' || withSeparator.back() == '/',
          "no trailing separator");
    return 0;
}
