#pragma once
// What the tests of the fixture definition import share: the installed
// package of open fixture definitions (missing: a failure under CI=true, a
// skip elsewhere), a library loaded from an import's text, and short texts
// of what a loaded fixture type holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/ImportedParameterTypesC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"

namespace FixtureImportTest {

inline const char* PackageFolder() { return "/usr/share/qlcplus/fixtures"; }

inline std::string PackageFile(const char* relative) { return std::string(PackageFolder()) + "/" + relative; }

// True when the package is installed; a failure under CI=true otherwise.
inline bool PackageInstalled()
{
    if (std::filesystem::is_directory(PackageFolder()))
        return true;
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::strcmp(ci, "true") == 0)
        ADD_FAILURE() << "the package qlcplus-data is not installed (" << PackageFolder() << ")";
    return false;
}

// A library and its parameter types, loaded from an import's library text.
struct LoadedLibraryC {
    ParameterTypeTableC types;
    FixtureDescListC library;

    explicit LoadedLibraryC(const FixtureImportRunC& run)
    {
        const std::string text = run.LibraryText({});
        library.LoadLibraryData(&types, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
    }

    const FixtureDescC* Fixture(const std::string& manufacturer, const std::string& model) const
    {
        return library.FindByManufacturerModel(manufacturer.c_str(), model.c_str());
    }

    std::string TypeName(std::uint32_t type) const
    {
        const ParameterTypeC* record = types.Find(static_cast<int>(type));
        return record != nullptr && record->GetName() != nullptr ? record->GetName() : std::to_string(type);
    }

    // "Pan@0+1 Tilt@2+3 Intensity@5 Hue@v": each parameter of the first mode
    // with its offsets (coarse first), "v" for a parameter without one.
    std::string Layout(const FixtureDescC& fixture) const
    {
        std::string text;
        for (const FixtureParameterC& parameter : fixture.GetModes().front().m_parameters) {
            text += text.empty() ? "" : " ";
            text += TypeName(parameter.m_functions.Functions().front().m_parameterType) + "@";
            if (parameter.Offsets().empty())
                text += "v";
            for (std::size_t i = 0; i < parameter.Offsets().size(); ++i)
                text += (i == 0 ? "" : "+") + std::to_string(parameter.Offsets()[i].m_offset);
        }
        return text;
    }

    // "0-15 1/1 White|16-31 2/2 Red": the slots of the first parameter of
    // the type.
    std::string Slots(const FixtureDescC& fixture, const std::string& typeName) const
    {
        for (const FixtureParameterC& parameter : fixture.GetModes().front().m_parameters) {
            const FixtureFunctionC& function = parameter.m_functions.Functions().front();
            if (TypeName(function.m_parameterType) != typeName)
                continue;
            std::string text;
            for (const SlotGroupC& group : function.m_slotGroups) {
                for (const FixtureSlotC& slot : group.m_slots) {
                    text += text.empty() ? "" : "|";
                    text += std::to_string(slot.m_outputFrom) + "-" + std::to_string(slot.m_outputTo) + " " +
                            std::to_string(slot.m_userMinimum) + "/" + std::to_string(slot.m_userMaximum) + " " +
                            slot.GetName();
                }
            }
            return text;
        }
        return "no parameter " + typeName;
    }
};

} // namespace FixtureImportTest
