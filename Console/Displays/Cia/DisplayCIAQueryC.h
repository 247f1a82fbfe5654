#pragma once
// The query page (type 80): the keywords of the patch's text fields, or the
// fixture types the patch uses, as up to 24 buttons a page (four columns of
// six, numbered down the columns). A press types "Notes <keyword>" (blanks
// shown and typed as "_") or "Type <manufacturer> <model>" into the command
// line. Keywords and Fixture Types switch the list, two arrows page through
// it with wrap-around. The list is rebuilt only while shown: on a show, a
// switch, a page step and a patch change (data kind 18).
//
// Owned by its Qt parent (the CIA manager). GUI thread; the sources read the
// patch under the context lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Cia/QueryPageEntries.h"

#include <array>
#include <functional>
#include <vector>

class DataNotifierC;
class IControlCommandQueueC;
class IShowDataC;
class QueryButtonC;
class SoftSelectButtonC;
class TrackedMutexC;

class DisplayCIAQueryC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    static constexpr int TYPE = 0x50;
    static constexpr int KIND_PATCH = 18;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 6;
    static constexpr int kPerPage = kColumns * kRows;
    enum ModeE { MODE_KEYWORDS = 0, MODE_FIXTURE_TYPES = 1 };

    // Where the entries come from; a missing function gives none.
    struct SourcesC {
        // Appends every text field (0 to 4) of every patch entry.
        std::function<void(std::vector<QString>& fields)> textFields;
        // Appends the fixture type of every patch entry found in the library.
        std::function<void(std::vector<QueryPageEntries::FixtureTypeC>& types)> fixtureTypes;

        // The show of the console's own context, under its lock.
        static SourcesC Console();
        // The show and the lock the functions return at each call.
        static SourcesC FromShow(const std::function<IShowDataC*()>& show, const std::function<TrackedMutexC*()>& lock);
    };

    // commands may be null (nothing queued); notifier null: the display
    // services' notifier. Neither is owned.
    DisplayCIAQueryC(QWidget* parent, SourcesC sources, IControlCommandQueueC* commands,
                     DataNotifierC* notifier = nullptr);
    ~DisplayCIAQueryC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;

    // ---- for the tests and the gallery ----
    int Mode() const { return m_mode; }
    int Page() const { return m_page; }
    QueryButtonC* QueryButton(int index) const { return m_queryButtons.at(static_cast<std::size_t>(index)); }
    SoftSelectButtonC* KeywordsButton() const { return m_keywords; }
    SoftSelectButtonC* FixtureTypesButton() const { return m_fixtureTypes; }
    SoftSelectButtonC* PageUpButton() const { return m_pageUp; }
    SoftSelectButtonC* PageDownButton() const { return m_pageDown; }

public Q_SLOTS:
    void KeywordsPressed();
    void FixTypesPressed();
    void PageUp();
    void PageDown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RequestRefresh();
    std::vector<QueryPageEntries::EntryC> CollectEntries() const;

    SourcesC m_sources;
    SoftSelectButtonC* m_keywords;
    SoftSelectButtonC* m_fixtureTypes;
    SoftSelectButtonC* m_pageUp;
    SoftSelectButtonC* m_pageDown;
    std::array<QueryButtonC*, kPerPage> m_queryButtons{};
    int m_mode = MODE_KEYWORDS;
    int m_page = 0;
};
