#pragma once
// A small show for the cue-list tests: a fake show root (system settings,
// parameter types, home values, colour systems, resolvable references) and
// a cue list that uses it, with short helpers to record and read levels.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/ICueListRootC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

namespace CueTest {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;   // focus
constexpr int RED = 11;  // colour, linked with GREEN in one colour system
constexpr int GREEN = 12;
constexpr int GOBO = 20; // image

// Settings, parameter types, home values and colour systems of a small show.
class FakeRoot : public ICueListRootC {
public:
    FakeRoot()
    {
        m_types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, nullptr));
        m_types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, nullptr));
        m_types.Add(ParameterTypeC(RED, "Red", "R", PARAMETER_CATEGORY_COLOUR, 0, nullptr));
        m_types.Add(ParameterTypeC(GREEN, "Green", "G", PARAMETER_CATEGORY_COLOUR, 0, nullptr));
        m_types.Add(ParameterTypeC(GOBO, "Gobo", "Gb", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
    }

    SystemSettingsC* GetSystemSettings() override { return &settings; }
    const IntMapC* GetParameterTypeTable() override { return &m_types; }
    std::uint32_t GetLastDispatchTime() override { return dispatchTime; }
    double GetParameterHome(const ChannelLevelC*, int, int type) override
    {
        auto it = homes.find(type);
        return it != homes.end() ? it->second : 0.0;
    }
    void FindSystem(int, int type, std::set<int>& types, bool) override
    {
        if (linkColours && (type == RED || type == GREEN)) {
            types.insert(RED);
            types.insert(GREEN);
        }
    }
    // What a palette or preset holds for every channel parameter: a level,
    // which may refer on to another palette or preset.
    struct Held {
        double level = 0.0;
        int refKind = LevelDataC::REF_PLAIN;
        TObjectId source;
    };
    // Palette n holds the plain level palettes[n]; otherwise the palette or
    // preset (type, number) holds held[{type, number}]. Every look-up is
    // counted.
    ParamLevelC* FindTargetChannelLevel(int type, const TObjectId& id, const ParamLevelC& entry, bool, bool) override
    {
        ++lookups;
        Held value;
        auto plain = palettes.find(id.number);
        auto it = held.find({type, id.number});
        if (type == LevelDataC::REF_PALETTE && plain != palettes.end())
            value.level = plain->second;
        else if (it != held.end())
            value = it->second;
        else
            return nullptr;
        auto& list = m_lists[{type, id.number}];
        if (!list)
            list = std::make_unique<ChannelLevelListC>(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
        ParamLevelC* found = list->FindEntry(entry.GetChannel(), entry.GetParamNumber(), true);
        found->SetLevel(value.level);
        if (value.refKind != LevelDataC::REF_PLAIN)
            found->GetLevelData()->SetSource(value.refKind, value.source);
        return found;
    }

    SystemSettingsC settings;
    std::map<int, double> homes;
    std::map<double, double> palettes;
    std::map<std::pair<int, double>, Held> held;
    int lookups = 0;
    bool linkColours = true;
    std::uint32_t dispatchTime = 1000;

private:
    ParameterTypeTableC m_types;
    // The entries handed out, kept while the root lives.
    std::map<std::pair<int, double>, std::unique_ptr<ChannelLevelListC>> m_lists;
};

// A plain level, as an argument.
class Level : public LevelDataC {
public:
    explicit Level(double level) { SetLevel(level, 0); }
};

// A cue list numbered 1 on a fake root.
class CueListFixture : public ::testing::Test {
protected:
    CueListFixture()
    {
        list.SetCueListNumber(1.0);
        list.SetShowRoot(&root);
    }

    // Records a level into a cue (created), tracking or cue-only.
    void Record(double cue, int channel, int parameter, double level, bool preserve = false,
                bool systemBlocks = false)
    {
        list.FindTarget(cue, true, CueListC::NONE);
        list.RecordLevel(cue, LevelTemplateC(channel, parameter), Level(level), preserve, false, systemBlocks,
                         CueListC::NONE, CueListC::NONE);
    }
    // The level in force at the cue (the home value when nothing supplies
    // one).
    double ValueAt(double cue, int channel, int parameter = INTENSITY)
    {
        LevelDataC value;
        list.TrackedValueAt(list.FindTarget(cue, false, CueListC::NONE), LevelTemplateC(channel, parameter), value);
        return value.GetLevel();
    }
    // The source number of the value at the cue (-4.0 when none).
    double SourceOf(double cue, int channel, int parameter = INTENSITY, bool resolve = false)
    {
        double source = -99.0;
        list.FindTrackedSource(list.FindTarget(cue, false, CueListC::NONE), LevelTemplateC(channel, parameter),
                               resolve, &source);
        return source;
    }
    int StateAt(double cue, int channel, int parameter = INTENSITY)
    {
        return list.EntryStateAt(cue, LevelTemplateC(channel, parameter));
    }
    // The cue's own entry (any state), or null.
    ParamLevelC* Own(double cue, int channel, int parameter = INTENSITY)
    {
        TargetC* target = list.FindTarget(cue, false, CueListC::NONE);
        return target != nullptr ? target->GetLevels().FindEntry(channel, parameter, false) : nullptr;
    }
    // The cue's whole look (resolved), or one channel of it with states.
    std::map<std::pair<int, int>, double> Look(double cue)
    {
        ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        list.ComputeLevelsAt(cue, out, true, false, false, CueListC::NONE);
        std::map<std::pair<int, int>, double> look;
        for (const ParamLevelC* e = out.FirstEntry(); e != nullptr; e = out.NextEntry(e))
            look[{e->GetChannel(), e->GetParamNumber()}] = e->GetStoredLevel();
        return look;
    }
    // A channel list of plain entries.
    static std::unique_ptr<ChannelLevelListC> Channels(std::vector<std::pair<int, int>> keys)
    {
        auto channels = std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
        for (auto [channel, parameter] : keys)
            channels->FindEntry(channel, parameter, true);
        return channels;
    }

    FakeRoot root;
    CueListC list;
};

} // namespace CueTest
