/*
 * Keeps the values of one patch entry and tells its owner when they change. The setters compare
 * before they store, through StoreValue or StoreText, and call MarkDirty on a difference; state
 * flags also pass through NormalisedState, so that the three state bits never stand together. The
 * five texts live in a block that is made only when an entry departs from the default texts, so
 * code that reads them goes through GetTextField, which answers alike with and without the block.
 * Assign and Equals build on these same paths, and FormatAddress turns the stored addresses into
 * display text.
 */
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

PatchDefC::PatchDefC()
    : m_fixtureType(CUUID::CUUIDFromText(DEFAULT_FIXTURE_TYPE))
{
    // With this flag set and no texts block, GetTextField answers the default fixture name for
    // text 4 and null for texts 0 to 3.
    m_defaultTexts = true;
}

PatchDefC::PatchDefC(const PatchDefC& source)
    : m_state(NormalisedState(source.m_state))
    , m_channel(source.m_channel)
    , m_label(source.m_label)
    , m_fixtureType(source.m_fixtureType)
    , m_changed(false)
    , m_start(source.m_start)
    , m_end(source.m_end)
    , m_universeForm(source.m_universeForm)
    , m_doubling(source.m_doubling)
    , m_partFlag(source.m_partFlag)
    , m_defaultTexts(source.m_defaultTexts)
    , m_auxiliary(source.m_auxiliary)
    , m_interface(source.m_interface)
    , m_deviceType(source.m_deviceType)
    , m_deviceLabel(source.m_deviceLabel)
    , m_subDevice(source.m_subDevice)
    , m_device(source.m_device)
    , m_extraText(source.m_extraText)
    , m_proportion(source.m_proportion)
    , m_curve(source.m_curve)
    , m_options(source.m_options)
    , m_notes(source.m_notes)
    , m_owner(source.m_owner)
    , m_mode(source.m_mode)
{
    // Each wheel is cloned, so editing one in the copy leaves the source's alone. The loop
    // dereferences without a check: the list must hold no null element.
    for (const auto& wheel : source.m_wheels)
        m_wheels.push_back(std::make_unique<PatchParamWheelC>(*wheel));
    if (source.m_texts)
        m_texts = std::make_unique<Texts>(*source.m_texts);
}

PatchDefC::~PatchDefC() = default;

// ---- helpers -----------------------------------------------------------------

bool PatchDefC::SameText(const Text& a, const char* b)
{
    // With a null on either side the texts are equal only if both are null, so an empty string
    // differs from null and strcmp gets two real strings.
    if (!a || b == nullptr)
        return !a && b == nullptr;
    return std::strcmp(a->c_str(), b) == 0;
}

bool PatchDefC::StoreText(Text& field, const char* text)
{
    // A text that points into the field itself survives: the same text returns here, and otherwise
    // the new string is built before the old one is replaced.
    if (SameText(field, text))
        return false;
    if (text == nullptr)
        field.reset();
    else
        field = std::string(text);
    return true;
}

std::uint32_t PatchDefC::NormalisedState(std::uint32_t flags)
{
    // The highest-ranking bit clears those below it: 5 becomes 1, 6 becomes 2, 0 becomes 2, and 4
    // alone stays 4. Bits outside these three pass through unchanged.
    if ((flags & STATE_FOUND) != 0)
        return flags & ~(STATE_DEFAULT | STATE_LOST);
    if ((flags & STATE_DEFAULT) != 0)
        return flags & ~STATE_LOST;
    if ((flags & STATE_LOST) == 0)
        return flags | STATE_DEFAULT;
    return flags;
}

void PatchDefC::MarkDirty() const
{
    if (m_owner != nullptr)
        m_owner->MarkDirty();
}

namespace {

template <typename T>
bool StoreValue(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

// ---- copy and compare ----------------------------------------------------------

void PatchDefC::Assign(const PatchDefC& source)
{
    // Comes before the self check, so even assigning an entry to itself or taking over equal
    // values marks the owner dirty.
    MarkDirty();
    if (&source == this)
        return;
    SetStateFlags(source.m_state);
    SetChannel(source.m_channel);
    SetLabel(source.GetLabel());
    SetFixtureType(source.m_fixtureType);
    SetAddress(source.m_start);
    SetEndAddress(source.m_end);
    SetUniverseForm(source.m_universeForm);
    SetDoublingAddress(source.m_doubling);
    SetPartFlag(source.m_partFlag);
    SetAuxiliary(source.m_auxiliary);
    // Must precede SetInterface: a changed device type forces the interface to 4, and the source's
    // own value has to win. With a new type and a source interface of 1, the interface goes to 4
    // here and to 1 on the next line.
    SetDeviceType(source.m_deviceType);
    SetInterface(source.m_interface);
    SetDeviceLabel(source.GetDeviceLabel());
    SetSubDevice(source.m_subDevice);
    SetDevice(source.m_device);
    SetExtraText(source.GetExtraText());
    SetProportion(source.m_proportion);
    SetCurve(source.m_curve);
    SetPanTiltOptions(source.m_options);
    for (int i = 0; i < TEXT_COUNT; ++i)
        SetText(i, source.GetTextField(i));
    SetNotes(source.GetNotes());
    SetFixtureMode(source.m_mode);

    // Lists of another length are cloned whole, which ends the life of any wheel pointer handed
    // out by FindParameterEntry. Lists of the same length keep their elements and are updated in
    // place.
    if (m_wheels.size() != source.m_wheels.size()) {
        m_wheels.clear();
        for (const auto& wheel : source.m_wheels)
            m_wheels.push_back(std::make_unique<PatchParamWheelC>(*wheel));
        MarkDirty();
        return;
    }
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        PatchParamWheelC& own = *m_wheels[i];
        const PatchParamWheelC& other = *source.m_wheels[i];
        if (own.Matches(other))
            continue;
        own.SetParameterType(other.GetParameterType());
        own.SetWheel(other.GetWheel());
        // Comes after SetWheel because a type that takes a new wheel loses its slot groups; copied
        // earlier, they would be lost again.
        own.CopySlotGroupsFrom(other);
        MarkDirty();
    }
}

bool PatchDefC::Equals(const PatchDefC& other) const
{
    if (m_state != other.m_state || m_channel != other.m_channel || !SameText(m_label, other.GetLabel()) ||
        m_fixtureType != other.m_fixtureType || m_start != other.m_start || m_end != other.m_end ||
        m_universeForm != other.m_universeForm || m_doubling != other.m_doubling ||
        m_partFlag != other.m_partFlag || m_auxiliary != other.m_auxiliary ||
        m_interface != other.m_interface || !SameText(m_deviceLabel, other.GetDeviceLabel()) ||
        m_subDevice != other.m_subDevice || m_device != other.m_device ||
        !SameText(m_extraText, other.GetExtraText()) || m_proportion != other.m_proportion ||
        m_curve != other.m_curve || m_options != other.m_options || !SameText(m_notes, other.GetNotes()) ||
        m_mode != other.m_mode)
        return false;
    // Wheels are compared by position, so the same wheels in another order make the entries
    // unequal.
    if (m_wheels.size() != other.m_wheels.size())
        return false;
    for (std::size_t i = 0; i < m_wheels.size(); ++i) {
        if (!m_wheels[i]->Matches(*other.m_wheels[i]))
            return false;
    }
    // Reading through GetTextField makes an entry on the default texts equal to one whose block
    // holds the same five answers.
    for (int i = 0; i < TEXT_COUNT; ++i) {
        const char* a = GetTextField(i);
        const char* b = other.GetTextField(i);
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && std::strcmp(a, b) != 0))
            return false;
    }
    return true;
}

// ---- setters -------------------------------------------------------------------

void PatchDefC::SetStateFlags(std::uint32_t flags)
{
    // The comparison is with the normalised result, so passing 0 to an entry in state 2 ends at 2
    // again and marks nothing.
    const std::uint32_t old = m_state;
    m_state = NormalisedState(flags);
    if (m_state != old)
        MarkDirty();
}

void PatchDefC::SetFlag(bool on)
{
    // Clearing bit 1 from state 1 leaves 0, which SetStateFlags turns into 2; setting it on state
    // 4 gives 5, which becomes 1.
    SetStateFlags(on ? (m_state | STATE_FOUND) : (m_state & ~STATE_FOUND));
}

void PatchDefC::SetFlag4(bool on)
{
    const std::uint32_t wanted = on ? (m_state | STATE_LOST) : (m_state & ~STATE_LOST);
    // Asking for bit 4 counts as a change even where the state rule keeps
    // the state as it was.
    if (wanted != m_state)
        MarkDirty();
    // From state 4, clearing gives 0 and so 2. From state 2, setting gives 6, which falls back to
    // 2, with the owner marked dirty all the same.
    m_state = NormalisedState(wanted);
}

void PatchDefC::SetChannel(std::uint32_t channel)
{
    if (StoreValue(m_channel, channel))
        MarkDirty();
}

void PatchDefC::SetChangedMarker(bool on)
{
    if (StoreValue(m_changed, on))
        MarkDirty();
}

void PatchDefC::SetLabel(const char* text)
{
    if (StoreText(m_label, text))
        MarkDirty();
}

void PatchDefC::SetFixtureType(const CUUID& type)
{
    if (StoreValue(m_fixtureType, type))
        MarkDirty();
}

void PatchDefC::SetAddress(std::uint32_t address)
{
    // The end address does not follow the start: a caller that moves an entry must call
    // SetEndAddress too, or FormatAddress shows a range between the new start and the old end.
    if (StoreValue(m_start, address))
        MarkDirty();
}

void PatchDefC::SetEndAddress(std::uint32_t address)
{
    if (StoreValue(m_end, address))
        MarkDirty();
}

void PatchDefC::SetUniverseForm(bool on)
{
    if (StoreValue(m_universeForm, on))
        MarkDirty();
}

void PatchDefC::SetDoublingAddress(std::uint32_t address)
{
    if (StoreValue(m_doubling, address))
        MarkDirty();
}

void PatchDefC::SetPartFlag(bool on)
{
    if (StoreValue(m_partFlag, on))
        MarkDirty();
}

void PatchDefC::SetAuxiliary(std::int32_t value)
{
    if (StoreValue(m_auxiliary, value))
        MarkDirty();
}

void PatchDefC::SetInterface(std::int32_t path)
{
    if (StoreValue(m_interface, path))
        MarkDirty();
}

void PatchDefC::SetDeviceType(const CUUID& type)
{
    // Setting the same type again returns before the interface is touched, so an interface chosen
    // after the first call is kept.
    if (!StoreValue(m_deviceType, type))
        return;
    MarkDirty();
    SetInterface(INTERFACE_DEVICE);
}

void PatchDefC::SetDeviceLabel(const char* text)
{
    if (StoreText(m_deviceLabel, text))
        MarkDirty();
}

void PatchDefC::SetSubDevice(std::int32_t subDevice)
{
    if (StoreValue(m_subDevice, subDevice))
        MarkDirty();
}

void PatchDefC::SetDevice(const CID& device)
{
    if (StoreValue(m_device, device))
        MarkDirty();
}

void PatchDefC::SetExtraText(const char* text)
{
    if (StoreText(m_extraText, text))
        MarkDirty();
}

void PatchDefC::SetProportion(std::int32_t percent)
{
    if (StoreValue(m_proportion, percent))
        MarkDirty();
}

void PatchDefC::SetCurve(double curve)
{
    if (StoreValue(m_curve, curve))
        MarkDirty();
}

void PatchDefC::SetOption(std::uint32_t bit, bool on)
{
    // Only the given bit changes: options 5 with bit 1 cleared become 4.
    SetPanTiltOptions(on ? (m_options | bit) : (m_options & ~bit));
}

void PatchDefC::SetInvertPan(bool on) { SetOption(OPTION_INVERT_PAN, on); }
void PatchDefC::SetInvertTilt(bool on) { SetOption(OPTION_INVERT_TILT, on); }
void PatchDefC::SetSwapPanTilt(bool on) { SetOption(OPTION_SWAP_PAN_TILT, on); }

void PatchDefC::SetPanTiltOptions(std::uint32_t options)
{
    if (StoreValue(m_options, options))
        MarkDirty();
}

void PatchDefC::SetText(int index, const char* text)
{
    if (index < 0 || index >= TEXT_COUNT)
        return;
    if (!m_texts) {
        // Without a block the new text is compared with what the entry answers now, so repeating a
        // default costs no block. Clearing text 4 of a new entry does make one: null differs from
        // the default name, and only a block can record that the name is unset.
        const char* now = GetTextField(index);
        if (text == nullptr ? now == nullptr : now != nullptr && std::strcmp(now, text) == 0)
            return;
        MakeTexts();
    }
    if (StoreText((*m_texts)[static_cast<std::size_t>(index)], text))
        MarkDirty();
}

void PatchDefC::MakeTexts()
{
    m_texts = std::make_unique<Texts>();
    // The default name has to move into the block before the flag is cleared, or text 4 would be
    // lost when another text is set first.
    if (m_defaultTexts)
        (*m_texts)[FIXTURE_NAME_TEXT] = std::string(DEFAULT_FIXTURE_NAME);
    m_defaultTexts = false;
}

void PatchDefC::CompactTexts()
{
    if (!m_texts)
        return;
    for (int i = 0; i < TEXT_COUNT; ++i) {
        const Text& text = (*m_texts)[static_cast<std::size_t>(i)];
        // The block can go only if text 4 is the default name and the other four are null. A block
        // with all five null stays, since the flag would bring the name back. The owner is not
        // marked, as the answers stay the same.
        if (i == FIXTURE_NAME_TEXT ? !SameText(text, DEFAULT_FIXTURE_NAME) : text.has_value())
            return;
    }
    m_texts.reset();
    m_defaultTexts = true;
}

void PatchDefC::SetNotes(const char* text)
{
    if (StoreText(m_notes, text))
        MarkDirty();
}

void PatchDefC::SetFixtureMode(const FixtureModeC* mode)
{
    if (StoreValue(m_mode, mode))
        MarkDirty();
}

void PatchDefC::SetParamWheel(std::int32_t parameterType, const CUUID& wheel)
{
    // Only the first element of a type is looked at. A known type keeps its place in the list and
    // a new one goes to the end, which matters to Equals.
    PatchParamWheelC* existing = FindParameterEntry(parameterType);
    if (existing != nullptr) {
        if (existing->GetWheel() == wheel)
            return;
        existing->SetWheel(wheel);
    } else {
        m_wheels.push_back(std::make_unique<PatchParamWheelC>(parameterType, wheel));
    }
    MarkDirty();
}

// ---- getters -------------------------------------------------------------------

const char* PatchDefC::GetTextField(int index) const
{
    if (index < 0 || index >= TEXT_COUNT)
        return nullptr;
    if (!m_texts)
        return m_defaultTexts && index == FIXTURE_NAME_TEXT ? DEFAULT_FIXTURE_NAME : nullptr;
    // The pointer leads into the stored string and holds only until that text changes or the block
    // is dropped; callers that keep the text must copy it.
    return TextOf((*m_texts)[static_cast<std::size_t>(index)]);
}

int PatchDefC::GetPartSide() const
{
    // With start 101, a doubling address of 1 gives 2 (the B half) and one of 201 gives 1 (the A
    // half).
    if (m_doubling == 0 || m_doubling == m_start)
        return 0;
    return m_doubling < m_start ? 2 : 1;
}

PatchParamWheelC* PatchDefC::FindParameterEntry(std::int32_t parameterType) const
{
    for (const auto& wheel : m_wheels) {
        // The wheel stays owned by the list, so callers must not delete it. This const method
        // hands out a modifiable wheel and marks nothing dirty itself.
        if (wheel->GetParameterType() == parameterType)
            return wheel.get();
    }
    return nullptr;
}

// ---- address text --------------------------------------------------------------

namespace {

// Appends to the terminated text in buffer without passing size.
__attribute__((format(printf, 3, 4))) void AppendFormat(char* buffer, std::size_t size, const char* format, ...)
{
    // Stops when only the terminator fits, which also keeps size - used from wrapping. Text that
    // is too long is cut by vsnprintf, still terminated.
    const std::size_t used = std::strlen(buffer);
    if (used + 1 >= size)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer + used, size - used, format, args);
    va_end(args);
}

} // namespace

void PatchDefC::FormatAddress(char* buffer, std::size_t size, bool toggle) const
{
    if (buffer == nullptr || size == 0)
        return;
    // Terminates first, because AppendFormat looks for the end of the text already there and the
    // next return must leave an empty string.
    buffer[0] = '\0';
    if (m_start == DMX_NO_ADDRESS)
        return;

    std::uint32_t shown = m_start;
    std::uint32_t last = m_end;
    if (m_doubling != 0 && m_doubling < m_start) {
        // The B half: its own span moved to its pair's address.
        if (!toggle) {
            // Start 101, end 110 and doubling address 1 show as 1 to 10: the end moves down by the
            // same 100 as the start. The signed 64-bit step keeps the difference from wrapping.
            shown = m_doubling;
            last = static_cast<std::uint32_t>(static_cast<std::int64_t>(m_end) -
                                              (static_cast<std::int64_t>(m_start) - m_doubling));
        }
        // For the B half toggle has already chosen between its own span and its pair's, so it must
        // not switch the notation as well.
        toggle = false;
    }

    // Unequal means universe form: either the entry uses it and toggle is off, or the entry uses
    // plain numbers and toggle is on.
    if (m_universeForm != toggle) {
        AppendFormat(buffer, size, "%u/%u", DmxUniverse(shown), DmxAddressInUniverse(shown));
        if (last != shown)
            AppendFormat(buffer, size, "-%u", DmxAddressInUniverse(last));
    } else {
        AppendFormat(buffer, size, "%u", shown);
        if (last != shown)
            AppendFormat(buffer, size, "-%u", last);
    }
    // The suffix follows the stored addresses, not the shown ones, so a B half reads " B" in both
    // views.
    if (m_doubling != 0 && m_doubling > m_start)
        AppendFormat(buffer, size, " A");
    else if (m_doubling != 0 && m_doubling < m_start)
        AppendFormat(buffer, size, " B");
}
