/*
 * Turns keyboard map documents into rows, keys and states, and finds a usable map when the wanted
 * one fails. The start-up path runs from LoadConfiguredLayout through LoadTranslatedLayout and
 * LoadWithFallback to LoadFile, which checks the file and passes its bytes to LoadDocument. Labels
 * are translated while the states are read and then stored as plain text. A new row list is built
 * completely before it becomes the map's own, and m_NumRows is set together with m_Rows.
 */
#include "Controls/KeyboardMap.h"

#include "Common/AssertHandler.h"
#include "Controls/KeyboardMapAttributes.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "Platform/RegularFile.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtCore/qglobal.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* SYSTEM_FOLDER = "system32";
constexpr const char* KEYBOARD_INI_FILE = "vek.ini";
constexpr const char* KEYBOARD_INI_SECTION = "VEK";
constexpr const char* INI_KEYBOARD = "Keyboard";

// True when the document nests no deeper than the limit and reads as XML.
bool WithinDepth(const QByteArray& document)
{
    // Streams through the document before a DOM tree is built from it, so excessive nesting ends
    // the scan at the 65th open element.
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > KeyboardMap::MAX_DEPTH)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // The loop also ends on a syntax error, so only hasError tells a complete document from a
    // broken one.
    return !reader.hasError();
}

// "Scale": missing, not a number or not finite gives 1.0; negative 0.0.
float ReadScale(const QDomElement& key)
{
    if (!key.hasAttribute(KEYBOARD_ATTRIBUTE_SCALE))
        return 1.0F;
    bool ok = false;
    const float scale = key.attribute(KEYBOARD_ATTRIBUTE_SCALE).toFloat(&ok);
    // Text such as "nan" can convert successfully, and NaN would pass the negative test below as
    // not below zero, so finiteness is tested separately.
    if (!ok || !std::isfinite(scale))
        return 1.0F;
    return scale < 0.0F ? 0.0F : scale;
}

std::unique_ptr<KeyboardKeyState> ReadState(const QDomNode& node, const char* context)
{
    auto state = std::make_unique<KeyboardKeyState>();
    // A child that is not an element, such as an XML comment, still yields a default state and so
    // takes up a position among the key's states.
    if (!node.isElement())
        return state;
    const QDomElement element = node.toElement();
    bool ok = false;
    const int action = element.attribute(KEYBOARD_ATTRIBUTE_ACTION).toInt(&ok);
    // The range test comes first, so neither the setter nor the name lookup asserts on file
    // content. Action 4 gets the translated "Enter" and ignores "Name"; action 9 or a missing one
    // stays 0 and takes its label from "Name".
    if (ok && action > KeyboardKeyState::ACTION_NONE && action < KEY_ACTION_COUNT) {
        state->SetAction(action);
        state->SetLabel(QCoreApplication::translate(context, GetKeyActionName(action)));
    } else if (element.hasAttribute(KEYBOARD_ATTRIBUTE_NAME)) {
        state->SetLabel(element.attribute(KEYBOARD_ATTRIBUTE_NAME));
    }
    return state;
}

// The keys of a row node; empty when it has none.
std::vector<std::unique_ptr<KeyboardKey>> ReadKeys(const QDomNode& row, const char* context)
{
    std::vector<std::unique_ptr<KeyboardKey>> keys;
    for (QDomNode node = row.firstChild(); !node.isNull(); node = node.nextSibling()) {
        auto key = std::make_unique<KeyboardKey>();
        if (node.isElement())
            key->SetScale(ReadScale(node.toElement()));
        std::vector<std::unique_ptr<KeyboardKeyState>> states;
        for (QDomNode stateNode = node.firstChild(); !stateNode.isNull(); stateNode = stateNode.nextSibling())
            states.push_back(ReadState(stateNode, context));
        key->SetStates(std::move(states));
        keys.push_back(std::move(key));
    }
    return keys;
}

void Log(const KeyboardMap::LogT& log, const std::string& line)
{
    // Calling an empty std::function throws, so a source without a log has to be caught here.
    if (log)
        log(line);
}

void Tell(std::string* reason, const std::string& text)
{
    if (reason != nullptr)
        *reason = text;
}

} // namespace

// Outside any namespace: Q_INIT_RESOURCE names a global function.
static void InitKeyboardMapResources()
{
    Q_INIT_RESOURCE(keyboard_maps);
}

KeyboardMap& KeyboardMap::Program()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid while the contents change with each load.
    static KeyboardMap map;
    return map;
}

QString KeyboardMap::LayoutFolder()
{
    const std::string folder = Platform::JoinWindowsPath(Platform::WindowsDirectory(), SYSTEM_FOLDER);
    return QString::fromStdString(Platform::MapDrivePath(folder));
}

QString KeyboardMap::LayoutPath(unsigned layoutId)
{
    const std::string folder = Platform::JoinWindowsPath(Platform::WindowsDirectory(), SYSTEM_FOLDER);
    const std::string name = std::to_string(layoutId) + FILE_EXTENSION;
    return QString::fromStdString(Platform::MapDrivePath(Platform::JoinWindowsPath(folder, name)));
}

bool KeyboardMap::Load(unsigned layoutId)
{
    SourceC source;
    // LoadFrom joins the folder as given and has no default for an empty one, so it must be filled
    // here. The log stays unset, which makes failures of this load silent.
    source.folder = LayoutFolder();
    return LoadFrom(layoutId, source);
}

bool KeyboardMap::LoadFrom(unsigned layoutId, const SourceC& source)
{
    const QString path = source.folder + QLatin1Char('/') + QString::number(layoutId) + QLatin1String(FILE_EXTENSION);
    return LoadFile(path, source, nullptr);
}

bool KeyboardMap::LoadFile(const QString& path, const SourceC& source, std::string* reason)
{
    QFile file(path);
    std::string failure;
    // Paths that begin with a colon name Qt resources, which have no file descriptor, so QFile
    // opens them directly.
    if (path.startsWith(QLatin1Char(':'))) {
        // A resource of the program.
        if (!file.open(QIODevice::ReadOnly))
            failure = "cannot be opened: " + file.errorString().toStdString();
    } else {
        // A FIFO, a device or a folder is no map: refused, never waited on.
        int error = 0;
        const int fd = Platform::OpenRegularFile(QFile::encodeName(path).toStdString(), error);
        // Tested before the descriptor so that this special code gets its own wording instead of
        // going through strerror.
        if (error == Platform::NOT_A_REGULAR_FILE_ERROR) {
            failure = "not a regular file";
        } else if (fd < 0) {
            failure = std::string("cannot be opened: ") + std::strerror(error);
        } else if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            failure = "cannot be opened: " + file.errorString().toStdString();
        }
    }
    if (failure.empty() && file.size() > MAX_FILE_BYTES)
        failure = "too large";
    if (!failure.empty()) {
        Log(source.log, "Could not load keyboard map from file [" + path.toStdString() + "]");
        Tell(reason, failure);
        return false;
    }
    // Asks for one byte more than the limit: a file that grew after the size test comes out as
    // 4194305 bytes, which LoadDocument refuses instead of parsing a cut-off document.
    const QByteArray document = file.read(MAX_FILE_BYTES + 1);
    file.close();
    return LoadDocument(document, source, reason);
}

bool KeyboardMap::LoadDocument(const QByteArray& document)
{
    return LoadDocument(document, SourceC{}, nullptr);
}

bool KeyboardMap::LoadBuiltIn()
{
    InitKeyboardMapResources();
    return LoadFile(QString::fromLatin1(BUILT_IN_PATH), SourceC{}, nullptr);
}

bool KeyboardMap::LoadDocument(const QByteArray& document, const SourceC& source, std::string* reason)
{
    // Returns false in every case, so that the failure paths can report and leave in one
    // statement.
    const auto unreadable = [&](long long line, long long column) {
        Log(source.log, "Keyboard map file contains errors at line " + std::to_string(line) + ", col " +
                            std::to_string(column));
        Tell(reason, "not readable as XML (line " + std::to_string(line) + ", column " + std::to_string(column) + ")");
        return false;
    };
    if (document.size() > MAX_FILE_BYTES || !WithinDepth(document)) {
        // Reads again just to find a position to report. Malformed XML stops at its error; a
        // well-formed document refused for its depth or size runs through, so the position is then
        // its end.
        QXmlStreamReader reader(document);
        while (!reader.atEnd())
            reader.readNext();
        return unreadable(reader.lineNumber(), reader.columnNumber());
    }
    QDomDocument dom;
    int errorLine = 0;
    int errorColumn = 0;
    if (!dom.setContent(QString::fromUtf8(document), false, nullptr, &errorLine, &errorColumn))
        return unreadable(errorLine, errorColumn);
    // Comes after parsing so that an unreadable document leaves the current map in use. From here
    // on, row, key and state pointers handed out earlier are dangling, even if the load then fails
    // for lack of rows.
    Clear();
    const QDomElement root = dom.documentElement();
    std::vector<std::unique_ptr<KeyboardRow>> rows;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        auto row = std::make_unique<KeyboardRow>();
        row->SetKeys(ReadKeys(node, source.labelContext));
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        Log(source.log, "Incorrect keyboard map file format, no rows");
        Tell(reason, "no rows");
        return false;
    }
    m_Rows = std::move(rows);
    m_NumRows = static_cast<int>(m_Rows.size());
    return true;
}

bool KeyboardMap::LoadWithFallback(unsigned layoutId, std::string* problem)
{
    return LoadWithFallback(layoutId, SourceC{}, problem);
}

bool KeyboardMap::LoadWithFallback(unsigned layoutId, const SourceC& source, std::string* problem)
{
    // Replaced before the first attempt, so the comparison with DEFAULT_LAYOUT below also keeps id
    // 0 from trying the same file twice.
    if (layoutId == 0)
        layoutId = DEFAULT_LAYOUT;
    // Each file's failure goes into the one problem text, not into the log.
    SourceC quiet = source;
    quiet.log = nullptr;
    const auto pathOf = [&source](unsigned id) {
        if (source.folder.isEmpty())
            return LayoutPath(id);
        return source.folder + QLatin1Char('/') + QString::number(id) + QLatin1String(FILE_EXTENSION);
    };
    std::string failures;
    // Tries one layout's file; a failure joins the problem text.
    const auto tryLayout = [&](unsigned id) {
        const QString path = pathOf(id);
        std::string reason;
        if (LoadFile(path, quiet, &reason))
            return true;
        // Failures are chained in the order tried. If 1031 fails and 1033 loads, the text holds
        // the path and reason of 1031, then "; the map", the path of 1033 and "is used", and the
        // result is still true.
        failures += (failures.empty() ? "On-screen keyboard map " : "; ") + path.toStdString() + ": " + reason;
        return false;
    };
    bool loaded = tryLayout(layoutId);
    std::string instead;
    if (!loaded && layoutId != DEFAULT_LAYOUT) {
        loaded = tryLayout(DEFAULT_LAYOUT);
        instead = "the map " + pathOf(DEFAULT_LAYOUT).toStdString();
    }
    if (!loaded) {
        // The program never runs without a keyboard: the built-in map.
        InitKeyboardMapResources();
        // The result does not change loaded: the caller gets false whenever no layout file could
        // be used, even with the built-in map in place. Passing quiet keeps the caller's label
        // context.
        LoadFile(QString::fromLatin1(BUILT_IN_PATH), quiet, nullptr);
        instead = "the built-in US map";
    }
    const std::string told = failures.empty() ? std::string() : failures + "; " + instead + " is used";
    if (!told.empty())
        Log(source.log, told);
    if (problem != nullptr)
        *problem = told;
    return loaded;
}

unsigned KeyboardMap::ConfiguredLayout()
{
    const int configured = Platform::GetPrivateProfileInt(KEYBOARD_INI_SECTION, INI_KEYBOARD,
                                                          static_cast<int>(DEFAULT_LAYOUT), KEYBOARD_INI_FILE);
    // Tested while still signed, because a cast of -1 would give a huge layout id instead of the
    // default.
    return configured > 0 ? static_cast<unsigned>(configured) : DEFAULT_LAYOUT;
}

bool KeyboardMap::LoadConfiguredLayout(std::string* problem)
{
    return LoadTranslatedLayout(ConfiguredLayout(), problem);
}

std::string KeyboardMap::TranslationFileName(unsigned layoutId)
{
    return std::to_string(layoutId) + TRANSLATION_SUFFIX;
}

bool KeyboardMap::LoadTranslatedLayout(unsigned layoutId, std::string* problem)
{
    QTranslator translator;
    const QString name = QString::fromStdString(TranslationFileName(layoutId));
    // Installing a translator needs an application object, so without one the labels keep their
    // untranslated names. A missing translation file has the same effect and does not stop the
    // load.
    const bool translated = QCoreApplication::instance() != nullptr && translator.load(name) &&
                            QCoreApplication::installTranslator(&translator);
    const bool loaded = LoadWithFallback(layoutId, problem);
    // The labels are already stored as text, so the translator is needed no longer; removing it
    // keeps it from affecting later translations elsewhere in the program.
    if (translated)
        QCoreApplication::removeTranslator(&translator);
    return loaded;
}

void KeyboardMap::Clear()
{
    m_Rows.clear();
    m_NumRows = 0;
}

KeyboardRow* KeyboardMap::GetRow(int index) const
{
    if (!VEK_ASSERT_TEXT(!m_Rows.empty() && index >= 0 && index < m_NumRows, "m_Rows && index>=0 && index<m_NumRows"))
        return nullptr;
    // The map keeps ownership: the pointer is valid until the next Clear or the next load that
    // gets past parsing.
    return m_Rows[static_cast<std::size_t>(index)].get();
}
