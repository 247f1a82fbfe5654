#pragma once
// An on-screen keyboard map: rows of keys, each key with a relative width
// and one or more states. One map per keyboard layout lives in the Windows
// system folder as "<layout id>.keys", UTF-8 XML in which only the nesting
// counts: the document element's children are the rows (top first), a
// row's children the keys (left first), a key's children its states. A key
// may carry "Scale" (missing: 1.0, negative: 0.0); a state "Action" (0..8;
// missing or outside: 0) and "Name" (the label of an action-0 state).
// Action labels are translated in the context "KeyboardKeyState" (the
// shell passes its own context, "QApplication").
//
// Both programs read the maps from the one folder of LayoutFolder(); the
// shell loads through LoadFrom with its log.
//
// The program keeps one map (Program()), loaded at start-up for the
// configured layout and read by the on-screen keyboard; when neither that
// layout's file nor the US one can be used, our US map compiled into the
// program (BUILT_IN_PATH) stands in. GUI thread only.

#include "Controls/KeyboardRow.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class KeyboardMap {
public:
    // The layout loaded when the configured one cannot be.
    static constexpr unsigned DEFAULT_LAYOUT = 1033;
    static constexpr const char* FILE_EXTENSION = ".keys";
    static constexpr const char* TRANSLATION_SUFFIX = ".Keyboard.qm";
    // Documents nested deeper, or files larger, are refused as unreadable
    // (a map needs four levels and a few kilobytes).
    static constexpr int MAX_DEPTH = 64;
    static constexpr qint64 MAX_FILE_BYTES = 4 * 1024 * 1024;
    // The compiled-in copy of the shipped US map (data/1033.keys).
    static constexpr const char* BUILT_IN_PATH = ":/keyboard/1033.keys";

    KeyboardMap() = default;
    KeyboardMap(const KeyboardMap&) = delete;
    KeyboardMap& operator=(const KeyboardMap&) = delete;

    // The program-wide map.
    static KeyboardMap& Program();

    // Loads "<system folder>\<layoutId>.keys". False when the file cannot
    // be opened or read as XML (the map stays as it was) or holds no rows
    // (the map is then empty).
    bool Load(unsigned layoutId);
    // The same from a document's bytes.
    bool LoadDocument(const QByteArray& document);

    // How a caller wants a load done: where the labels of special keys are
    // translated, and where the reasons of a failure are written (none: not
    // written).
    using LogT = std::function<void(const std::string& line)>;
    struct SourceC {
        QString folder;
        const char* labelContext = "KeyboardKeyState";
        LogT log;
    };
    // Loads "<folder>/<layoutId>.keys" as Load does; a failure is logged
    // as "Could not load keyboard map from file [path]", "Keyboard map file
    // contains errors at line L, col C" or "Incorrect keyboard map file
    // format, no rows".
    bool LoadFrom(unsigned layoutId, const SourceC& source);
    // The mapped folder of the maps ("C:\WINDOWS\system32").
    static QString LayoutFolder();

    // Loads the compiled-in US map (BUILT_IN_PATH); false only for a
    // program built without it.
    bool LoadBuiltIn();

private:
    // Loads the file at path (a FIFO, a device or a folder is refused at
    // once, never waited on); reason (when not null) gets why it could not
    // be used ("cannot be opened: ...", "not a regular file", "too large",
    // "not readable as XML (line L, column C)", "no rows").
    bool LoadFile(const QString& path, const SourceC& source, std::string* reason);
    bool LoadDocument(const QByteArray& document, const SourceC& source, std::string* reason);

public:
    // Loads the layout (0 stands for 1033); when that fails and it is not
    // 1033, loads 1033; when that fails too, the built-in map. True when a
    // file loaded (either one). problem (when not null) gets "" when the
    // layout's own file loaded, else one text that names every file that
    // could not be used with its reason and the map used instead
    // ("On-screen keyboard map <path>: no rows; the built-in US map is
    // used").
    bool LoadWithFallback(unsigned layoutId, std::string* problem = nullptr);
    // The same with the files of source.folder (empty: LayoutFolder()) and
    // every map's labels, the built-in one's too, in source.labelContext;
    // source.log (when set) gets the problem text as its one line, and
    // nothing when the layout's own file loaded.
    bool LoadWithFallback(unsigned layoutId, const SourceC& source, std::string* problem = nullptr);
    // The start-up load: the layout of vek.ini [VEK] "Keyboard"
    // (ConfiguredLayout) through LoadTranslatedLayout.
    bool LoadConfiguredLayout(std::string* problem = nullptr);
    // vek.ini [VEK] "Keyboard" (default 1033; 0 or a negative id stands for
    // 1033).
    static unsigned ConfiguredLayout();
    // The layout with the fallback above, while the translation file of the
    // layout (TranslationFileName, looked for in the working directory, the
    // program's folder) translates the action labels, when there is one and
    // an application runs.
    bool LoadTranslatedLayout(unsigned layoutId, std::string* problem = nullptr);
    // "<layoutId>.Keyboard.qm" (the whole id, decimal).
    static std::string TranslationFileName(unsigned layoutId);
    // The mapped path of a layout's file.
    static QString LayoutPath(unsigned layoutId);

    // Frees everything; zero rows.
    void Clear();
    int GetNumRows() const { return m_NumRows; }
    // Asserts the index; null outside 0..rows - 1.
    KeyboardRow* GetRow(int index) const;

private:
    int m_NumRows = 0;
    std::vector<std::unique_ptr<KeyboardRow>> m_Rows;
};
