/*
 * Owns the sheets and symbol styles, tracks which sheets are active, and loads and saves them as
 * one XML file. The name map owns the sheets, while the active list holds plain pointers into it,
 * so whatever removes a sheet must clear it from that list first. Lookups and walks share two
 * cursors, and many calls move or reset them. A load builds the symbol table, checks the bytes and
 * then fills the list. Its result is kept, because the next save uses it to decide whether the old
 * file must be moved aside.
 */
#include "Console/Core/MagicSheetListC.h"

#include "Console/Core/IMagicSheetTextMetricsC.h"
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetSymbolC.h"
#include "Console/Core/MagicSheetTexts.h"
#include "PersistentStorage/ShowFileIo.h"
#include "Platform/DrivePath.h"
#include "Platform/FileSystem.h"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

namespace {
constexpr int MAGIC_SHEET_INDENT = 4;
const QByteArray MAGIC_SHEET_XML_DECLARATION = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

std::string MagicSheetFilePath()
{
    return Platform::MapDrivePath(
        Platform::JoinWindowsPath(Platform::ProgramDirectory(), MagicSheetTexts::FILE_NAME.toStdString()));
}

// Well-formed and nested at most the limit deep.
bool MagicSheetWithinDepth(const QByteArray& data)
{
    // This streaming pass runs before the DOM tree is built, so a document nested too deeply is
    // turned away without building it. With a limit of 32, the 33rd open element ends the check.
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MagicSheetListC::MAX_DEPTH)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // The loop also ends on a syntax error, so the error state tells a complete document from a
    // broken one.
    return !reader.hasError();
}
} // namespace

MagicSheetListC::MagicSheetListC(const IMagicSheetTextMetricsC* metrics)
    : m_metrics(metrics != nullptr ? metrics : &EstimatedTextMetricsC::Instance()), m_path(MagicSheetFilePath())
{
}

MagicSheetListC::~MagicSheetListC()
{
    // The plain pointers go first, then the sheets they point to, and last the symbol table that
    // the sheets were loaded with.
    m_active.clear();
    m_sheets.clear();
    m_symbols.clear();
}

void MagicSheetListC::ReportChange() { OnChange(-1.0, -1.0, 0); }

void MagicSheetListC::Log(const std::string& text) const
{
    if (m_log)
        m_log(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

MagicSheetC* MagicSheetListC::GetSheet(const QString& name, bool create, bool notify)
{
    auto found = m_sheets.find(name);
    if (found == m_sheets.end()) {
        if (!create)
            return nullptr;
        found = m_sheets.emplace(name, std::make_unique<MagicSheetC>(name, this)).first;
        // The name cursor lands on the sheet returned, new or old, so a following NextSheet
        // continues after it. A miss without create leaves the cursor where it was.
        m_nameCursor = name;
        m_nameCursorSet = true;
        if (notify)
            ReportChange();
        return found->second.get();
    }
    m_nameCursor = name;
    m_nameCursorSet = true;
    return found->second.get();
}

void MagicSheetListC::SetSheetActive(const QString& name, bool active, bool notify)
{
    const auto found = m_sheets.find(name);
    // Leaving when the state already matches keeps a sheet from entering the active list twice.
    if (found == m_sheets.end() || found->second->IsActive() == active)
        return;
    MagicSheetC* sheet = found->second.get();
    sheet->SetActive(active);
    if (active)
        m_active.push_back(sheet);
    else
        std::erase(m_active, sheet);
    // Adding or removing an entry can change what an index means, so a walk over the active sheets
    // must start again.
    m_activeCursor = -1;
    if (notify)
        ReportChange();
}

void MagicSheetListC::SetAllActive(bool active, bool notify)
{
    m_active.clear();
    m_activeCursor = -1;
    // The list is rebuilt in name order, so the order in which sheets had become active is lost.
    for (auto& [name, sheet] : m_sheets) {
        sheet->SetActive(active);
        if (active)
            m_active.push_back(sheet.get());
    }
    if (notify)
        ReportChange();
}

void MagicSheetListC::DeleteSheet(const QString& name)
{
    const auto found = m_sheets.find(name);
    if (found == m_sheets.end())
        return;
    // The plain pointer must leave the active list before the map entry is erased, as that
    // destroys the sheet.
    std::erase(m_active, found->second.get());
    m_activeCursor = -1;
    m_sheets.erase(found);
    m_nameCursorSet = false;
    ReportChange();
}

bool MagicSheetListC::RenameSheet(MagicSheetC* sheet, const QString& name)
{
    if (sheet == nullptr)
        return false;
    const auto found = m_sheets.find(sheet->Name());
    // The name is read through the pointer before the sheet is known to be in this list, so the
    // caller must pass a live sheet. A name already in use is refused, including the sheet's own.
    if (found == m_sheets.end() || found->second.get() != sheet || m_sheets.contains(name))
        return false;
    // The key of a map entry cannot be changed, so the sheet is taken out and put back under the
    // new name. The object itself stays at its address, which keeps the pointers in the active
    // list valid.
    std::unique_ptr<MagicSheetC> held = std::move(found->second);
    m_sheets.erase(found);
    held->SetName(name);
    m_sheets.emplace(name, std::move(held));
    m_nameCursorSet = false;
    ReportChange();
    return true;
}

MagicSheetC* MagicSheetListC::FindSheet(const MagicSheetC* sheet)
{
    if (sheet == nullptr)
        return nullptr;
    // The walk uses the shared name cursor: a match leaves it on that sheet and a miss leaves it
    // unset. The argument is only compared, not read through.
    for (MagicSheetC* walked = FirstSheet(); walked != nullptr; walked = NextSheet()) {
        if (walked == sheet)
            return walked;
    }
    return nullptr;
}

MagicSheetC* MagicSheetListC::FirstSheet()
{
    if (m_sheets.empty()) {
        m_nameCursorSet = false;
        return nullptr;
    }
    m_nameCursor = m_sheets.begin()->first;
    m_nameCursorSet = true;
    return m_sheets.begin()->second.get();
}

MagicSheetC* MagicSheetListC::NextSheet()
{
    if (!m_nameCursorSet)
        return nullptr;
    // The cursor is a name, not an iterator, so the next sheet is the first whose name sorts after
    // it, even if sheets were added in between.
    const auto next = m_sheets.upper_bound(m_nameCursor);
    if (next == m_sheets.end()) {
        m_nameCursorSet = false;
        return nullptr;
    }
    m_nameCursor = next->first;
    return next->second.get();
}

MagicSheetC* MagicSheetListC::SelectSheet(const MagicSheetC* sheet)
{
    const auto found = std::find(m_active.begin(), m_active.end(), sheet);
    if (sheet == nullptr || found == m_active.end()) {
        m_activeCursor = -1;
        return nullptr;
    }
    m_activeCursor = static_cast<int>(found - m_active.begin());
    return *found;
}

MagicSheetC* MagicSheetListC::FirstActive()
{
    m_activeCursor = m_active.empty() ? -1 : 0;
    return m_active.empty() ? nullptr : m_active.front();
}

MagicSheetC* MagicSheetListC::NextActive()
{
    // At the end the cursor stays on the last entry, so further calls return null again.
    if (m_activeCursor < 0 || m_activeCursor + 1 >= static_cast<int>(m_active.size()))
        return nullptr;
    ++m_activeCursor;
    return m_active[static_cast<std::size_t>(m_activeCursor)];
}

const MagicSheetSymbolC* MagicSheetListC::FindSymbol(const QString& name) const
{
    const auto found = m_symbols.find(name);
    return found != m_symbols.end() ? found->second.get() : nullptr;
}

MagicSheetC* MagicSheetListC::SheetForEditor(const QString& name, const QString& newText)
{
    if (!name.isEmpty())
        return GetSheet(name, true, true);
    QString candidate = newText;
    for (int number = 2; m_sheets.contains(candidate); ++number) {
        // If "new" to "new (99)" are all taken, number reaches 100 here and no sheet is made.
        if (number > MAX_NEW_NAME_NUMBER)
            return nullptr;
        candidate = QStringLiteral("%1 (%2)").arg(newText).arg(number);
    }
    return GetSheet(candidate, true, true);
}

void MagicSheetListC::SetTextMetrics(const IMagicSheetTextMetricsC* metrics)
{
    // The metrics are kept by pointer and not owned, so they must outlive their use here. Null
    // selects the shared estimate, so the member is not null.
    m_metrics = metrics != nullptr ? metrics : &EstimatedTextMetricsC::Instance();
    for (auto& [name, sheet] : m_sheets)
        sheet->SetMetrics(m_metrics);
}

MagicSheetListC::LoadResultC MagicSheetListC::ReadDocument(const QByteArray& data)
{
    using namespace MagicSheetTexts;
    if (!MagicSheetWithinDepth(data))
        return LoadResultC::REFUSED;
    QDomDocument document;
    if (!document.setContent(data, true))
        return LoadResultC::REFUSED;
    const QDomElement root = document.documentElement();
    if (root.tagName() != ROOT || !root.hasAttribute(VERSION) || root.attribute(VERSION) != VERSION_VALUE)
        return LoadResultC::REFUSED;
    for (QDomElement element = root.firstChildElement(SHEET); !element.isNull();
         element = element.nextSiblingElement(SHEET)) {
        const QDomElement label = element.firstChildElement(LABEL);
        if (label.isNull())
            return LoadResultC::STOPPED;
        // A repeated label finds the sheet already made. Reporting is off inside the loop, so a
        // complete read gives a single report at the end.
        MagicSheetC* sheet = GetSheet(label.text(), true, false);
        // The search starts after the label, so an "Active" element placed before it does not
        // count.
        QDomElement item = label.nextSiblingElement(ACTIVE);
        if (item.isNull())
            return LoadResultC::STOPPED;
        // Sheets join the active list in file order. As a save writes the active ones first and in
        // their order, reading restores that order.
        if (item.text().trimmed().toInt() != 0)
            SetSheetActive(sheet->Name(), true, false);
        for (; !item.isNull(); item = item.nextSiblingElement(ITEM))
            sheet->Serialise(true, document, item, m_symbols, m_metrics);
    }
    ReportChange();
    return LoadResultC::LOADED;
}

QByteArray MagicSheetListC::WriteDocument()
{
    using namespace MagicSheetTexts;
    QDomDocument document(ROOT);
    QDomElement root = document.createElement(ROOT);
    root.setAttribute(VERSION, VERSION_VALUE);
    document.appendChild(root);
    auto append = [&](MagicSheetC* sheet) {
        QDomElement element = document.createElement(SHEET);
        MagicSheetItemC::AppendChild(document, element, LABEL, sheet->Name());
        MagicSheetItemC::AppendChild(document, element, ACTIVE, sheet->IsActive() ? QStringLiteral("1")
                                                                                  : QStringLiteral("0"));
        // On saving, the sheet gets its own element as the parent to append to; on loading it is
        // handed child elements one by one.
        sheet->Serialise(false, document, element, m_symbols, m_metrics);
        root.appendChild(element);
    };
    // Both walks move the shared cursors, so a caller's own walk does not survive a save.
    for (MagicSheetC* sheet = FirstActive(); sheet != nullptr; sheet = NextActive())
        append(sheet);
    for (MagicSheetC* sheet = FirstSheet(); sheet != nullptr; sheet = NextSheet()) {
        if (!sheet->IsActive())
            append(sheet);
    }
    // No declaration node is added to the document, so the declaration is put in front of its
    // bytes.
    return MAGIC_SHEET_XML_DECLARATION + document.toByteArray(MAGIC_SHEET_INDENT);
}

bool MagicSheetListC::SetAside()
{
    const std::string aside =
        m_path + "." + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString() +
        ".bad";
    if (Platform::FileSystem().RenameNoReplace(m_path, aside) != 0) {
        Log("The magic sheets were not saved: the unread file " + m_path + " could not be moved aside");
        return false;
    }
    Log("The magic sheet file that could not be read whole was kept as " + aside);
    return true;
}

bool MagicSheetListC::Serialise(bool load)
{
    if (load) {
        // The symbol table is set up before the file is looked at, so "Default" exists even
        // without a file and is there when the items are read.
        m_symbols.clear();
        std::unique_ptr<MagicSheetSymbolC> symbol = MagicSheetSymbolC::MakeDefault();
        const QString name = symbol->name;
        m_symbols.emplace(name, std::move(symbol));
        QFile file(QString::fromStdString(m_path));
        if (!file.exists()) {
            // A missing file counts as success, so a first start is not logged as a failure.
            m_loadResult = LoadResultC::NO_FILE;
            return true;
        }
        // Read without blocking: a FIFO or a device in its place is refused.
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size = 0;
        if (ShowFileIo::ReadWholeFile(m_path, MAX_FILE_BYTES, bytes, size) != ShowFileIo::ReadStatus::OK) {
            m_loadResult = LoadResultC::REFUSED;
        } else {
            // The byte array takes its own copy of the buffer.
            const QByteArray document(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(size));
            m_loadResult = ReadDocument(document);
        }
        if (m_loadResult == LoadResultC::REFUSED || m_loadResult == LoadResultC::STOPPED)
            Log("The magic sheet file " + m_path + " could not be read whole");
        return m_loadResult == LoadResultC::LOADED;
    }
    const bool unread = m_loadResult == LoadResultC::REFUSED || m_loadResult == LoadResultC::STOPPED;
    // The load result stays as it was after the file is moved, so the flag keeps later saves from
    // moving aside the file that this one writes. If the move fails, the flag stays false and the
    // next save tries again.
    if (unread && !m_setAside && QFile::exists(QString::fromStdString(m_path))) {
        if (!SetAside())
            return false;
        m_setAside = true;
    }
    const QByteArray data = WriteDocument();
    Platform::EnsureParentDirectory(m_path);
    // The range points into data, which must stay alive and unchanged until the write returns.
    const ShowFileIo::ByteRange part{reinterpret_cast<const std::uint8_t*>(data.constData()),
                                     static_cast<std::size_t>(data.size())};
    const ShowFileIo::WriteStatus status = ShowFileIo::ReplaceFileAtomically(m_path, std::span(&part, 1));
    if (status != ShowFileIo::WriteStatus::OK) {
        Log("The magic sheets were not saved to " + m_path + ": " + ShowFileIo::WriteStatusText(status));
        return false;
    }
    return true;
}
