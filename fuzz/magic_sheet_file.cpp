// Arbitrary "magicsheets.vek" documents through the magic sheet list's
// reader. A document loads, stops early or is refused, never crashes; the
// list's invariants hold afterwards (a sheet is active exactly when it is in
// the active list, once; every channel item is among the items and has a
// style), and whatever loaded writes and reads back with every item.

#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetListC.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void CheckList(MagicSheetListC& list)
{
    std::size_t active = 0;
    for (const auto& [name, sheet] : list.Sheets()) {
        const auto& listed = list.ActiveSheets();
        const auto count = std::count(listed.begin(), listed.end(), sheet.get());
        if (count != (sheet->IsActive() ? 1 : 0))
            __builtin_trap();
        active += sheet->IsActive() ? 1 : 0;
        for (MagicSheetChannelC* channel : sheet->Channels()) {
            const auto& items = sheet->Items();
            if (channel->Symbol() == nullptr ||
                std::none_of(items.begin(), items.end(), [channel](const auto& item) { return item.get() == channel; }))
                __builtin_trap();
        }
    }
    if (active != list.ActiveSheets().size())
        __builtin_trap();
}

std::size_t ItemCount(const MagicSheetListC& list)
{
    std::size_t count = 0;
    for (const auto& entry : list.Sheets())
        count += entry.second->Items().size();
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MagicSheetListC list;
    list.SetFilePath("/nonexistent/magicsheets.vek");
    list.Serialise(true); // the "Default" style; no file
    list.ReadDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    CheckList(list);

    MagicSheetListC again;
    again.SetFilePath("/nonexistent/magicsheets.vek");
    again.Serialise(true);
    if (again.ReadDocument(list.WriteDocument()) != MagicSheetListC::LoadResultC::LOADED)
        __builtin_trap();
    CheckList(again);
    // Names that differ only in what XML does not keep apart (line ends,
    // blank names) may meet in one sheet; no item is lost.
    if (again.Sheets().size() > list.Sheets().size() || ItemCount(again) != ItemCount(list))
        __builtin_trap();
    return 0;
}
