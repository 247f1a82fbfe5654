/*
 * Builds a list of translated texts for each category that has a source table and answers lookups
 * with copies from those lists. Positions without a source text hold an empty text, so a gap and a
 * refused lookup look alike to the caller. The constructor fills everything before Instance
 * publishes the pointer, which is what lets readers go without a lock. The free functions at the
 * end go through Instance and so build the catalogue if none exists.
 */
#include "Text/TextCatalogueC.h"

#include "Common/AssertHandler.h"
#include "Text/BoundedTextCopy.h"
#include "Text/CommandKeywords.h"
#include "Text/TextTables.h"
#include "Text/TranslateCatalogueText.h"

#include <QByteArray>

#include <algorithm>
#include <mutex>
#include <new>

namespace {

// Both FillCategory and List refuse this category, so even a table for it stays unseen.
constexpr int NO_LIST_CATEGORY = 17;
constexpr int PRINT_MESSAGES_CATEGORY = 24;
constexpr int PARSER_ERROR_CATEGORY = 34;

constexpr char kEmptyText8[1] = {0};
constexpr char16_t kEmptyTextUtf16[1] = {0};

// An empty text that is not null.
QString EmptyText()
{
    return QString::fromLatin1("", 0);
}

// A function-local static is set up on first use, so the mutex also works for calls made during
// static initialisation.
std::mutex& CreateMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::atomic<TextCatalogueC*> TextCatalogueC::sm_Instance{nullptr};

TextCatalogueC* TextCatalogueC::Instance()
{
    // Pairs with the release store below: a thread that sees the pointer also sees the filled
    // lists.
    TextCatalogueC* catalogue = sm_Instance.load(std::memory_order_acquire);
    if (catalogue)
        return catalogue;
    std::lock_guard<std::mutex> lock(CreateMutex());
    // Asked again because another thread may have built it while this one waited; the mutex
    // already gives the ordering.
    catalogue = sm_Instance.load(std::memory_order_relaxed);
    if (!catalogue) {
        catalogue = new TextCatalogueC();
        sm_Instance.store(catalogue, std::memory_order_release);
    }
    return catalogue;
}

void TextCatalogueC::Create()
{
    Instance();
}

void TextCatalogueC::Shutdown()
{
    std::lock_guard<std::mutex> lock(CreateMutex());
    delete sm_Instance.exchange(nullptr, std::memory_order_acq_rel);
}

// Instance holds the creation mutex while this runs, so nothing called from here may ask Instance:
// the pointer is still null and the mutex cannot be locked twice.
TextCatalogueC::TextCatalogueC()
{
    FillMessageTables();
    FillKeyHelp();
    FillCommandKeywords();
    FillParserErrors();
    FillPrintMessages();
}

TextCatalogueC::~TextCatalogueC() = default;

void TextCatalogueC::FillMessageTables()
{
    for (int category = 0; category < CATEGORY_COUNT; ++category)
        if (category != PRINT_MESSAGES_CATEGORY && category != PARSER_ERROR_CATEGORY)
            FillCategory(category);
}

void TextCatalogueC::FillParserErrors()
{
    FillCategory(PARSER_ERROR_CATEGORY);
}

void TextCatalogueC::FillPrintMessages()
{
    FillCategory(PRINT_MESSAGES_CATEGORY);
}

void TextCatalogueC::FillCategory(int category)
{
    const TextCategoryTableC* table = FindTextCategoryTable(category);
    if (!table || category == NO_LIST_CATEGORY)
        return;
    QStringList& list = m_Lists[static_cast<std::size_t>(category)];
    list.clear();
    list.reserve(table->m_Size);
    for (int i = 0; i < table->m_Size; ++i)
        list.append(EmptyText());
    // Starting at -1 lets index 0 pass. A skipped entry leaves it alone: of 5, 3, 6 the 3 is
    // dropped and 6 is still taken.
    int previous = -1;
    for (const TextEntryC& entry : table->m_Entries) {
        // Each index once, ascending, inside the list.
        if (!VEK_ASSERT_TEXT(entry.m_Index > previous && entry.m_Index < table->m_Size,
                             "text table index out of order or out of range"))
            continue;
        previous = entry.m_Index;
        list[entry.m_Index] = TranslateCatalogueText(table->m_Context, entry.m_Source, entry.m_Comment);
    }
}

const QStringList* TextCatalogueC::List(int category) const
{
    // As unsigned, a negative category becomes a huge number, so one comparison covers both ends.
    if (static_cast<unsigned>(category) >= static_cast<unsigned>(CATEGORY_COUNT) || category == NO_LIST_CATEGORY)
        return nullptr;
    return &m_Lists[static_cast<std::size_t>(category)];
}

QString TextCatalogueC::GetText(int category, int index) const
{
    const QStringList* list = List(category);
    if (!list || index < 0 || index >= list->size())
        return EmptyText();
    return list->at(index);
}

const char* TextCatalogueC::CopyText8(int category, int index, char* buffer, int length) const
{
    if (length <= 0)
        return kEmptyText8;
    const QByteArray text = GetText(category, index).toUtf8();
    CopyUtf8Bounded(buffer, text.constData(), static_cast<std::size_t>(text.size()), length);
    return buffer;
}

const char16_t* TextCatalogueC::CopyTextUtf16(int category, int index, char16_t* buffer, int length) const
{
    if (length <= 0)
        return kEmptyTextUtf16;
    const QString text = GetText(category, index);
    CopyUtf16Bounded(buffer, QStringView(text).utf16(), static_cast<std::size_t>(text.size()),
                     length);
    return buffer;
}

int TextCatalogueC::TextCount(int category) const
{
    const QStringList* list = List(category);
    return list ? static_cast<int>(list->size()) : 0;
}

bool TextCatalogueC::FindKeyHelp(KeyHelpEntryC& entry, int keyId) const
{
    for (const KeyHelpS& help : m_KeyHelp) {
        if (help.keyId == keyId) {
            entry.m_KeyId = help.keyId;
            entry.m_Paragraphs = help.paragraphs;
            // Clears kinds left from an earlier lookup; FillKeyHelp stores at most
            // MAX_PARAGRAPH_KINDS, so the copy fits.
            entry.m_Kinds.fill(KEYHELP_TEXT);
            std::copy(help.kinds.begin(), help.kinds.end(), entry.m_Kinds.begin());
            return true;
        }
    }
    return false;
}

QString GetText(int category, int index)
{
    return TextCatalogueC::Instance()->GetText(category, index);
}

const char* GetText8(int category, int index, char* buffer, int length)
{
    // Tested before Instance, so a call without room does not build the catalogue.
    if (length <= 0)
        return kEmptyText8;
    return TextCatalogueC::Instance()->CopyText8(category, index, buffer, length);
}

const char16_t* GetTextUtf16(int category, int index, char16_t* buffer, int length)
{
    if (length <= 0)
        return kEmptyTextUtf16;
    return TextCatalogueC::Instance()->CopyTextUtf16(category, index, buffer, length);
}
