#include "Controls/KeyboardMap.h"

#include "Common/AssertHandler.h"
#include "Controls/KeyboardMapAttributes.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

#include <cmath>

namespace {

constexpr const char* SYSTEM_FOLDER = "system32";
constexpr const char* KEYBOARD_INI_FILE = "vek.ini";
constexpr const char* KEYBOARD_INI_SECTION = "VEK";
constexpr const char* INI_KEYBOARD = "Keyboard";

// True when the document nests no deeper than the limit and reads as XML.
bool WithinDepth(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > KeyboardMap::MAX_DEPTH)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

// "Scale": missing, not a number or not finite gives 1.0; negative 0.0.
float ReadScale(const QDomElement& key)
{
    if (!key.hasAttribute(KEYBOARD_ATTRIBUTE_SCALE))
        return 1.0F;
    bool ok = false;
    const float scale = key.attribute(KEYBOARD_ATTRIBUTE_SCALE).toFloat(&ok);
    if (!ok || !std::isfinite(scale))
        return 1.0F;
    return scale < 0.0F ? 0.0F : scale;
}

std::unique_ptr<KeyboardKeyState> ReadState(const QDomNode& node, const char* context)
{
    auto state = std::make_unique<KeyboardKeyState>();
    if (!node.isElement())
        return state;
    const QDomElement element = node.toElement();
    bool ok = false;
    const int action = element.attribute(KEYBOARD_ATTRIBUTE_ACTION).toInt(&ok);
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
    if (log)
        log(line);
}

} // namespace

KeyboardMap& KeyboardMap::Program()
{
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
    source.folder = LayoutFolder();
    return LoadFrom(layoutId, source);
}

bool KeyboardMap::LoadFrom(unsigned layoutId, const SourceC& source)
{
    const QString path = source.folder + QLatin1Char('/') + QString::number(layoutId) + QLatin1String(FILE_EXTENSION);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_FILE_BYTES) {
        Log(source.log, "Could not load keyboard map from file [" + path.toStdString() + "]");
        return false;
    }
    const QByteArray document = file.read(MAX_FILE_BYTES + 1);
    file.close();
    return LoadDocument(document, source);
}

bool KeyboardMap::LoadDocument(const QByteArray& document)
{
    return LoadDocument(document, SourceC{});
}

bool KeyboardMap::LoadDocument(const QByteArray& document, const SourceC& source)
{
    if (document.size() > MAX_FILE_BYTES || !WithinDepth(document)) {
        QXmlStreamReader reader(document);
        while (!reader.atEnd())
            reader.readNext();
        Log(source.log, "Keyboard map file contains errors at line " + std::to_string(reader.lineNumber()) +
                            ", col " + std::to_string(reader.columnNumber()));
        return false;
    }
    QDomDocument dom;
    int errorLine = 0;
    int errorColumn = 0;
    if (!dom.setContent(QString::fromUtf8(document), false, nullptr, &errorLine, &errorColumn)) {
        Log(source.log, "Keyboard map file contains errors at line " + std::to_string(errorLine) + ", col " +
                            std::to_string(errorColumn));
        return false;
    }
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
        return false;
    }
    m_Rows = std::move(rows);
    m_NumRows = static_cast<int>(m_Rows.size());
    return true;
}

bool KeyboardMap::LoadWithFallback(unsigned layoutId)
{
    if (layoutId == 0)
        layoutId = DEFAULT_LAYOUT;
    return Load(layoutId) || (layoutId != DEFAULT_LAYOUT && Load(DEFAULT_LAYOUT));
}

unsigned KeyboardMap::ConfiguredLayout()
{
    const int configured = Platform::GetPrivateProfileInt(KEYBOARD_INI_SECTION, INI_KEYBOARD,
                                                          static_cast<int>(DEFAULT_LAYOUT), KEYBOARD_INI_FILE);
    return configured > 0 ? static_cast<unsigned>(configured) : DEFAULT_LAYOUT;
}

bool KeyboardMap::LoadConfiguredLayout() { return LoadTranslatedLayout(ConfiguredLayout()); }

std::string KeyboardMap::TranslationFileName(unsigned layoutId)
{
    return std::to_string(layoutId) + TRANSLATION_SUFFIX;
}

bool KeyboardMap::LoadTranslatedLayout(unsigned layoutId)
{
    QTranslator translator;
    const QString name = QString::fromStdString(TranslationFileName(layoutId));
    const bool translated = QCoreApplication::instance() != nullptr && translator.load(name) &&
                            QCoreApplication::installTranslator(&translator);
    const bool loaded = LoadWithFallback(layoutId);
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
    return m_Rows[static_cast<std::size_t>(index)].get();
}
