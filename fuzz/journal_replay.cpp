// Replays arbitrary bytes as a journal and data file pair into a show, as the
// show storage does at start-up after a crash, and hands the same bytes to
// the readers of the generation markers and to the undo block unpacker.
//
// Input: a 16-bit little-endian journal length n (taken modulo the bytes
// that follow), n journal bytes, then the data file bytes.

#include "fuzz/support/FuzzEnvironment.h"

#include "Archive/TambFile.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPageLimits.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "tests/Support/ShowUnderTestC.h"
#include "tests/Support/StorageContextFakeC.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// One show for all inputs: making the real show document (its built-in
// effects, curves and fader pages) again for each input would cost most of
// the time. Before each input every list a replay fills is emptied (the
// built-in effects and curves go too), the fader pages hold their defaults
// again, the patch and the show information are cleared, and a fresh
// parameter type table takes the loaded records.
ShowUnderTestC& Show()
{
    static ShowUnderTestC show;
    return show;
}

ParameterTypeTableC* FreshParameterTypes()
{
    static std::unique_ptr<ParameterTypeTableC> table;
    table = std::make_unique<ParameterTypeTableC>();
    return table.get();
}

// The default fader pages, made once. A fader is its type name and target
// text (the rest is derived from them when they are set).
const FaderPagesC& DefaultPages()
{
    static const FaderPagesC* const pages = [] {
        auto* defaults = new FaderPagesC;
        defaults->LoadDefaults(0);
        return defaults;
    }();
    return *pages;
}

// Setting the defaults again costs more than the rest of a replay; most
// inputs leave the pages alone, so they are set only when one differs.
void ResetPages(FaderPagesC& pages)
{
    const FaderPagesC& defaults = DefaultPages();
    for (int page = 0; page < NUM_OF_SLIDER_PAGES; ++page) {
        for (int index = 0; index < NUM_OF_SLIDERS_PER_PAGE; ++index) {
            if (!pages.GetFader(page, index)->SameAs(*defaults.GetFader(page, index))) {
                pages.LoadDefaults(0);
                return;
            }
        }
    }
}

void ResetShow(ShowUnderTestC& show)
{
    show.cueLists.DeleteAll();
    show.groups.Clear();
    show.submasters.Clear();
    show.presets.Clear();
    for (PaletteKindListC* list = show.palettes.First(); list != nullptr;
         list = show.palettes.Next(list->GetListNumber()))
        list->Clear();
    show.macros.Clear();
    show.effects.Clear();
    show.snapshots.Clear();
    show.curves.Clear();
    show.showControl.Clear();
    show.library.RemoveAllUserDescs();
    show.settings.Reset();
    ResetPages(show.pages);
    show.GetPatch()->Clear();
    show.information.Clear();
    show.SetParameterTypeTable(FreshParameterTypes());
}

FuzzSupport::FuzzMemoryFileC& JournalFile()
{
    static FuzzSupport::FuzzMemoryFileC file("journal_replay_log");
    return file;
}

FuzzSupport::FuzzMemoryFileC& DataFile()
{
    static FuzzSupport::FuzzMemoryFileC file("journal_replay_dat");
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("journal_replay");
    CommandHistory::Create();
    Show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const std::size_t rest = size - 2;
    const std::size_t journalLength = rest == 0 ? 0 : (data[0] | (data[1] << 8)) % (rest + 1);
    const std::uint8_t* journalBytes = data + 2;
    const std::uint8_t* dataBytes = journalBytes + journalLength;
    if (!JournalFile().Replace(journalBytes, journalLength) || !DataFile().Replace(dataBytes, rest - journalLength))
        return 0;

    StorageGeneration::ReadJournalMark(JournalFile().Path());
    StorageGeneration::ReadDataMark(DataFile().Path());

    {
        Platform::FakeClockC clock;
        ShowUnderTestC& show = Show();
        ResetShow(show);
        StorageContextFakeC context;
        ShowStorageC storage;
        storage.SetClock(&clock);
        storage.SetContext(&show, &context);
        ShowLogFileC journal(JournalFile().Path());
        DataFileC dataFile(DataFile().Path());
        dataFile.SetContext(&show, &context);
        if (journal.Open(TambFile::OPEN_READ))
            storage.ProcessFiles(nullptr, journal, dataFile, false, true, true);
    }

    UnpackUndoFiles(data, static_cast<std::uint32_t>(size));
    return 0;
}
