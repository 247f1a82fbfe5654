/*
 * Shows a paged list of entries on a fixed grid of buttons. DoRefresh gets the current mode's list
 * from CollectEntries, brings m_page into range and fills or hides each button. Mode presses and
 * page steps change m_mode and m_page but don't rebuild anything themselves: like the show event,
 * they go through RequestRefresh, which enters the patch kind in the inherited m_changedKinds. The
 * sources are function objects that fetch the show and read its patch under a lock at each call.
 */
#include "Console/Displays/Cia/DisplayCIAQueryC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "Console/Displays/Cia/QueryButtonC.h"
#include "Engine/Context/ContextC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kQuery_DisplayTextCategory = 9;
constexpr int kQuery_TextKeywords = 101;
constexpr int kQuery_TextFixtureTypes = 107;
constexpr int kQuery_ButtonWidth = 85;
constexpr int kQuery_ButtonHeight = 48;
constexpr int kQuery_ColumnStep = 86;
constexpr int kQuery_GridLeftFromRight = 450;
// The arrows line up with the fourth and fifth grid rows: 145 is 1 + 48 * 3 and 193 is 1 + 48 * 4.
// A new button height needs new values here too.
constexpr int kQuery_PageUpTop = 145;
constexpr int kQuery_PageDownTop = 193;
constexpr int kQuery_TextFieldCount = 5;
constexpr const char* kQuery_LockOwner = "DisplayCIAQueryC DoRefresh";

QString QueryLatin(const char* text) { return PatchTypeInputRules::LibraryText(text); }

} // namespace

DisplayCIAQueryC::SourcesC DisplayCIAQueryC::SourcesC::FromShow(const std::function<IShowDataC*()>& show,
                                                                const std::function<TrackedMutexC*()>& lock)
{
    // Both functions keep their own copies of show and lock, so they stay usable after the
    // arguments are gone.
    SourcesC sources;
    sources.textFields = [show, lock](std::vector<QString>& fields) {
        // Taken before the show is fetched and held until the function returns, so the texts are
        // copied into QStrings while the patch is locked.
        ScopedTrackedLockC guard(lock ? lock() : nullptr, kQuery_LockOwner);
        IShowDataC* data = show ? show() : nullptr;
        PatchCollectionC* patch = data != nullptr ? data->GetPatch() : nullptr;
        if (patch == nullptr)
            return;
        for (const auto& [channel, entry] : patch->ByChannel()) {
            for (int index = 0; entry != nullptr && index < kQuery_TextFieldCount; ++index) {
                // A null field is skipped, but an empty one is still passed on.
                if (const char* text = entry->GetTextField(index))
                    fields.push_back(QString::fromUtf8(text));
            }
        }
    };
    sources.fixtureTypes = [show, lock](std::vector<QueryPageEntries::FixtureTypeC>& types) {
        ScopedTrackedLockC guard(lock ? lock() : nullptr, kQuery_LockOwner);
        IShowDataC* data = show ? show() : nullptr;
        PatchCollectionC* patch = data != nullptr ? data->GetPatch() : nullptr;
        FixtureDescListC* library = data != nullptr ? data->GetFixtureLibrary() : nullptr;
        if (patch == nullptr || library == nullptr)
            return;
        // Descriptions are compared by address, so a type used on many channels is listed once, at
        // its first appearance: channels with A, B, A give A, B.
        std::vector<const GenericDescC*> seen;
        for (const auto& [channel, entry] : patch->ByChannel()) {
            const GenericDescC* description = entry != nullptr ? library->FindByUuid(&entry->GetFixtureType()) : nullptr;
            // The type test must come before the static_cast below, which checks nothing itself.
            if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE ||
                std::find(seen.begin(), seen.end(), description) != seen.end())
                continue;
            seen.push_back(description);
            const auto* fixture = static_cast<const FixtureDescC*>(description);
            types.push_back({QueryLatin(fixture->getManufacturer()), QueryLatin(fixture->getModel())});
        }
    };
    return sources;
}

DisplayCIAQueryC::SourcesC DisplayCIAQueryC::SourcesC::Console()
{
    return FromShow(
        []() -> IShowDataC* {
            // Looked up inside the function and not when the sources are built, so the wrapper may
            // appear later; until then the show is null and the lists stay empty.
            ContextWrapperC* wrapper = ContextWrapperC::Existing();
            ContextC* context = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
            return context != nullptr ? context->GetShowData() : nullptr;
        },
        []() -> TrackedMutexC* {
            ContextWrapperC* wrapper = ContextWrapperC::Existing();
            return wrapper != nullptr ? wrapper->GetLock() : nullptr;
        });
}

DisplayCIAQueryC::DisplayCIAQueryC(QWidget* parent, SourcesC sources, IControlCommandQueueC* commands,
                                   DataNotifierC* notifier)
    : DisplayC(parent)
    , DataObserverC(1)
    , m_sources(std::move(sources))
    , m_keywords(new SoftSelectButtonC(this))
    , m_fixtureTypes(new SoftSelectButtonC(this))
    , m_pageUp(new SoftSelectButtonC(this))
    , m_pageDown(new SoftSelectButtonC(this))
{
    m_keywords->SetText(GetText(kQuery_DisplayTextCategory, kQuery_TextKeywords));
    m_keywords->SetSelectable(true);
    // Must agree with the initial m_mode, MODE_KEYWORDS.
    m_keywords->SetSelected(true);
    m_fixtureTypes->SetText(GetText(kQuery_DisplayTextCategory, kQuery_TextFixtureTypes));
    m_fixtureTypes->m_wordWrap = true;
    m_fixtureTypes->SetSelectable(true);
    m_fixtureTypes->SetSelected(false);
    m_pageUp->SetPixmap(QPixmap(QStringLiteral(":/images/misc/ss_uparrow.png")), QRect(), false);
    m_pageDown->SetPixmap(QPixmap(QStringLiteral(":/images/misc/ss_downarrow.png")), QRect(), false);
    // The arrows are left out here because DoRefresh sets their visibility from the page count.
    m_keywords->show();
    m_fixtureTypes->show();
    for (QueryButtonC*& button : m_queryButtons) {
        button = new QueryButtonC(this, commands);
        button->m_wordWrap = true;
        button->show();
    }
    connect(m_keywords, &SoftSelectButtonC::pressed, this, &DisplayCIAQueryC::KeywordsPressed);
    connect(m_fixtureTypes, &SoftSelectButtonC::pressed, this, &DisplayCIAQueryC::FixTypesPressed);
    connect(m_pageUp, &SoftSelectButtonC::pressed, this, &DisplayCIAQueryC::PageUp);
    connect(m_pageDown, &SoftSelectButtonC::pressed, this, &DisplayCIAQueryC::PageDown);
    // An explicit notifier wins over the one of the display services. With neither, the page is
    // not registered.
    DataNotifierC* registry = notifier != nullptr ? notifier : DisplayServicesC::Current().notifier;
    if (registry != nullptr)
        registry->Register(this, KIND_PATCH);
}

DisplayCIAQueryC::~DisplayCIAQueryC()
{
    // Asks the registration itself, since the constructor may have used either notifier or none.
    if (DataNotifierC* registry = RegisteredWith())
        registry->Unregister(this);
}

// Enters the patch kind as if the patch had changed. The search keeps it to one entry, however
// many presses come before the next refresh.
void DisplayCIAQueryC::RequestRefresh()
{
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), KIND_PATCH) == m_changedKinds.end())
        m_changedKinds.push_back(KIND_PATCH);
}

void DisplayCIAQueryC::KeywordsPressed()
{
    // The highlights are set even when the mode stays the same, but only a real switch goes back
    // to page 0; a press on the current mode keeps the page.
    m_keywords->SetSelected(true);
    m_fixtureTypes->SetSelected(false);
    if (m_mode != MODE_KEYWORDS) {
        m_mode = MODE_KEYWORDS;
        m_page = 0;
        RequestRefresh();
    }
}

void DisplayCIAQueryC::FixTypesPressed()
{
    m_keywords->SetSelected(false);
    m_fixtureTypes->SetSelected(true);
    if (m_mode != MODE_FIXTURE_TYPES) {
        m_mode = MODE_FIXTURE_TYPES;
        // The other list has its own page count, so the old page number means nothing in it.
        m_page = 0;
        RequestRefresh();
    }
}

void DisplayCIAQueryC::PageUp()
{
    // No upper limit is applied here, because only DoRefresh knows the page count.
    ++m_page;
    RequestRefresh();
}

void DisplayCIAQueryC::PageDown()
{
    // From page 0 this gives -1, which DoRefresh takes as the last page.
    --m_page;
    RequestRefresh();
}

void DisplayCIAQueryC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    RequestRefresh();
}

void DisplayCIAQueryC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const int right = width() - 1;
    m_keywords->setGeometry(right - kQuery_ButtonWidth, 1, kQuery_ButtonWidth, kQuery_ButtonHeight);
    m_fixtureTypes->setGeometry(right - kQuery_ButtonWidth, 1 + kQuery_ButtonHeight, kQuery_ButtonWidth, kQuery_ButtonHeight);
    m_pageUp->setGeometry(right - kQuery_ButtonWidth, kQuery_PageUpTop, kQuery_ButtonWidth, kQuery_ButtonHeight);
    m_pageDown->setGeometry(right - kQuery_ButtonWidth, kQuery_PageDownTop, kQuery_ButtonWidth, kQuery_ButtonHeight);
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            // Indexes run down the columns: index 7 is column 1, row 1, at x right - 364 and y 49.
            // The last column starts at right - 192 and so ends clear of the mode buttons at right
            // - 85.
            QueryButton((column * kRows) + row)
                ->setGeometry(right - kQuery_GridLeftFromRight + (kQuery_ColumnStep * column), 1 + (kQuery_ButtonHeight * row),
                              kQuery_ButtonWidth, kQuery_ButtonHeight);
        }
    }
}

std::vector<QueryPageEntries::EntryC> DisplayCIAQueryC::CollectEntries() const
{
    if (m_mode == MODE_KEYWORDS) {
        std::vector<QString> fields;
        if (m_sources.textFields)
            m_sources.textFields(fields);
        return QueryPageEntries::KeywordEntries(fields, CommandKeywordText(KW_Notes));
    }
    // Reached for any mode but keywords; DoRefresh has already turned away values outside the two
    // modes.
    std::vector<QueryPageEntries::FixtureTypeC> types;
    if (m_sources.fixtureTypes)
        m_sources.fixtureTypes(types);
    return QueryPageEntries::FixtureTypeEntries(types, CommandKeywordText(KW_Type));
}

void DisplayCIAQueryC::DoRefresh()
{
    // A hidden page does no work; showEvent asks for a refresh when it comes back.
    if (!isVisible() || (m_mode != MODE_KEYWORDS && m_mode != MODE_FIXTURE_TYPES))
        return;
    const std::vector<QueryPageEntries::EntryC> entries = CollectEntries();
    const int count = static_cast<int>(entries.size());
    // Rounds up: 24 entries give 47 / 24 = 1 page, 25 give 48 / 24 = 2, and none give 23 / 24 = 0.
    const int pages = (count + kPerPage - 1) / kPerPage;
    // With 50 entries there are 3 pages, so -1 becomes page 2 and 3 becomes page 0. A page lost
    // because the list shrank also falls back to 0.
    if (m_page == -1)
        m_page = pages - 1;
    else if (m_page >= pages)
        m_page = 0;
    // An empty list turns -1 into 0 - 1 = -1 again; this floor makes it 0, so the entry index
    // below can't be negative.
    m_page = std::max(m_page, 0);
    const bool paging = pages > 1;
    m_pageUp->setVisible(paging);
    m_pageDown->setVisible(paging);
    for (int index = 0; index < kPerPage; ++index) {
        QueryButtonC* button = QueryButton(index);
        // Index 0 on page 1 is entry 24.
        const int entry = (m_page * kPerPage) + index;
        if (entry < count) {
            const QueryPageEntries::EntryC& item = entries.at(static_cast<std::size_t>(entry));
            button->SetText(item.label);
            button->SetCommandText(item.command);
            button->show();
        } else {
            // The command is cleared along with the text, so a hidden button keeps nothing from
            // the previous page.
            button->SetText(QString());
            button->SetCommandText(QString());
            button->hide();
        }
    }
}
