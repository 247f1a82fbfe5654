// Loads arbitrary bytes as the show's patch (in memory mode or as a file)
// into a show whose library holds a few fixture types, one with a remote
// dimmer. Whatever loaded must keep every entry in both indexes under its
// own channel and start address, within the output addresses, survive the
// look-ups, stepping, changes and removals of the patch and the parameter
// functions over it, and store, load and store again to the same bytes.
//
// Input: byte 0 chooses memory (bit 0, else a file) and the memory archive's
// version (bits 1-2: 0, 1, 2, 5). The rest is the archive.

#include "fuzz/support/FuzzArchiveInput.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowData.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The library holds exactly these two types, built by AddFixture. Exercise also gives MOVER to the
// entry it changes, so the changed entry refers to a known type.
constexpr const char* MOVER = "0000000A-0000-0000-0000-000000000001";
constexpr const char* REMOTE = "0000000A-0000-0000-0000-000000000002";

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "patch_archive", what);
}

// Static, so a single file object serves every input of the run.
FuzzSupport::FuzzMemoryFileC& InputFile()
{
    static FuzzSupport::FuzzMemoryFileC file("patch_archive_input");
    return file;
}

class FuzzShowData : public ShowData {
public:
    FuzzShowData() : ShowData(nullptr, nullptr, nullptr) {}
    void Shutdown() override {}
};

// Builds one description from the inside out. Its parameter types, 2 at offset 0 and 199 at offset
// 1, are the ones Exercise later asks for, so a change of either number must be made in both
// places. Type 199 gets no slot group, which gives the look-ups a function without slots.
void AddFixture(ShowData& root, const char* key, bool remoteDimmer)
{
    FixtureSlotC slot;
    slot.SetName("Percent");
    slot.m_outputTo = 255;
    slot.m_userMaximum = 100;
    SlotGroupC group;
    group.AppendSlot(slot);
    FixtureFunctionC pan;
    pan.m_parameterType = 2;
    pan.m_homeValue = 128;
    pan.m_slotGroups.push_back(group);
    FixtureFunctionC wheel;
    wheel.m_parameterType = 199;
    FixtureParameterC first;
    first.m_functions.AddFunction(pan);
    first.AddOffset(0);
    FixtureParameterC second;
    second.m_functions.AddFunction(wheel);
    second.AddOffset(1);
    FixtureModeC mode;
    // The braces copy first and second, so their functions and offsets must be complete before
    // this line.
    mode.m_parameters = {first, second};

    FixtureDescC description;
    description.SetLibrary(true);
    const CUUID id = CUUID::CUUIDFromText(key);
    description.SetKey(&id);
    description.SetModes({mode, mode});
    description.SetRemoteDimmer(remoteDimmer);
    root.GetFixtureLibrary()->AddDesc(description);
}

// Builds the show once and keeps it for the whole run. The library therefore carries over from
// input to input, and only the patch has to be cleared between them.
ShowData& Root()
{
    static FuzzShowData* root = [] {
        auto* made = new FuzzShowData();
        AddFixture(*made, MOVER, false);
        AddFixture(*made, REMOTE, true);
        return made;
    }();
    return *root;
}

std::vector<unsigned char> Store(PatchCollectionC& patch, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    patch.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    // The bytes are copied out while writer still exists. Null data gives an empty vector, which
    // Exercise treats as nothing to load.
    return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + size);
}

// Walks the channel index and looks for each entry in the address index. With both sizes equal, an
// entry held only by the address index shows up as well, as long as no entry is listed twice by
// channel.
void CheckConsistent(const PatchCollectionC& patch)
{
    Check(patch.ByChannel().size() == patch.ByAddress().size(), "indexes of different sizes");
    for (const auto& node : patch.ByChannel()) {
        const PatchDefC* entry = node.second;
        Check(entry->GetChannel() == node.first, "entry under another channel");
        Check(IsStorableDmxAddress(entry->GetAddress()) && IsStorableDmxAddress(entry->GetEndAddress()) &&
                  IsStorableDmxAddress(entry->GetDoublingAddress()),
              "address beyond the highest");
        bool inAddressIndex = false;
        // Several entries may share a start address, so the whole range is searched, and for this
        // very object rather than an equal one.
        auto range = patch.ByAddress().equal_range(entry->GetAddress());
        for (auto it = range.first; it != range.second; ++it)
            inAddressIndex = inAddressIndex || it->second == entry;
        Check(inAddressIndex, "entry missing from the address index");
        // Just the low three bits count, and exactly one must be set: 9 gives 1 and passes, while
        // 0 and 3 fail.
        const std::uint32_t state = entry->GetStateFlags() & 7u;
        Check(state == 1 || state == 2 || state == 4, "state not one bit");
    }
}

// The round trip and the look-ups come first, because the changes at the end alter the loaded
// patch.
void Exercise(ShowData& root, std::int32_t version)
{
    PatchCollectionC& patch = *root.GetPatch();
    CheckConsistent(patch);

    const std::vector<unsigned char> first = Store(patch, version);
    {
        PatchCollectionC again;
        again.SetShowData(&root);
        // When nothing was stored, again stays empty, and the count check below then requires the
        // patch to be empty too.
        if (!first.empty()) {
            TambFile reader;
            Check(reader.OpenMemoryForRead(first.data(), static_cast<std::uint32_t>(first.size()), false, &version),
                  "open memory");
            again.Serialize(reader);
        }
        Check(again.Count() == patch.Count(), "round trip lost entries");
        Check(Store(again, version) == first, "store, load and store gave other bytes");
        again.SetShowData(nullptr);
    }

    std::vector<std::uint32_t> channels;
    for (const auto& node : patch.ByChannel()) {
        char text[12];
        node.second->FormatAddress(text, sizeof text, false);
        node.second->FormatAddress(text, sizeof text, true);
        channels.push_back(node.first);
        // Tested after the push, so the loop stops with 65 channels at most. This bounds the work
        // for a large patch.
        if (channels.size() > 64)
            break;
    }
    for (std::uint32_t channel : channels) {
        // Clearing the top bit keeps the int from being negative: 0x80000005 is looked up as
        // channel 5.
        const int c = static_cast<int>(channel & 0x7FFFFFFF);
        double minimum = 0, maximum = 0, home = 0, pan = 10, tilt = 20;
        GetParameterRange(&root, nullptr, c, 2, &minimum, &maximum, &home, nullptr, nullptr, true);
        GetParameterRange(&root, nullptr, c, 199, &minimum, &maximum, &home, nullptr, nullptr, true);
        FlipPanTilt(&root, nullptr, c, &pan, &tilt);
        ChannelWheelSlots(&root, c, 199);
    }
    std::unique_ptr<IntMapC> inUse = ParameterTypesInUse(nullptr, &root);

    for (std::uint32_t address : {0u, 1u, 512u, 513u, 32767u, 32768u}) {
        patch.GetByAddress(address, false, true);
        patch.PreviousAddress(address);
        Check(patch.NextAddress(address, 0, true) > 0, "next address 0");
        patch.NextAddress(address, 600, true);
    }
    // The look-ups work on a patch they could modify, so the indexes are checked again.
    CheckConsistent(patch);

    // Changes: move the first entry, then remove the last.
    if (!patch.ByChannel().empty()) {
        PatchDefC* stored = patch.ByChannel().begin()->second;
        // The edits go to a copy. Changing the stored entry directly would leave it under its old
        // channel and address in the indexes.
        PatchDefC values(*stored);
        values.SetChannel(values.GetChannel() + 1);
        // Always a different address that stays in range: 0 becomes 1, 1 becomes 0 and 100 becomes
        // 99.
        values.SetAddress(values.GetAddress() == 0 ? 1 : values.GetAddress() - 1);
        values.SetFixtureType(CUUID::CUUIDFromText(MOVER));
        patch.ChangeEntry(stored, &values);
        CheckConsistent(patch);
        // Looked up after the change, since a new channel can alter which entry is last.
        patch.RemoveEntry(std::prev(patch.ByChannel().end())->second);
        CheckConsistent(patch);
    }
    patch.SetChangesMarked(false);
    patch.NotifyObservers();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("patch");
    Root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    const std::uint8_t selector = data[0];
    const bool memory = (selector & 1) != 0;
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    // A selector of 5 (binary 101) means memory with index 2, so version 2. The index is masked to
    // 0 to 3 and cannot leave the table.
    const std::int32_t memoryVersion = VERSIONS[(selector >> 1) & 3];
    ++data;
    --size;

    TambFile archive;
    if (!FuzzSupport::OpenInputArchive(archive, data, size, memory, memoryVersion, InputFile(), "patch_archive"))
        return 0;

    ShowData& root = Root();
    // The show is shared by all inputs, so entries of an earlier one must not mix with this load.
    root.GetPatch()->Clear();
    root.GetPatch()->Serialize(archive);
    Check(archive.GetPosition() <= size + TambFile::VERSION_WORD_SIZE, "position past the data");
    // The version is taken from the archive, because memoryVersion describes memory mode only.
    Exercise(root, archive.GetVersion());
    root.GetPatch()->Clear();
    return 0;
}
