// The patch page's values: what the current command addresses, by channel
// (mode 19) or by output address (mode 24), one entry or the values several
// share with "*" where they differ; and the address sets of the universe
// chooser.

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/CIAPatchWheelSelectorC.h"
#include "Console/Displays/Cia/CIAUniverseSelectorC.h"
#include "Console/Displays/Cia/DisplayCIAPatchC.h"
#include "Console/Displays/Cia/IPatchPageSourceC.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Console/Displays/Cia/PatchTypeInputRules.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/TextCatalogueC.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kValuesLockOwner = "DisplayCIAPatchC DoRefresh";
// Doubles as a marker and as ordinary button text: once a button shows it, later entries compare
// against it like any other value.
const QString kMixed = QStringLiteral("*");
constexpr int kValuesTextAcnOnly = 19;
constexpr int kValuesTextWdmxOnly = 20;
constexpr int kValuesTextPart = 74;
constexpr int kValuesTextLostGateway = 103;
// The interface codes that InterfaceText compares with PatchDefC::GetInterface. Any other code
// shows as an empty text.
constexpr int kOutputWdmxOnly = 2;
constexpr int kOutputAcnOnly = 3;
constexpr int kOutputGateway = 4;
constexpr int kFullProportion = 100;
// A curve number equal to this means the entry has no curve, and the curve button stays empty.
constexpr double kNoCurve = -1.0;
constexpr std::size_t kAddressTextSize = 80;
constexpr std::size_t kCurveTextSize = 32;
constexpr int kSubKindRanges = 1;
constexpr int kSubKindModes = 2;
constexpr std::uint32_t kPanType = 2;
constexpr int kTiltType = 3;
constexpr int kTextFields = 4;

QString ValuesText(const char* text) { return PatchTypeInputRules::LibraryText(text); }

// Looks the key up in the library and gives null for a missing library, an unknown key or a
// description that is not a fixture. The type is checked before the static_cast, which would
// otherwise treat some other description as a FixtureDescC.
const FixtureDescC* FixtureOf(const FixtureDescListC* library, const CUUID& key)
{
    const GenericDescC* description = library != nullptr ? library->FindByUuid(&key) : nullptr;
    return description != nullptr && description->getType() == GenericDescC::FIXTURE_TYPE
               ? static_cast<const FixtureDescC*>(description)
               : nullptr;
}

// The parameter set the entry uses: by its mode index (the sub-device) for a
// type with range rows, the first for a type with modes.
const FixtureModeC* ParameterSetOf(const FixtureDescC* fixture, const PatchDefC& entry)
{
    // Lets callers pass FixtureOf's result straight in. The null then travels on through
    // HasPanAndTilt, which answers false for it.
    if (fixture == nullptr)
        return nullptr;
    const std::vector<FixtureModeC>& modes = fixture->GetModes();
    if (fixture->GetSubKind() == kSubKindRanges) {
        // The sub-device comes from the patch entry and the list from the library, so the index is
        // checked against the list: with 3 modes, 0 to 2 give a set, while -1 or 3 give null.
        const int index = entry.GetSubDevice();
        return index >= 0 && static_cast<std::size_t>(index) < modes.size() ? &modes[static_cast<std::size_t>(index)]
                                                                            : nullptr;
    }
    if (fixture->GetSubKind() == kSubKindModes && !modes.empty())
        return &modes.front();
    return nullptr;
}

// Pan and tilt may sit in different parameters of the set, so both flags are collected over the
// whole list before they are combined. One without the other does not count.
bool HasPanAndTilt(const FixtureModeC* set)
{
    if (set == nullptr)
        return false;
    bool pan = false;
    bool tilt = false;
    for (const FixtureParameterC& parameter : set->m_parameters) {
        pan = pan || parameter.FindEntry(kPanType);
        tilt = tilt || parameter.FindEntry(kTiltType);
    }
    return pan && tilt;
}

// Gives the zero-based position of the entry among those of its channel, found by pointer
// identity. It falls back to 0, the same result as for the first part. The entry must not be null.
int PartIndexOf(const PatchCollectionC& patch, const PatchDefC* entry)
{
    const auto [begin, end] = patch.EntriesOfChannel(entry->GetChannel());
    int index = 0;
    for (auto it = begin; it != end; ++it, ++index) {
        if (it->second == entry)
            return index;
    }
    return 0;
}

} // namespace

// Merges one more entry's text into a button. The first entry overwrites. A later one leaves an
// equal text alone and turns a different one into "*". With "A", "A", "B" the button shows A, A,
// then "*", and a further "A" differs from "*", so it stays mixed.
void DisplayCIAPatchC::SetValue(CIASelectionControlC* button, const QString& text, bool first)
{
    if (first)
        button->SetText(text);
    else if (button->GetText() != text)
        button->SetText(kMixed);
}

// Puts the page into the state for nothing addressed. DoRefresh relies on it when no entry
// matches, since then nothing else writes the buttons, and UpdateWheelButtons relies on it because
// it appends after m_wheelCount.
void DisplayCIAPatchC::ClearValues()
{
    m_wheelCount = 0;
    for (int index = 0; index < kWheelButtons; ++index) {
        // Parameter 0 marks a free slot; ShowWheelButtons keeps such buttons hidden.
        m_wheelParameters.at(static_cast<std::size_t>(index)) = 0;
        WheelButton(index)->SetSubText(QString());
        WheelButton(index)->SetText(QString());
    }
    for (CIASelectionControlC* button : m_values)
        button->SetText(QString());
    m_typeSelector->SetCurrentType(nullptr);
    Toggle(T_INVERT_TILT)->SetSelected(false);
    Toggle(T_INVERT_TILT)->SetText(QString());
    Toggle(T_INVERT_PAN)->SetSelected(false);
    Toggle(T_INVERT_PAN)->SetText(QString());
    Toggle(T_SWAP)->SetSelected(false);
    Toggle(T_SWAP)->SetUpperText(QString());
}

// Rebuilds the values from scratch: clear, take the entries the command addresses, hand the
// address sets to the universe chooser, then decide which wheel buttons show. The order matters,
// because the entries are merged into cleared buttons and the wheel count is known only after the
// last one.
void DisplayCIAPatchC::DoRefresh()
{
    // Held until the function returns, because the helpers called below follow raw pointers into
    // the patch and the library and take no lock themselves.
    ScopedTrackedLockC guard(m_source->Lock(), kValuesLockOwner);
    const int mode = m_source->CommandMode();
    // In any other command mode the values and the edit target keep their last state; only the
    // wheel buttons and the wheel chooser are hidden.
    if (mode != MODE_BY_CHANNEL && mode != MODE_BY_ADDRESS) {
        ShowWheelButtons(false);
        return;
    }
    ClearValues();
    m_editTarget = EditTargetC();
    // Shared by reference through the Take functions, so it stays true until one entry has really
    // been taken, however many channels without entries come before it.
    bool first = true;
    if (mode == MODE_BY_CHANNEL)
        TakeByChannel(first);
    else
        TakeByAddress(first);

    std::set<int> selected;
    std::set<int> patched;
    if (const PatchCollectionC* patch = m_source->Patch()) {
        for (const auto& [start, entry] : patch->ByAddress()) {
            if (entry == nullptr || entry->GetAddress() == 0)
                continue;
            // An end below the start is raised to the start, so the entry still marks one address.
            // The cap keeps the loop within the chooser's range: an entry that starts above the
            // highest address adds nothing.
            const std::uint32_t last = std::min<std::uint32_t>(std::max(entry->GetEndAddress(), entry->GetAddress()),
                                                               CIAUniverseSelectorC::kHighestAddress);
            for (std::uint32_t address = entry->GetAddress(); address <= last; ++address)
                patched.insert(static_cast<int>(address));
        }
    }
    for (double number : m_source->CommandNumbers())
        selected.insert(static_cast<int>(number));
    m_universeSelector->SetAddresses(selected, patched);

    // The visibility of the invert tilt toggle stands in for its tab being on show, so a refresh
    // on another tab does not bring up the wheel buttons.
    if (m_wheelCount != 0)
        ShowWheelButtons(Toggle(T_INVERT_TILT)->isVisible());
    else
        ShowWheelButtons(false);
}

// Merges one entry into the page. The flag is cleared only after UpdateOtherButtons has used it.
// The wheels need no such flag, as they are matched by parameter type. The entry must not be null,
// since it is dereferenced here.
void DisplayCIAPatchC::TakeEntry(const PatchDefC* entry, int part, bool& first)
{
    UpdateOtherButtons(entry, part, first);
    first = false;
    if (!entry->GetParamWheels().empty())
        UpdateWheelButtons(entry);
}

void DisplayCIAPatchC::TakeByChannel(bool& first)
{
    const PatchCollectionC* patch = m_source->Patch();
    const int filter = m_source->PartFilter();
    // -1 takes all parts of a channel; otherwise the filter counts from 1, while the part index k
    // counts from 0. Filter 2 therefore takes the entry with k = 1.
    m_editTarget.part = filter;
    for (int channel : m_source->SelectedChannels()) {
        // Added before the patch is consulted, so a selected channel without any entry is still
        // part of the edit target.
        m_editTarget.channels.push_back(channel);
        if (patch == nullptr || channel < 0)
            continue;
        const auto [begin, end] = patch->EntriesOfChannel(static_cast<std::uint32_t>(channel));
        int k = 0;
        // k also advances over null and filtered entries, so it remains the entry's true position
        // in the channel.
        for (auto it = begin; it != end; ++it, ++k) {
            if (it->second != nullptr && (filter == -1 || filter == k + 1))
                TakeEntry(it->second, k, first);
        }
    }
}

void DisplayCIAPatchC::TakeByAddress(bool& first)
{
    const PatchCollectionC* patch = m_source->Patch();
    const std::vector<double> numbers = m_source->CommandNumbers();
    if (patch == nullptr)
        return;
    // Only the first number is searched for inside the entries' ranges, with its fraction cut off.
    // Without numbers, -1 lies below every start address and matches no range.
    const double address = numbers.empty() ? -1.0 : static_cast<double>(static_cast<int>(numbers.front()));
    for (const auto& [channel, entry] : patch->ByChannel()) {
        if (entry == nullptr)
            continue;
        const double start = entry->GetAddress();
        const bool within = start <= address && address <= entry->GetEndAddress();
        // Further numbers match only an exact start address. With 105 and 200 entered, an entry
        // from 100 to 110 is taken through its range and one starting at 200 through this list.
        const bool listed = std::find(numbers.begin(), numbers.end(), start) != numbers.end();
        if (!within && !listed)
            continue;
        const int part = PartIndexOf(*patch, entry);
        // Channels collect one item per matching entry, so a channel with two matching parts
        // appears twice. The part is overwritten each time and ends as that of the last match,
        // counted from 1 like the part filter.
        m_editTarget.channels.push_back(static_cast<int>(channel));
        m_editTarget.part = part + 1;
        TakeEntry(entry, part, first);
    }
}

QString DisplayCIAPatchC::TypeName(const PatchDefC* entry) const
{
    const FixtureDescC* fixture = FixtureOf(m_source->Library(), entry->GetFixtureType());
    return fixture != nullptr ? ValuesText(ShownLibraryName(fixture->getModel()).c_str()) : QString();
}

QString DisplayCIAPatchC::InterfaceText(const PatchDefC* entry) const
{
    const QString lost = GetText(PATCH_TEXT_CATEGORY, kValuesTextLostGateway);
    switch (entry->GetInterface()) {
    case kOutputWdmxOnly: return GetText(PATCH_TEXT_CATEGORY, kValuesTextWdmxOnly);
    case kOutputAcnOnly: return GetText(PATCH_TEXT_CATEGORY, kValuesTextAcnOnly);
    case kOutputGateway: break;
    default: return {};
    }
    const FixtureDescC* device = FixtureOf(m_source->Library(), entry->GetDeviceType());
    // The digit after the lost gateway text tells the cases apart: 3 when the device type is not
    // in the library as a fixture with range rows, 1 when the gateway is not listed, 2 when there
    // is no list.
    if (device == nullptr || device->GetSubKind() != kSubKindRanges)
        return lost + QStringLiteral("3");
    QString name;
    switch (m_source->GatewayName(entry->GetDevice(), name)) {
    case IPatchPageSourceC::GATEWAY_FOUND: return name;
    case IPatchPageSourceC::GATEWAY_NOT_LISTED: return lost + QStringLiteral("1");
    case IPatchPageSourceC::GATEWAY_NO_LIST: break;
    }
    return lost + QStringLiteral("2");
}

// Merges everything but the wheels into the buttons. With first set, the texts are replaced;
// otherwise each is compared with what its button already shows, so the entries of one refresh
// must pass through here one after another.
void DisplayCIAPatchC::UpdateOtherButtons(const PatchDefC* entry, int part, bool first)
{
    if (entry == nullptr)
        return;
    const QString type = TypeName(entry);
    if (!first && ValueButton(V_TYPE)->GetText() != type)
        m_typeSelector->SetCurrentType(nullptr);
    SetValue(ValueButton(V_TYPE), type, first);
    SetValue(ValueButton(V_LABEL), ValuesText(entry->GetLabel()), first);
    if (first) {
        // The part index is zero-based and shown plus one: index 0 on channel 7 gives just "7",
        // while index 1 gives 7, the catalogue's part text and 2.
        const QString channel = part == 0 ? QStringLiteral("%1").arg(entry->GetChannel())
                                          : QStringLiteral("%1 %2%3")
                                                .arg(entry->GetChannel())
                                                .arg(GetText(PATCH_TEXT_CATEGORY, kValuesTextPart))
                                                .arg(part + 1);
        ValueButton(V_CHANNEL)->SetText(channel);
    } else {
        // A second entry makes the channel mixed without a comparison, even if it is another part
        // of the same channel.
        ValueButton(V_CHANNEL)->SetText(kMixed);
    }
    std::array<char, kAddressTextSize> address{};
    entry->FormatAddress(address.data(), address.size(), false);
    SetValue(ValueButton(V_ADDRESS), ValuesText(address.data()), first);
    SetValue(ValueButton(V_INTERFACE), InterfaceText(entry), first);
    // Full proportion is shown as an empty text; 50 shows as "50%".
    SetValue(ValueButton(V_PROPORTION),
             entry->GetProportion() == kFullProportion ? QString()
                                                       : QStringLiteral("%1%").arg(entry->GetProportion()),
             first);
    QString curve;
    if (entry->GetCurve() != kNoCurve) {
        std::array<char, kCurveTextSize> text{};
        FormatObjectNumber(text.data(), text.size(), entry->GetCurve(), true);
        curve = ValuesText(text.data());
    }
    SetValue(ValueButton(V_CURVE), curve, first);
    UpdateToggles(entry, first);
    // Relies on V_TEXT1 to V_TEXT4 being consecutive in ValueE and in the order of the entry's
    // text fields.
    for (int index = 0; index < kTextFields; ++index)
        SetValue(ValueButton(V_TEXT1 + index), ValuesText(entry->GetTextField(index)), first);
    SetValue(ValueButton(V_NOTES), ValuesText(entry->GetNotes()), first);
}

// Merges the three pan and tilt bits. Entries whose parameter set lacks pan or tilt are passed
// over, so a dimmer taken along with a moving light does not turn the toggles mixed.
void DisplayCIAPatchC::UpdateToggles(const PatchDefC* entry, bool first)
{
    // The first entry overall may have no pan and tilt, so the toggles need their own flag: it
    // waits for the first entry that can set them.
    if (first)
        m_panTiltPending = true;
    const FixtureDescC* fixture = FixtureOf(m_source->Library(), entry->GetFixtureType());
    if (!HasPanAndTilt(ParameterSetOf(fixture, *entry)))
        return;
    // Must keep the order of ToggleE, tilt before pan, because the bits are indexed by toggle
    // below.
    const std::array<bool, TOGGLES> bits = {entry->IsTiltInverted(), entry->IsPanInverted(), entry->ArePanTiltSwapped()};
    if (m_panTiltPending) {
        for (int toggle = 0; toggle < TOGGLES; ++toggle)
            Toggle(toggle)->SetSelected(bits.at(static_cast<std::size_t>(toggle)));
        m_panTiltPending = false;
        return;
    }
    for (int toggle = 0; toggle < TOGGLES; ++toggle) {
        SoftSelectButtonC* button = Toggle(toggle);
        if (button->IsSelected() == bits.at(static_cast<std::size_t>(toggle)))
            continue;
        // A mixed toggle is shown unselected with "*". A later entry with the bit off then matches
        // the unselected state and is skipped, which leaves the "*" in place.
        button->SetSelected(false);
        if (toggle == T_SWAP)
            button->SetUpperText(kMixed);
        else
            button->SetText(kMixed);
    }
}

// Merges the entry's wheels into the buttons by parameter type: a type not seen yet takes the next
// free button, a known one turns to "*" if its wheel name differs. Buttons thus fill without gaps
// from index 0, and m_wheelCount is the number in use.
void DisplayCIAPatchC::UpdateWheelButtons(const PatchDefC* entry)
{
    if (entry == nullptr || m_wheelCount >= kWheelButtons)
        return;
    const int room = kWheelButtons - m_wheelCount;
    const ParameterTypeTableC* names = m_source->ParameterTypes();
    const FixtureDescListC* library = m_source->Library();
    int taken = 0;
    for (const auto& wheelEntry : entry->GetParamWheels()) {
        if (taken++ >= room)
            break;
        if (wheelEntry == nullptr)
            continue;
        const int parameter = wheelEntry->GetParameterType();
        int found = -1;
        for (int index = 0; index < m_wheelCount; ++index) {
            if (m_wheelParameters.at(static_cast<std::size_t>(index)) == parameter)
                found = index;
        }
        // A wheel whose parameter type has no name in the table gets no button, since the name is
        // the button's sub text.
        const ParameterTypeC* name = names != nullptr ? names->Find(parameter) : nullptr;
        if (name == nullptr)
            continue;
        // A wheel missing from the library still takes part, with an empty name: it gets a button
        // without a wheel text, or makes a named one mixed.
        const GenericDescC* description = library != nullptr ? library->FindByUuid(&wheelEntry->GetWheel()) : nullptr;
        const QString wheelName = description != nullptr && description->getType() == GenericDescC::WHEEL_TYPE
                                      ? ValuesText(ShownLibraryName(static_cast<const WheelDescC*>(description)->GetName()).c_str())
                                      : QString();
        if (found < 0) {
            if (m_wheelCount >= kWheelButtons)
                break;
            m_wheelParameters.at(static_cast<std::size_t>(m_wheelCount)) = parameter;
            WheelButton(m_wheelCount)->SetSubText(ValuesText(name->GetName()));
            WheelButton(m_wheelCount)->SetText(wheelName);
            ++m_wheelCount;
        } else if (WheelButton(found)->GetText() != wheelName) {
            WheelButton(found)->SetText(kMixed);
        }
    }
}

// Showing reveals just the buttons that hold a parameter. Hiding also closes the wheel chooser,
// which would otherwise stay open without the button it belongs to.
void DisplayCIAPatchC::ShowWheelButtons(bool show)
{
    if (show) {
        for (int index = 0; index < kWheelButtons; ++index)
            WheelButton(index)->setVisible(m_wheelParameters.at(static_cast<std::size_t>(index)) != 0);
        return;
    }
    HideWheels();
    m_wheelSelector->hide();
}
