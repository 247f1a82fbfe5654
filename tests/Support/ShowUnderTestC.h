#pragma once
// The real show document as the root of a show storage that a test, a
// benchmark or a fuzz target makes itself (the document's own storage stays
// unused unless its context is set). Around the document it holds the macro
// list that the macro player owns in the console, counts the level
// reference refreshes the storage asks for, and names the show's lists for
// short access.
//
// Header only, so that the benchmarks and fuzz targets can use it too.
// Used under the context lock, like the show data.

#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowInformationC.h"
#include "Platform/LocalClock.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <cstdint>

namespace Platform {
class IClockC;
}

class ShowUnderTestC : public ShowDocumentC {
public:
    // clock stamps the root's dispatches (null: the system clock).
    explicit ShowUnderTestC(Platform::IClockC* clock = nullptr)
        : ShowDocumentC(nullptr, Platform::SystemLocalClockC::Instance(), clock)
    {
        SetMacroList(&macros);
    }
    // The show lets go of the macro list before the list goes.
    ~ShowUnderTestC() override { SetMacroList(nullptr); }
    ShowUnderTestC(const ShowUnderTestC&) = delete;
    ShowUnderTestC& operator=(const ShowUnderTestC&) = delete;

    // Counts, then refreshes as the document does.
    void RefreshLevelReferences() override
    {
        ++refreshes;
        ShowDocumentC::RefreshLevelReferences();
    }

    // Patches the channel to one DMX address; false when the patch refuses.
    bool PatchChannel(std::uint32_t channel, std::uint32_t address)
    {
        PatchDefC entry;
        entry.SetChannel(channel);
        entry.SetAddress(address);
        entry.SetEndAddress(address);
        return GetPatch()->AddEntry(entry);
    }

    // The macro player's list, set on the show in the constructor.
    MacroListC macros;
    // The show's own lists, as the show made them.
    CueListsC& cueLists = *ShowData::GetCueLists();
    GroupListC& groups = *ShowData::GetGroupList();
    SubMasterListC& submasters = *ShowData::GetSubMasterList();
    PresetListC& presets = *ShowData::GetPresetList();
    PaletteListC& palettes = *ShowData::GetPaletteList();
    EffectListC& effects = *ShowData::GetEffectList();
    SnapshotListC& snapshots = *ShowData::GetSnapshotList();
    CurveListC& curves = *ShowData::GetCurveList();
    ShowControlListC& showControl = *ShowData::GetShowControlList();
    FixtureDescListC& library = *ShowData::GetFixtureLibrary();
    SystemSettingsC& settings = *ShowData::GetSystemSettings();
    FaderPagesC& pages = *ShowData::GetFaderPages();
    ParameterTypeTableC& parameterTypes = *ShowData::GetParameterTypeTable();
    ShowInformationC& information = GetShowInformationRecord();
    int refreshes = 0; // calls of RefreshLevelReferences
};
