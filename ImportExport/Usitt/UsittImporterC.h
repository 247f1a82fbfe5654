#pragma once
// The base of the four dialect importers. An importer reads lines through
// the text reader until the text ends or another dialect takes over, and
// collects what it reads as objects; Apply later builds the show from them.
//
// The run is a state machine: between objects (1), skipping an object (2),
// done (3), and the importer's own object states (4 and up). A basic
// keyword acts at once, also inside an object; an object keyword stores the
// open object and opens the next; a secondary keyword goes to the open
// object, and is error 15 outside one or where the object does not take it.
// Run returns the console code of the dialect that reads on (0 when the
// text is done): a CONSOLE line hands over to that console's importer, a
// MANUFACTUR line that leaves the importer's manufacturer to the plain one.
//
// Lives for one import on the thread that imports; no lock.

#include <cstddef>
#include <vector>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittKeywordTableC.h"

class IShowDataC;
class UsittTextReaderC;

class UsittImporterC {
public:
    enum State : int { STATE_BETWEEN = 1, STATE_SKIP = 2, STATE_DONE = 3, STATE_FIRST_OBJECT = 4 };

    // How an importer takes part in the run.
    struct DialectC {
        int manufacturerCode = Usitt::MANUFACTURER_NONE;
        int consoleCode = Usitt::CONSOLE_PLAIN;
        int channelMax = Usitt::PLAIN_CHANNEL_MAX;
        int dimmerMax = Usitt::PLAIN_DIMMER_MAX;
        // The plain importer reads on whatever the manufacturer; the others
        // stop when a MANUFACTUR line names another one.
        bool followsManufacturer = true;
        const char* name = "";
    };
    // A keyword of a dialect's table.
    struct KeywordC {
        int id;
        const char* text;
    };

    UsittImporterC(UsittTextReaderC& reader, const DialectC& dialect);
    virtual ~UsittImporterC();
    UsittImporterC(const UsittImporterC&) = delete;
    UsittImporterC& operator=(const UsittImporterC&) = delete;

    // Reads on from the next line; the next importer's console code, or 0
    // when the text is done.
    virtual int Run();
    // Builds the show from what was collected. False when this dialect
    // cannot build a show (yet): the show is not touched.
    virtual bool Apply(IShowDataC& show) = 0;
    // A basic keyword (or code 0, 240, 241, 242); true: stop reading.
    virtual bool HandleBasicKeyword(int id);
    // Opens an object for an object keyword (or code 496): the next state,
    // STATE_SKIP to skip the object with its secondaries.
    virtual int HandleObjectKeyword(int id) = 0;
    // A running number for objects the importer makes; 1 here.
    virtual int NextGeneratedNumber() { return 1; }
    // Objects collected so far (all lists).
    virtual int GetCollectedCount() const { return 0; }

    const DialectC& GetDialect() const { return m_dialect; }
    int GetChannelLimit() const { return m_channelLimit; }
    int GetDimmerLimit() const { return m_dimmerLimit; }
    const UsittKeywordTableC& GetKeywords() const { return m_keywords; }
    // Channels any collected object gave a level (index channel - 1).
    const std::vector<bool>& GetChannelUse() const { return m_channelUse; }

protected:
    // Start of each Run: the limits at the dialect's maxima; derived classes
    // reset their per-run collections.
    virtual void ResetRun();
    // A secondary keyword for the open object in state; false: not taken
    // (error 15).
    virtual bool HandleSecondary(int state, int id);
    // Stores the object open in state (leaving it).
    virtual void StoreObject(int state);
    // PATCH: ignored unless the dialect reads it.
    virtual void HandlePatch() {}
    // SET PATCH DEFAULT: nothing unless the dialect patches.
    virtual void DefaultPatch() {}
    // SET with a word beginning "$": ignored unless the dialect takes it.
    virtual void HandleSetDollarWord(const char* word) { (void)word; }
    // The dialect's own basic keywords: ignored unless read. False.
    virtual bool HandleOwnBasicKeyword(int id)
    {
        (void)id;
        return false;
    }

    // A dialect's own keywords of one class.
    struct KeywordSetC {
        const KeywordC* keywords = nullptr;
        int count = 0;
    };
    template <std::size_t N>
    static KeywordSetC Keywords(const KeywordC (&keywords)[N])
    {
        return {keywords, static_cast<int>(N)};
    }
    // Fills the table in the order the text's classes are listed: common
    // basic keywords, own basic ones, common object keywords, own object
    // ones, common secondaries, own secondaries.
    void FillKeywords(KeywordSetC ownBasic, KeywordSetC ownObject, KeywordSetC ownSecondary);
    void MarkChannelUsed(int channel);
    void SetConsoleCode(int code) { m_dialect.consoleCode = code; }

    UsittTextReaderC& m_reader;
    UsittKeywordTableC m_keywords;
    int m_channelLimit;
    int m_dimmerLimit;

private:
    int RunState(int state);
    int RunObjectState(int state);
    void HandleSet();
    bool StillReading() const;

    DialectC m_dialect;
    std::vector<bool> m_channelUse;
};
