#pragma once
// All magic sheets of the console and the file that keeps them between
// runs ("magicsheets.vek" in the program folder). The context wrapper owns
// the list: it loads the file when the wrapper is built and saves it when
// the wrapper ends. A change set: every change it reports raises data kind
// 30 of the data notifier for the displays registered for it.
//
// It holds the symbol styles (only "Default", built at each load), the
// sheets by name (ordered by the names' character codes, case-sensitive:
// "B" before "a") and the active sheets in the order they became active.
// Invariant: a sheet's active flag is set exactly when it is in the active
// list, and it is there once. Cursors: the name cursor walks the names, the
// active cursor the active list (-1: not positioned).
//
// The file: XML, UTF-8 with a declaration, the document type and root
// "vekmagicsheets" with version "1.0" (any other refuses the file), the
// active sheets first in active order, then the others by name, indent 4.
// It is written whole to a new file that then replaces the old one, so a
// failed save leaves the old file. A file that was refused or whose
// reading stopped early is moved aside under a dated name before the first
// save ("magicsheets.vek.YYYYMMDD-HHMMSS.bad"); when that fails, nothing is
// saved. Both failures are logged. Reading is held to files of at most
// MAX_FILE_BYTES and elements nested at most MAX_DEPTH deep.
//
// GUI thread only; no lock of its own.

#include "Console/Core/MagicSheetItemC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IMagicSheetTextMetricsC;
class MagicSheetC;
class MagicSheetSymbolC;

class MagicSheetListC : public ChangeSetC {
public:
    static constexpr long long MAX_FILE_BYTES = 16LL * 1024 * 1024;
    static constexpr int MAX_DEPTH = 32;
    // "new", "new (2)" ... "new (99)".
    static constexpr int MAX_NEW_NAME_NUMBER = 99;

    enum class LoadResultC {
        LOADED,  // read whole (also an empty list)
        NO_FILE, // there is no file yet
        REFUSED, // unreadable, too large, too deep, malformed, wrong root or version
        STOPPED, // a sheet without "Label" or "Active" ended the reading
    };

    // Labels are measured by the metrics (null: the estimate). The file is
    // the program folder's "magicsheets.vek".
    explicit MagicSheetListC(const IMagicSheetTextMetricsC* metrics = nullptr);
    ~MagicSheetListC() override;
    MagicSheetListC(const MagicSheetListC&) = delete;
    MagicSheetListC& operator=(const MagicSheetListC&) = delete;

    MagicSheetC* GetSheet(const QString& name, bool create, bool notify);
    void SetSheetActive(const QString& name, bool active, bool notify);
    void SetAllActive(bool active, bool notify);
    void DeleteSheet(const QString& name);
    bool RenameSheet(MagicSheetC* sheet, const QString& name);
    MagicSheetC* FindSheet(const MagicSheetC* sheet);
    MagicSheetC* FirstSheet();
    MagicSheetC* NextSheet();
    MagicSheetC* SelectSheet(const MagicSheetC* sheet);
    MagicSheetC* FirstActive();
    MagicSheetC* NextActive();
    const MagicSheetSymbolC* FindSymbol(const QString& name) const;
    // Load: builds "Default" and reads the file. Save: writes the file;
    // false when it could not be written (logged).
    bool Serialise(bool load);

    // The sheet the editor opens: the named one, or, for an empty name, a
    // new sheet named newText, else "newText (n)" for the first free n of 2
    // to 99 (null when all are taken).
    MagicSheetC* SheetForEditor(const QString& name, const QString& newText);

    // Reads a document into the list (the file's reading after it was
    // opened); the list keeps what it read before a stop.
    LoadResultC ReadDocument(const QByteArray& data);
    // The document a save writes.
    QByteArray WriteDocument();
    LoadResultC LastLoad() const { return m_loadResult; }

    // The file (a path of this machine; the default maps the program
    // folder's "magicsheets.vek").
    void SetFilePath(const std::string& mappedPath) { m_path = mappedPath; }
    const std::string& FilePath() const { return m_path; }
    // Where failures are written (null: standard error).
    void SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    // Measures the labels with the metrics from now on (null: the estimate).
    void SetTextMetrics(const IMagicSheetTextMetricsC* metrics);
    const IMagicSheetTextMetricsC* TextMetrics() const { return m_metrics; }

    const std::map<QString, std::unique_ptr<MagicSheetC>>& Sheets() const { return m_sheets; }
    const std::vector<MagicSheetC*>& ActiveSheets() const { return m_active; }
    const MagicSheetSymbolTableC& Symbols() const { return m_symbols; }

    // Reports a change of the magic sheets to the observers.
    void ReportChange();

private:
    void Log(const std::string& text) const;
    bool SetAside();

    MagicSheetSymbolTableC m_symbols;
    std::map<QString, std::unique_ptr<MagicSheetC>> m_sheets;
    QString m_nameCursor;
    bool m_nameCursorSet = false;
    std::vector<MagicSheetC*> m_active;
    int m_activeCursor = -1;
    const IMagicSheetTextMetricsC* m_metrics;
    std::string m_path;
    std::function<void(const std::string&)> m_log;
    LoadResultC m_loadResult = LoadResultC::NO_FILE;
    bool m_setAside = false;
};
