#pragma once
// One entry of the show's patch: it ties a channel to a fixture type of the
// fixture library and to a range of output addresses, and carries the
// channel's patch attributes (label, texts, notes, proportion, curve, pan and
// tilt options, output interface, networked device, per-parameter wheel
// assignments). A channel may have several entries (its parts); an entry may
// have no channel (0: a device port no channel uses yet) or no address (0).
//
// State flags: exactly one of the bits 1 (the entry's device was found on
// the network), 2 (the default) and 4 (its gateway was reported lost) is
// set after every change through the setters; bit 1 wins over 2, 2 over 4,
// and no bit at all becomes 2.
//
// Every setter stores its value and, only when the value differs, marks the
// owner (the patch collection the entry was copied from, if any) dirty.
// Texts compare case-sensitively; a null text equals only a null text.
//
// No lock: entries are used under the context lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CUUID.h"
#include "ShowDataObjects/Patch/PatchParamWheelC.h"

class FixtureModeC;
class PatchCollectionC;
class TambFile;

class PatchDefC {
public:
    static constexpr std::uint32_t STATE_FOUND = 1;
    static constexpr std::uint32_t STATE_DEFAULT = 2;
    static constexpr std::uint32_t STATE_LOST = 4;

    static constexpr std::uint32_t OPTION_INVERT_PAN = 1;
    static constexpr std::uint32_t OPTION_INVERT_TILT = 2;
    static constexpr std::uint32_t OPTION_SWAP_PAN_TILT = 4;

    // Output paths.
    static constexpr std::int32_t INTERFACE_NONE = 0;
    static constexpr std::int32_t INTERFACE_ALL = 1;
    static constexpr std::int32_t INTERFACE_WDMX_ONLY = 2;
    static constexpr std::int32_t INTERFACE_ACN_ONLY = 3;
    static constexpr std::int32_t INTERFACE_DEVICE = 4;

    // Texts 0 to 3 are the user texts "Text1" to "Text4"; text 4 is the
    // display name of the fixture type.
    static constexpr int TEXT_COUNT = 5;
    static constexpr int FIXTURE_NAME_TEXT = 4;

    static constexpr std::int32_t DEFAULT_PROPORTION = 100;
    static constexpr double NO_CURVE = -1.0;
    static constexpr std::int32_t NO_SUB_DEVICE = -1;
    // The library's plain dimmer, "Luminaire,Incandescent".
    static constexpr const char* DEFAULT_FIXTURE_TYPE = "1631553D-CE8B-416F-B9C8-D8269CBA7F43";
    static constexpr const char* DEFAULT_FIXTURE_NAME = "Luminaire,Incandescent";

    using ParamWheels = std::vector<std::unique_ptr<PatchParamWheelC>>;

    // Every field at its default: state 2, channel 0, no address, universe
    // form on, interface 1, sub-device -1, proportion 100, no curve, the
    // default fixture type and its name as text 4; no owner.
    PatchDefC();
    // Every field of the source but the changed marker (clear); the wheels
    // deep; the owner becomes the source's.
    PatchDefC(const PatchDefC& source);
    PatchDefC& operator=(const PatchDefC&) = delete;
    virtual ~PatchDefC();

    // Marks the owner dirty, then takes every field of the source but the
    // owner and the changed marker through the setters. Wheels: lists of
    // another length are replaced; otherwise each element that differs in
    // type, wheel or presence of slot groups takes the source's.
    void Assign(const PatchDefC& source);
    // Every field but the changed marker and the device type equal; wheels
    // by type, wheel and presence of slot groups; the fixture mode pointer.
    bool Equals(const PatchDefC& other) const;

    // ---- setters ----------------------------------------------------------
    void SetStateFlags(std::uint32_t flags);
    void SetFlag(bool on);  // bit 1
    void SetFlag4(bool on); // bit 4
    void SetChannel(std::uint32_t channel);
    void SetChangedMarker(bool on);
    void SetLabel(const char* text);
    void SetFixtureType(const CUUID& type);
    void SetAddress(std::uint32_t address);
    void SetEndAddress(std::uint32_t address);
    void SetUniverseForm(bool on);
    void SetDoublingAddress(std::uint32_t address);
    // Whether the entry was patched as a named part of its channel. Like the
    // auxiliary value, a working value of the patch commands: not archived.
    void SetPartFlag(bool on);
    void SetAuxiliary(std::int32_t value);
    void SetInterface(std::int32_t path);
    // A new device type also sets the interface to 4.
    void SetDeviceType(const CUUID& type);
    void SetDeviceLabel(const char* text);
    void SetSubDevice(std::int32_t subDevice);
    void SetDevice(const CID& device);
    void SetExtraText(const char* text);
    void SetProportion(std::int32_t percent);
    void SetCurve(double curve);
    void SetInvertPan(bool on);
    void SetInvertTilt(bool on);
    void SetSwapPanTilt(bool on);
    void SetPanTiltOptions(std::uint32_t options);
    // Indexes 0 to 4 (others do nothing). The five texts are made on the
    // first text that is not null; a null text on an entry without them
    // changes nothing.
    void SetText(int index, const char* text);
    void SetNotes(const char* text);
    void SetFixtureMode(const FixtureModeC* mode);
    // The wheel of the parameter type: nothing when it is already that
    // wheel; otherwise a listed type takes the wheel (its slot groups
    // dropped) or a new element is appended. Marks the owner dirty.
    void SetParamWheel(std::int32_t parameterType, const CUUID& wheel);

    // ---- getters ----------------------------------------------------------
    std::uint32_t GetStateFlags() const { return m_state; }
    std::uint32_t GetChannel() const { return m_channel; }
    const char* GetLabel() const { return TextOf(m_label); }
    const CUUID& GetFixtureType() const { return m_fixtureType; }
    bool GetChangedMarker() const { return m_changed; }
    std::uint32_t GetAddress() const { return m_start; }
    std::uint32_t GetEndAddress() const { return m_end; }
    bool GetUniverseForm() const { return m_universeForm; }
    std::uint32_t GetDoublingAddress() const { return m_doubling; }
    bool GetPartFlag() const { return m_partFlag; }
    std::int32_t GetAuxiliary() const { return m_auxiliary; }
    std::int32_t GetInterface() const { return m_interface; }
    const CUUID& GetDeviceType() const { return m_deviceType; }
    const char* GetDeviceLabel() const { return TextOf(m_deviceLabel); }
    std::int32_t GetSubDevice() const { return m_subDevice; }
    const CID& GetDevice() const { return m_device; }
    const char* GetExtraText() const { return TextOf(m_extraText); }
    std::int32_t GetProportion() const { return m_proportion; }
    double GetCurve() const { return m_curve; }
    std::uint32_t GetPanTiltOptions() const { return m_options; }
    bool IsPanInverted() const { return (m_options & OPTION_INVERT_PAN) != 0; }
    bool IsTiltInverted() const { return (m_options & OPTION_INVERT_TILT) != 0; }
    bool ArePanTiltSwapped() const { return (m_options & OPTION_SWAP_PAN_TILT) != 0; }
    const char* GetNotes() const { return TextOf(m_notes); }
    const FixtureModeC* GetFixtureMode() const { return m_mode; }
    PatchCollectionC* GetOwner() const { return m_owner; }
    const ParamWheels& GetParamWheels() const { return m_wheels; }
    bool HasTexts() const { return m_texts != nullptr || m_defaultTexts; }

    // Text 0 to 4; null for another index or a text never set.
    const char* GetTextField(int index) const;
    // 0 without a doubling address (or one equal to the start), 1 for the A
    // half (doubling address above the start), 2 for the B half (below).
    int GetPartSide() const;
    // The first wheel of the parameter type, or null.
    PatchParamWheelC* FindParameterEntry(std::int32_t parameterType) const;

    // The address text into buffer (size bytes, always terminated): empty
    // without a start address; "u/a[-a2]" in the universe form, else
    // "a[-a2]"; then " A" or " B" for a doubled dimmer's half. toggle shows
    // the other form; without it the B half shows its pair's span.
    void FormatAddress(char* buffer, std::size_t size, bool toggle) const;

    // Stores or loads the entry as one object of version 0. Loading reads
    // into a fresh entry of its own and takes it over only when it is sound:
    // false, with the entry unchanged, when the object is missing (found
    // false) or damaged (found true): data that ends inside it, a text or
    // wheel count that cannot be, an address beyond the highest address.
    bool Serialize(TambFile& archive, bool* found = nullptr);

private:
    using Text = std::optional<std::string>;
    using Texts = std::array<Text, TEXT_COUNT>;

    static const char* TextOf(const Text& text) { return text ? text->c_str() : nullptr; }
    static bool SameText(const Text& a, const char* b);
    // Makes the texts block from the texts the entry answers now.
    void MakeTexts();
    // A block holding only the default texts gives way to m_defaultTexts.
    void CompactTexts();
    // Stores text (a copy, or none for null) when it differs; true then.
    static bool StoreText(Text& field, const char* text);
    static std::uint32_t NormalisedState(std::uint32_t flags);

    void MarkDirty() const;
    void SetOption(std::uint32_t bit, bool on);

    bool Load(TambFile& archive);
    void Store(TambFile& archive);

    std::uint32_t m_state = STATE_DEFAULT;
    std::uint32_t m_channel = 0;
    Text m_label;
    CUUID m_fixtureType;
    bool m_changed = false;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    bool m_universeForm = true;
    std::uint32_t m_doubling = 0;
    bool m_partFlag = false;
    // The texts of a new entry (only the default fixture name), held without
    // a texts block: nearly every entry of a rig keeps them, and a block
    // costs a few hundred bytes an entry. Never set while m_texts is.
    bool m_defaultTexts = false;
    std::int32_t m_auxiliary = 0;
    std::int32_t m_interface = INTERFACE_ALL;
    CUUID m_deviceType;
    Text m_deviceLabel;
    std::int32_t m_subDevice = NO_SUB_DEVICE;
    CID m_device;
    Text m_extraText;
    std::int32_t m_proportion = DEFAULT_PROPORTION;
    double m_curve = NO_CURVE;
    std::uint32_t m_options = 0;
    ParamWheels m_wheels;
    std::unique_ptr<Texts> m_texts;
    Text m_notes;
    PatchCollectionC* m_owner = nullptr;
    const FixtureModeC* m_mode = nullptr;
};
