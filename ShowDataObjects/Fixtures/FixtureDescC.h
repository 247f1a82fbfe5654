#pragma once
// The description of a fixture type: manufacturer, model, its modes, the
// header parameter lines, an optional measured colour table, and how it
// mixes colour.
//
// Colour-mixing kinds: 0 none, 1 additive with four extra emitters (types
// 384..387), 2 cyan/magenta/yellow, 3 red/green/blue, 4 RGB + amber, 5 RGB +
// white, 6 two colour scrollers, 7 RGB + three extra emitters, 8 one colour
// scroller, 9 colour wheel (type 199), 10 RGB + amber + white.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/GenericDescC.h"
#include "ShowDataObjects/Fixtures/ParameterLineC.h"

class FixtureDescC : public GenericDescC {
public:
    FixtureDescC();
    // A deep copy (modes, lines, texts and colour table duplicated).
    FixtureDescC(const FixtureDescC& other);
    FixtureDescC& operator=(const FixtureDescC&) = delete;
    ~FixtureDescC() override;

    // 0 plain, 1 SubKind1FixtureDescC, 2 SubKind2FixtureDescC.
    std::int32_t GetSubKind() const { return m_subKind; }
    std::int32_t GetColorMixing() const { return m_colorMixing; }
    void SetColorMixing(std::int32_t kind) { m_colorMixing = kind; }

    const char* getManufacturer() const { return TextOf(m_manufacturer); }
    const char* getModel() const { return TextOf(m_model); }
    const char* GetThirdText() const { return TextOf(m_thirdText); }
    void SetManufacturer(const char* text) { SetText(m_manufacturer, text); }
    void SetModel(const char* text) { SetText(m_model, text); }
    void SetThirdText(const char* text) { SetText(m_thirdText, text); }

    bool IsRemoteDimmer() const { return m_remoteDimmer; }
    void SetRemoteDimmer(bool remote) { m_remoteDimmer = remote; }

    // The lamp-control command names the type offers, in library order
    // (at most 80 characters each; they may hold underscores).
    const std::vector<std::string>& GetLampCommands() const { return m_lampCommands; }
    void SetLampCommands(std::vector<std::string> commands) { m_lampCommands = std::move(commands); }

    const std::vector<FixtureModeC>& GetModes() const { return m_modes; }
    // For changes that keep the modes in place (dependency links, flags).
    std::vector<FixtureModeC>& Modes() { return m_modes; }
    // Replaces the modes by copies of the list.
    void SetModes(const std::vector<FixtureModeC>& modes);
    // Takes the list's modes over.
    void SetModes(std::vector<FixtureModeC>&& modes);

    const ColorTableMatchDataC* GetColorTable() const { return m_colorTable.get(); }
    // Deletes the old table and keeps a copy of the new one, or none.
    void SetColorTable(const ColorTableMatchDataC* table);

    const std::vector<ParameterLineC>& GetParameterLines() const { return m_parameterLines; }
    // A line of the same type gets the new numbers and reference; otherwise
    // a new line is appended.
    void SetParameterLine(std::uint32_t type, std::uint32_t first, std::uint32_t second, const CUUID& reference);
    // The first line of the type: its numbers (each written only where a
    // place is given) and its reference; null when there is no such line.
    const CUUID* FindParameterLine(std::uint32_t type, std::uint32_t* first, std::uint32_t* second) const;

    // True when any function of any parameter of any mode has the type.
    bool UsesParameterType(std::uint32_t type) const;

    // Copies type, key, texts, modes, colour table, remote-dimmer flag,
    // colour-mixing kind and parameter lines; the library flag only when
    // this one's is false; the sub-kind stays.
    void AssignFrom(const FixtureDescC& other);
    // False (no change) on a library description; else AssignFrom, then
    // (for sub-kind 2) the number, then the library flag false; true.
    virtual bool AssignUser(const FixtureDescC& other);

    // Works out the colour-mixing kind of a user fixture from the parameter
    // types it uses, and adds or removes the virtual colour parameters.
    void DetermineColorMixing();
    // Adds (types 1, 7, 8, 16) or removes a virtual parameter of the type;
    // true when the modes changed. Adding needs a first mode.
    bool EnsureVirtualParameter(std::uint32_t type, bool add);

    // The dependency links made when the description joins the library:
    // condition types into each function's depends-on list; for a parameter
    // that follows a master type, links between it and the master function.
    void MakeDependencyLinks();

    // One object: key, int sub-kind, int colour-mixing kind, manufacturer,
    // model, third text, bool remote dimmer, modes list, parameter lines
    // list. The library flag and the colour table are not stored.
    virtual bool Serialize(TambFile& archive);

protected:
    explicit FixtureDescC(std::int32_t subKind);

    std::int32_t m_subKind = 0;

private:
    std::int32_t m_colorMixing = 0;
    std::optional<std::string> m_manufacturer;
    std::optional<std::string> m_model;
    std::optional<std::string> m_thirdText;
    std::vector<FixtureModeC> m_modes;
    std::unique_ptr<ColorTableMatchDataC> m_colorTable;
    std::vector<ParameterLineC> m_parameterLines;
    bool m_remoteDimmer = false;
    std::vector<std::string> m_lampCommands;
};
