/*
 * Turns the archive setting into one normal form and answers questions about paths and names
 * against it. InitArchivePath reads the setting, completes it through AppendSeparator, stores it
 * in m_ArchivePath and writes it back. IsInShowArchive later splits that stored path and the asked
 * one with SplitPath and compares them part by part, so it needs InitArchivePath to have run. The
 * comparison works on text alone and does not look at the disk.
 */
#include "Console/Core/ShowArchiveDirC.h"

#include "Platform/PrivateProfile.h"

#include <QDir>
#include <QStringList>

namespace {

constexpr const char* ARCHIVE_SECTION = "Shell";
constexpr const char* ARCHIVE_KEY = "ShowArchivePath";
constexpr const char* ARCHIVE_DEFAULT = "D:\\ShowArchive\\";
// The 20 characters of the stamp with its leading space, plus 4 for the extension.
constexpr int TIME_STAMP_TAIL = 24;

bool IsPosixPath(const QString& path) { return path.startsWith('/'); }

// A path's root ("D:" in upper case, "/" or empty for a relative path) and
// its folders and file, with "." dropped and ".." applied.
struct SplitPathC {
    QString root;
    QStringList parts;
};

SplitPathC SplitPath(const QString& path)
{
    SplitPathC split;
    QStringList parts = QString(path).replace('\\', '/').split('/', Qt::SkipEmptyParts);
    if (IsPosixPath(path)) {
        split.root = "/";
    } else if (!parts.isEmpty() && parts.first().size() == 2 && parts.first()[1] == ':') {
        split.root = parts.takeFirst().toUpper();
    }
    for (const QString& part : parts) {
        if (part == "..") {
            // A ".." with no folder left to drop is ignored, so the path cannot climb above its
            // root: "/a/../../b" gives the one part "b".
            if (!split.parts.isEmpty()) {
                split.parts.removeLast();
            }
        } else if (part != ".") {
            split.parts.append(part);
        }
    }
    return split;
}

} // namespace

ShowArchiveDirC::ShowArchiveDirC()
    : ChangeSetC(false, false)
{
}

void ShowArchiveDirC::AppendSeparator(std::string& path, bool useCurrentIfEmpty)
{
    if (path.empty()) {
        if (!useCurrentIfEmpty) {
            return;
        }
        path = QDir::currentPath().toStdString();
    }
    if (path.back() == '\\' || path.back() == '/') {
        return;
    }
    // The first character decides the form: "/shows" gets "/", while "D:\Shows" gets "\".
    path += path.front() == '/' ? '/' : '\\';
}

void ShowArchiveDirC::InitArchivePath()
{
    std::string path = Platform::GetPrivateProfileString(ARCHIVE_SECTION, ARCHIVE_KEY, ARCHIVE_DEFAULT, "vek.ini");
    // Room for the separator AppendSeparator may add.
    if (path.size() > static_cast<std::size_t>(PATH_SIZE - 2)) {
        path.resize(static_cast<std::size_t>(PATH_SIZE - 2));
    }
    AppendSeparator(path, true);
    m_ArchivePath = QString::fromStdString(path);
    if (!IsPosixPath(m_ArchivePath)) {
        m_ArchivePath.replace('/', '\\');
    }
    Platform::WritePrivateProfileString(ARCHIVE_SECTION, ARCHIVE_KEY, m_ArchivePath.toStdString().c_str(), "vek.ini");
}

bool ShowArchiveDirC::IsInShowArchive(const QString& path, QString* relative) const
{
    const SplitPathC archive = SplitPath(m_ArchivePath);
    const SplitPathC file = SplitPath(path);
    // Only a POSIX archive compares folder names with regard to case; drive paths follow the
    // Windows rule, so "d:\showarchive\A.zod" lies in "D:\ShowArchive\".
    const Qt::CaseSensitivity sensitivity = archive.root == "/" ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool sameRoot = archive.root == file.root;
    qsizetype common = 0;
    // The "common + 1" keeps the file's last part out of the comparison, since it names the file
    // and not a folder. With the archive "D:\ShowArchive\", the path "D:\ShowArchive" therefore
    // matches nothing and is not inside.
    while (sameRoot && common < archive.parts.size() && common + 1 < file.parts.size() &&
           archive.parts[common].compare(file.parts[common], sensitivity) == 0) {
        ++common;
    }
    if (relative != nullptr) {
        if (!sameRoot) {
            *relative = path;
        } else {
            QStringList steps;
            // One ".." for each archive folder the file does not share: from "D:\ShowArchive\",
            // the file "D:\Other\A.zod" becomes "../Other/A.zod".
            for (qsizetype up = common; up < archive.parts.size(); ++up) {
                steps.append("..");
            }
            steps.append(file.parts.mid(common));
            *relative = steps.join('/');
        }
    }
    return sameRoot && common == archive.parts.size();
}

bool ShowArchiveDirC::HasTimeStamp(const QString& name)
{
    // A name of exactly 24 characters fails too, so at least one character must stand before the
    // stamp.
    if (name.size() <= TIME_STAMP_TAIL) {
        return false;
    }
    const QString tail = name.right(TIME_STAMP_TAIL);
    // Positions 20 to 23, the extension, are left unchecked. Digits are tested only as digits, so
    // a month of 99 passes.
    for (int at = 0; at < 20; ++at) {
        const QChar c = tail[at];
        bool ok = false;
        switch (at) {
        case 0:
        case 11:
            ok = c == ' ';
            break;
        case 5:
        case 8:
        case 14:
        case 17:
            ok = c == '-';
            break;
        default:
            ok = c.isDigit();
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}
