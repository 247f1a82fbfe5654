// The patch commands of the patch and address kinds: the driver that picks
// the patch entries a command touches, and the worker that changes one
// entry (address by footprint, A/B doubling, fixture type with its dimmer
// part, wheel, labels, flags, proportion, curve, output path, overlaps).

#include <cmath>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ITargetExecutorC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

constexpr std::int32_t LABEL_KIND_LABEL = 3;
// Kinds 4 to 7 select the free texts 0 to 3 by subtracting this value; 8 is already the notes.
constexpr std::int32_t LABEL_KIND_FIRST_TEXT = 4;
constexpr std::int32_t LABEL_KIND_NOTES = 8;
// Undoubling is done by ApplyPatchCommand after its entry loops, modes A and B by PatchEntry for
// each entry; other values leave the doubling alone.
constexpr std::int32_t ADDRESS_MODE_UNDOUBLE = 0;
constexpr std::int32_t ADDRESS_MODE_A = 1;
constexpr std::int32_t ADDRESS_MODE_B = 2;
// The target type of a fixture library description.
constexpr std::int32_t LIBRARY_DESCRIPTION = 31;
// More channels than there are output addresses is a damaged count.
constexpr std::uint32_t MAX_FOOTPRINT = 32768;

const CUUID& DefaultFixtureType()
{
    // The text is parsed once, on first use, and the result is shared by all comparisons.
    static const CUUID type = CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE);
    return type;
}

// The output slots a fixture type takes: the channel count that a
// manufacturer's fixture type carries; 1 for any other type or none.
std::int32_t FootprintOf(const FixtureDescC* description)
{
    if (description == nullptr || description->GetSubKind() != 2)
        return 1;
    const std::uint32_t count = static_cast<const SubKind2FixtureDescC*>(description)->GetNumber();
    // A count of 24 gives 24 slots, while 0 or 40000 falls back to 1, so an end address is never
    // below its start.
    return count > 0 && count <= MAX_FOOTPRINT ? static_cast<std::int32_t>(count) : 1;
}

const FixtureDescC* FixtureOfType(FixtureDescListC* library, const CUUID& type)
{
    GenericDescC* description = library != nullptr ? library->FindByUuid(&type) : nullptr;
    // The library lookup can return other kinds of description, so the type is tested before the
    // cast.
    if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
        return nullptr;
    return static_cast<const FixtureDescC*>(description);
}

const char* TextOrNull(const std::string& text)
{
    // The pointer belongs to the string passed in and is valid only as long as that string lives
    // unchanged.
    return text.empty() ? nullptr : text.c_str();
}

bool InList(SelectionListC& list, std::uint32_t address)
{
    // Address 0 means not patched or not doubled, so it must never match a listed number.
    return address != 0 && list.Find(static_cast<double>(address)) != nullptr;
}

// The channel of a removed entry of another type than the plain dimmer
// goes to the after-patch list.
void NoteRemoval(const PatchDefC& entry, ChannelLevelListC& afterPatch)
{
    if (!(entry.GetFixtureType() == DefaultFixtureType()) && entry.GetChannel() != 0)
        afterPatch.FindChannel(static_cast<int>(entry.GetChannel()), true);
}

void RemoveNoted(PatchCollectionC& patch, PatchDefC* entry, ChannelLevelListC& afterPatch)
{
    // The channel and type are read from the entry, so this has to come before the removal.
    NoteRemoval(*entry, afterPatch);
    patch.RemoveEntry(entry);
}

// A user-made wheel description takes a new label that is neither empty
// nor taken; with Delete it is removed.
void EditWheelDescription(FixtureDescListC* library, const CommandTokenListC::OptionsC& options,
                          CommandActionC& action, bool remove)
{
    if (library == nullptr)
        return;
    WheelDescC* description = library->FindWheelMember(TextOrNull(options.wheelMemberName));
    if (description == nullptr || description->IsLibrary())
        return;
    const char* label = action.GetLabel();
    if (label != nullptr && label[0] != '\0' && library->FindWheelMember(label) == nullptr) {
        WheelDescC renamed(*description);
        renamed.SetName(label);
        // The key is copied before the replacement, since the old pointer may not be used after
        // it. The lookup by key then gives the description that a following Delete has to remove.
        const CUUID key = description->GetKey();
        library->ReplaceDesc(description, renamed);
        description = dynamic_cast<WheelDescC*>(library->FindByUuid(&key));
    }
    if (remove && description != nullptr)
        library->RemoveUserDesc(description);
}

} // namespace

// Chooses the entries and leaves the change of each to PatchEntry, except for deletions and
// undoubling, which are done here. Up to one address with selected channels works channel by
// channel; otherwise each listed address is handled in turn. The first non-zero result ends the
// command, and the removed channels are passed on only at the end.
std::int32_t ActionExecutorC::ApplyPatchCommand(ParsedCommandC& command)
{
    const std::int32_t kind = m_context->GetKind();
    CommandTokenListC::OptionsC& options = command.Tokens().Options();
    if ((kind != TargetType::PATCH && kind != TargetType::ADDRESS) || options.patchChanged == 0)
        return 0;
    CommandActionC& action = command.Action();
    const bool remove = action.Fields().operation == CommandActionC::OP_DELETE;
    // Delete asks before the wheel description or the patch is touched.
    if (remove && !command.IsConfirmed())
        return RESULT_CONFIRM;
    IShowDataC* show = Show();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    if (patch == nullptr)
        return 0;
    if (action.Fields().targetType == LIBRARY_DESCRIPTION)
        EditWheelDescription(show->GetFixtureLibrary(), options, action, remove);

    // A flag given to channels that already carry it is cleared on all.
    ChannelLevelListC empty(LEVEL_KIND_STORED);
    ChannelLevelListC* selectionList = m_context->GetUserSelection(false);
    // An empty list stands in for an absent selection, so the loops and tests below need no null
    // check.
    const ChannelLevelListC& selection = selectionList != nullptr ? *selectionList : empty;
    for (const ChannelLevelC* record = selection.FirstRecord(); record != nullptr; record = record->Next()) {
        auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(record->GetChannel()));
        for (auto it = range.first; it != range.second; ++it) {
            // The option itself is rewritten, and PatchEntry reads the same options later. With
            // pan inversion requested for channels 1 and 2, and only channel 1 inverted, the
            // option becomes 0 and both end up not inverted.
            if (options.invertPan != -1 && it->second->IsPanInverted())
                options.invertPan = 0;
            if (options.invertTilt != -1 && it->second->IsTiltInverted())
                options.invertTilt = 0;
            if (options.swap != -1 && it->second->ArePanTiltSwapped())
                options.swap = 0;
        }
    }

    ChannelLevelListC afterPatch(LEVEL_KIND_STORED);
    const SelectionListC& numbers = action.TargetNumbers();
    std::int32_t part = static_cast<std::int32_t>(std::trunc(options.part));
    // Channels 1 to 10 with address 101 take this branch and share one running address; a list of
    // several addresses takes the other one.
    if (numbers.Count() <= 1 && !selection.IsEmpty()) {
        // -1 stands for no address given, which leaves the patching alone. A given 0 is different:
        // it unpatches the entry.
        std::int32_t address = numbers.First() != nullptr
                                   ? static_cast<std::int32_t>(std::trunc(numbers.First()->GetNumber()))
                                   : -1;
        // An address or a model belongs to one part, so part 1 is assumed when none was named.
        // Other changes without a part go to all parts of the channel.
        if (part == -1 && (address != -1 || !options.modelName.empty()))
            part = 1;
        for (const ChannelLevelC* record = selection.FirstRecord(); record != nullptr; record = record->Next()) {
            const std::int32_t channel = record->GetChannel();
            const auto key = static_cast<std::uint32_t>(channel);
            std::int32_t result = 0;
            if (part == -1 && remove) {
                // Fetches whichever entry of the channel is left until there is none; the loop
                // ends only because each pass removes the entry it found.
                while (PatchDefC* entry = patch->GetByChannel(key, -1, false))
                    RemoveNoted(*patch, entry, afterPatch);
            } else if (part == -1) {
                auto range = patch->EntriesOfChannel(key);
                if (range.first == range.second) {
                    PatchDefC* entry =
                        address > 0 ? patch->GetByAddress(static_cast<std::uint32_t>(address), false, false) : nullptr;
                    // A null entry makes PatchEntry add a new one for this channel.
                    result = PatchEntry(entry, command, channel, address);
                } else {
                    // PatchEntry can add and change entries in the collection, so the pointers are
                    // copied out before the first call instead of walking the range meanwhile.
                    std::vector<PatchDefC*> entries;
                    for (auto it = range.first; it != range.second; ++it)
                        entries.push_back(it->second);
                    for (PatchDefC* entry : entries) {
                        if ((result = PatchEntry(entry, command, channel, address)) != 0)
                            break;
                    }
                }
            } else {
                // The lookup below may create the part; comparing the counts tells a new part,
                // which is taken back on refusal, from one that was there before.
                const auto before = patch->Count();
                PatchDefC* entry = patch->GetByChannel(key, part, true);
                if (remove && entry != nullptr) {
                    RemoveNoted(*patch, entry, afterPatch);
                } else if (entry != nullptr) {
                    // A part made for a refused command does not stay.
                    result = PatchEntry(entry, command, channel, address);
                    if (result != 0 && patch->Count() > before)
                        patch->RemoveEntry(entry);
                }
            }
            if (result != 0)
                return result;
        }
    } else {
        // The channel comes from the option, else from the first selected channel; if it stays -1,
        // PatchEntry keeps the channel of an existing entry.
        std::int32_t channel = options.patchChannel;
        if (channel == -1 && selection.FirstRecord() != nullptr)
            channel = selection.FirstRecord()->GetChannel();
        for (const ShowObjectC* number = numbers.First(); number != nullptr;
             number = numbers.FindAfter(number->GetNumber())) {
            // This address is local to one pass, so the advance that PatchEntry makes is dropped
            // here and the next listed number counts instead.
            std::int32_t address = static_cast<std::int32_t>(std::trunc(number->GetNumber()));
            PatchDefC* entry =
                address > 0 ? patch->GetByAddress(static_cast<std::uint32_t>(address), false, false) : nullptr;
            if (remove) {
                // Deleting an address that holds no entry is passed over without an error.
                if (entry != nullptr)
                    RemoveNoted(*patch, entry, afterPatch);
                continue;
            }
            if (std::int32_t result = PatchEntry(entry, command, channel, address))
                return result;
        }
    }

    if (options.addressMode == ADDRESS_MODE_UNDOUBLE) {
        // Matching on both addresses frees both halves when either is named: with 5 and 20005
        // doubled, naming 5 finds one entry by its address and the other by its doubling address.
        // They are gathered first because changing entries could disturb the walk over the address
        // index.
        std::vector<PatchDefC*> doubled;
        for (const auto& node : patch->ByAddress()) {
            if (InList(command.Tokens().PatchList(), node.second->GetAddress()) ||
                InList(command.Tokens().PatchList(), node.second->GetDoublingAddress()))
                doubled.push_back(node.second);
        }
        for (PatchDefC* entry : doubled) {
            PatchDefC copy(*entry);
            copy.SetDoublingAddress(0);
            patch->ChangeEntry(entry, &copy);
        }
    }

    // Runs after all removals, and only if a channel with another type than the plain dimmer lost
    // an entry.
    if (!afterPatch.IsEmpty())
        m_context->GetEventExecutor().ApplyPatchChanges(&afterPatch);
    return 0;
}

// Builds the new state in a copy and stores it at the very end, so a refused address or a request
// for confirmation returns with the existing entry not yet replaced. The address is in and out: a
// positive one is moved on past this entry for the next channel. A null existing entry means that
// a new one is added.
std::int32_t ActionExecutorC::PatchEntry(PatchDefC* existing, ParsedCommandC& command, std::int32_t channel,
                                         std::int32_t& address)
{
    IShowDataC* show = Show();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    if (patch == nullptr)
        return 0;
    FixtureDescListC* library = show->GetFixtureLibrary();
    const CommandTokenListC::OptionsC& options = command.Tokens().Options();
    CommandActionC& action = command.Action();
    PatchDefC entry = existing != nullptr ? PatchDefC(*existing) : PatchDefC();
    const bool partGiven = std::trunc(options.part) != -1.0;

    // A/B doubling: the partner half at the system's B offset.
    SystemSettingsC* settings = show->GetSystemSettings();
    if ((options.addressMode == ADDRESS_MODE_A || options.addressMode == ADDRESS_MODE_B) && address > 0 &&
        settings != nullptr) {
        const std::int32_t offset = settings->GetDimmerDoublingOffset();
        // With an offset of 20000, A at 5 pairs with 20005, and B at 20005 pairs with 5. B at 5
        // would give a negative partner, which the range test below turns down, so no doubling is
        // set.
        const std::int32_t partner = options.addressMode == ADDRESS_MODE_A ? address + offset : address - offset;
        // Doubling needs the address to be free, already paired with this same partner, or held by
        // an entry whose part side is 0.
        const PatchDefC* atAddress = patch->GetByAddress(static_cast<std::uint32_t>(address), false, false);
        if (partner > 0 && partner <= MAX_PATCH_ADDRESS &&
            (atAddress == nullptr || atAddress->GetDoublingAddress() == static_cast<std::uint32_t>(partner) ||
             atAddress->GetPartSide() == 0)) {
            PatchDefC* other = patch->GetByAddress(static_cast<std::uint32_t>(partner), false, false);
            // With nobody at the partner address, only this entry records the pairing.
            if (other == nullptr) {
                // An entry already at the partner address must be another one than the entry being
                // changed, and either have part side 0 or already point back here. Then both
                // halves are made to name each other; otherwise neither is touched.
                entry.SetDoublingAddress(static_cast<std::uint32_t>(partner));
            } else if (other != existing &&
                       (other->GetPartSide() == 0 ||
                        other->GetDoublingAddress() == static_cast<std::uint32_t>(address))) {
                PatchDefC copy(*other);
                copy.SetPartFlag(partGiven);
                copy.SetDoublingAddress(static_cast<std::uint32_t>(address));
                patch->ChangeEntry(other, &copy);
                entry.SetDoublingAddress(static_cast<std::uint32_t>(partner));
            }
        }
    }

    if (channel != -1)
        entry.SetChannel(static_cast<std::uint32_t>(channel));
    // The part flag follows the command only when an address was given, 0 included, so a label or
    // curve change leaves it as it was.
    if (address != -1)
        entry.SetPartFlag(partGiven);

    if (options.wheelParameter != 0 && library != nullptr) {
        const WheelDescC* member = library->FindWheelMember(TextOrNull(options.wheelMemberName));
        // An unknown wheel member still sets the parameter, but with a default-constructed key.
        entry.SetParamWheel(options.wheelParameter, member != nullptr ? member->GetKey() : CUUID());
    }

    const std::int32_t labelKind = action.Fields().labelKind;
    if (labelKind == LABEL_KIND_LABEL)
        entry.SetLabel(action.GetLabel());
    else if (labelKind >= LABEL_KIND_FIRST_TEXT && labelKind < LABEL_KIND_NOTES)
        entry.SetText(labelKind - LABEL_KIND_FIRST_TEXT, action.GetLabel());
    else if (labelKind == LABEL_KIND_NOTES)
        entry.SetNotes(action.GetLabel());

    const FixtureDescC* described = nullptr;
    // Either name is enough to search; an empty one is passed on as null.
    if (library != nullptr && (!options.manufacturerName.empty() || !options.modelName.empty()))
        described =
            library->FindByManufacturerModel(TextOrNull(options.manufacturerName), TextOrNull(options.modelName));
    // The type has to be set before the address step further down, which takes the footprint from
    // the type now in the entry.
    if (described != nullptr) {
        entry.SetAuxiliary(0);
        entry.SetFixtureType(described->GetKey());
        entry.SetText(PatchDefC::FIXTURE_NAME_TEXT, described->getModel());
        if (entry.GetAddress() > 0) {
            // An entry at 101 that gets a 24-channel type now ends at 124. The sum is made in 64
            // bits so that it cannot wrap before the comparison.
            const std::int64_t end = std::int64_t {entry.GetAddress()} + FootprintOf(described) - 1;
            // A kept address that no longer fits is given up without an error, whereas a newly
            // given address that does not fit is refused below.
            if (end > MAX_PATCH_ADDRESS) {
                entry.SetAddress(0);
                entry.SetEndAddress(0);
            } else {
                entry.SetEndAddress(static_cast<std::uint32_t>(end));
            }
        }
        // Such a fixture needs a plain dimmer entry on the same channel, so one is added unless
        // another entry already serves. The entry being changed does not count, because it is just
        // taking on the new type.
        if (described->IsRemoteDimmer() && entry.GetChannel() != 0) {
            bool present = false;
            auto range = patch->EntriesOfChannel(entry.GetChannel());
            for (auto it = range.first; it != range.second && !present; ++it)
                present = it->second != existing && it->second->GetFixtureType() == DefaultFixtureType();
            if (!present) {
                PatchDefC dimmer;
                dimmer.SetChannel(entry.GetChannel());
                dimmer.SetText(PatchDefC::FIXTURE_NAME_TEXT, PatchDefC::DEFAULT_FIXTURE_NAME);
                patch->AddEntry(dimmer);
            }
        }
    }

    // For the three flags -1 keeps the present state, 1 sets it and 0 clears it, which is also how
    // the toggle in ApplyPatchCommand arrives here.
    if (options.swap != -1)
        entry.SetSwapPanTilt(options.swap == 1);
    if (options.invertTilt != -1)
        entry.SetInvertTilt(options.invertTilt == 1);
    if (options.invertPan != -1)
        entry.SetInvertPan(options.invertPan == 1);
    if (options.proportion != -1)
        entry.SetProportion(options.proportion);
    const double curve = action.Fields().curve;
    // -1 keeps the curve, -2 removes it, and other values are taken as the curve itself.
    if (curve != -1.0)
        entry.SetCurve(curve == -2.0 ? PatchDefC::NO_CURVE : curve);

    if (address > 0) {
        // The footprint comes from the entry's own type, whether just assigned or carried over,
        // and counts as 1 if the library does not know it.
        const std::int64_t end =
            std::int64_t {address} + FootprintOf(FixtureOfType(library, entry.GetFixtureType())) - 1;
        if (end > MAX_PATCH_ADDRESS)
            return RESULT_OUT_OF_RANGE;
        entry.SetAddress(static_cast<std::uint32_t>(address));
        // With no positive address, a given 0 takes the entry off its address, while -1 means none
        // was given and keeps the range.
        entry.SetEndAddress(static_cast<std::uint32_t>(end));
    } else if (address != -1) {
        entry.SetAddress(0);
        entry.SetEndAddress(0);
    }

    if (options.outputProtocol != -1)
        entry.SetInterface(options.outputProtocol);

    // Entries the new range overlaps lose their address; another channel's
    // entry outside the pending selection only after confirmation.
    if ((described != nullptr || address > 0) && entry.GetAddress() > 0) {
        std::vector<PatchDefC*> overlapped;
        for (const auto& node : patch->ByAddress()) {
            PatchDefC* other = node.second;
            // Two ranges meet when each ends at or after the start of the other: 101 to 124 and
            // 120 to 130 overlap, 101 to 124 and 125 to 130 do not.
            if (other != existing && other->GetAddress() > 0 && entry.GetEndAddress() >= other->GetAddress() &&
                other->GetEndAddress() >= entry.GetAddress())
                overlapped.push_back(other);
        }
        // If only the type was changed, the grown entry gives way itself: at 101 with 24 channels
        // and a neighbour at 110, it loses its address and the neighbour keeps its own.
        if (!overlapped.empty() && address <= 0) {
            entry.SetAddress(0);
            entry.SetEndAddress(0);
            overlapped.clear();
        }
        if (!command.IsConfirmed()) {
            const ChannelLevelListC* pending = m_context->GetUserLastSelection();
            for (const PatchDefC* other : overlapped) {
                // Without a pending selection, every overlap asks for confirmation. The return
                // comes before any overlapped entry has been moved.
                if (pending == nullptr || pending->FindChannel(static_cast<int>(other->GetChannel())) == nullptr) {
                    if (ICommandLineC* line = m_context->GetCommandLine())
                        line->SetErrorCode(MESSAGE_ADDRESS_IN_USE);
                    return RESULT_CONFIRM;
                }
            }
        }
        for (PatchDefC* other : overlapped) {
            // An entry with a channel stays in the patch without an address; one without a channel
            // is removed altogether.
            if (other->GetChannel() != 0) {
                PatchDefC copy(*other);
                copy.SetAddress(0);
                copy.SetEndAddress(0);
                patch->ChangeEntry(other, &copy);
            } else {
                patch->RemoveEntry(other);
            }
        }
    }

    // Stored only after the overlap handling, so a new entry is never found as overlapping itself.
    if (existing != nullptr)
        patch->ChangeEntry(existing, &entry);
    else
        patch->AddEntry(entry);

    if (address > 0) {
        // For an entry from 101 to 124, an offset of 1 gives 102, which is still inside, so the
        // next address becomes 125; an offset of 30 gives 131 and stays.
        address += options.addressOffset;
        if (static_cast<std::int64_t>(entry.GetEndAddress()) >= address)
            address = static_cast<std::int32_t>(entry.GetEndAddress()) + 1;
    }
    return 0;
}
