#pragma once
// The show-archive folder: where shows are saved to and loaded from
// (vek.ini [Shell] ShowArchivePath, default "D:\ShowArchive\") and the path
// last chosen in the browser display. It tells whether a file lies in the
// archive folder and recognises time-stamped show file names. A change set:
// its observers re-read the folder when a change (number 0) is reported
// after a save or a printed report.
//
// Paths keep the console's Windows form ("X:\A\B\", mapped onto this
// machine by Platform/DrivePath); a POSIX path ("/a/b/") keeps its own.
// GUI thread only.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <string>

class ShowArchiveDirC : public ChangeSetC {
public:
    // The setting's buffer, terminator included.
    static constexpr int PATH_SIZE = 260;

    ShowArchiveDirC();

    // Reads the setting (cut so that a separator still fits), gives it a
    // trailing separator (an empty value becomes the current folder),
    // converts the separators and writes the result back.
    void InitArchivePath();
    // The archive folder with its trailing separator; empty before
    // InitArchivePath.
    const QString& GetArchivePath() const { return m_ArchivePath; }
    const QString& GetBrowserPath() const { return m_BrowserPath; }
    void SetBrowserPath(const QString& path) { m_BrowserPath = path; }
    // How the chosen file is read: 0 show file, 1 USITT ASCII, 2 Patch List
    // (written by the browser for its reading file actions).
    int GetImportFormat() const { return m_ImportFormat; }
    void SetImportFormat(int format) { m_ImportFormat = format; }

    // Whether the file lies in the archive folder or below it. relative (if
    // given) gets the file's path relative to the archive folder ("/"
    // separators, ".." where it lies elsewhere on the same drive), or the
    // path unchanged when it lies on another drive.
    bool IsInShowArchive(const QString& path, QString* relative) const;
    // Whether the name ends in " YYYY-MM-DD hh-mm-ss" and four characters
    // more (such as ".zod"); false for 24 characters or fewer.
    static bool HasTimeStamp(const QString& name);
    // Appends the path's separator unless it ends in one; an empty path
    // becomes the current folder (with a separator) when useCurrentIfEmpty.
    static void AppendSeparator(std::string& path, bool useCurrentIfEmpty);

private:
    QString m_ArchivePath;
    QString m_BrowserPath;
    int m_ImportFormat = 0;
};
