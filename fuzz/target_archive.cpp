// Loads arbitrary bytes in memory mode as a target, as the system settings,
// as a submaster or as a group. Whatever loaded must hold together (parts
// under their own numbers, a target without parts holding its part at 1,
// at most one follow among the references, receive ids never empty), survive
// the part, copy and reference operations, and store, load and store again
// to the same bytes.
//
// Input: byte 0 picks the object (low two bits: target, settings,
// submaster, group) and the archive version (bits 2-3: 0, 1, 2, 5). The rest
// is the archive's fields.

#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsListC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "target_archive", what);
}

// Serialize works in both directions: the way the TambFile was opened decides whether it reads or
// writes, so Store and Load share it. The bytes are copied into a vector while the writer still
// exists, and a null buffer becomes an empty vector.
template <class T>
std::vector<unsigned char> Store(T& object, std::int32_t version)
{
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    object.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return data == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(data, data + size);
}

// A failed open returns without reporting it, leaving the object as constructed. Callers carry on
// regardless, so their checks must also hold for a default object.
template <class T>
void Load(T& object, const unsigned char* data, std::size_t size, std::int32_t version)
{
    TambFile reader;
    if (!reader.OpenMemoryForRead(data, static_cast<std::uint32_t>(size), false, &version))
        return;
    object.Serialize(reader);
    // Truncated or garbled fields may end the load early, but must not move the reader beyond the
    // bytes it was given.
    Check(reader.GetPosition() <= size, "position past the data");
}

// Stored, loaded into a fresh object and stored again: the same bytes.
template <class T>
void CheckStable(T& object, std::int32_t version)
{
    // The comparison starts from the first store, not from the fuzz input, because a load may
    // normalise arbitrary bytes. If that store is empty, the fresh object is left unloaded and
    // must store to nothing as well.
    const std::vector<unsigned char> first = Store(object, version);
    T again;
    if (!first.empty())
        Load(again, first.data(), first.size(), version);
    Check(Store(again, version) == first, "store, load and store gave other bytes");
}

// Runs on the parts as loaded and again after the part operations, so both loading and editing
// must keep map key and part number equal.
void CheckParts(const PartListC& parts)
{
    for (const auto& entry : parts.Objects()) {
        Check(entry.second->GetNumber() == entry.first, "part number differs from its key");
        const int rate = static_cast<const TargetPartC*>(entry.second)->GetRate();
        Check(rate >= 1 && rate <= 2000, "part rate outside 1..2000");
    }
}

void CheckReferences(const TargetRefListC& references)
{
    int follows = 0;
    for (const TargetRefC* record = references.First(); record != nullptr; record = references.Next(record)) {
        if (record->GetKind() == TargetRefC::KIND_FOLLOW_HANG)
            ++follows;
    }
    Check(follows <= 1, "more than one follow or hang");
}

// The order matters: the loaded state and its stability are checked first, because the later steps
// change the target.
void ExerciseTarget(TargetC& target, std::int32_t version)
{
    CheckParts(target.GetParts());
    CheckReferences(target.GetReferences());
    if (!target.ArePartsEnabled() && !target.GetParts().IsEmpty())
        Check(target.GetParts().FirstNumber() == 1.0, "a target without parts keeps its part off 1");
    CheckStable(target, version);

    // Part operations over whatever loaded.
    PartTimingC merged;
    target.MergedPartTiming(merged);
    // Read before the parts switch is toggled, so the later rate and delete calls use this number
    // whatever the toggle did to the list.
    const double last = target.GetParts().LastNumber();
    // The results of these queries are dropped; they just have to cope with whatever loaded,
    // including the part number -1.
    target.IsPartMarked(-1.0, false);
    target.IsPartMarked(1.0, true);
    target.HasMarkedEntries(0, -1.0);
    target.HasOwnDownTime();
    target.FindLevelEntry(1, 1, true);
    target.SetPartsEnabled(!target.ArePartsEnabled());
    target.SetPartRate(0, last);
    target.SetPartMark(true, -1.0);
    target.DeletePart(last);
    target.GetPartTimingValue(2, 1.0);
    // Numbering and the rate range must survive the toggle, rate, mark and delete calls above.
    CheckParts(target.GetParts());

    // Copies and reference operations.
    TargetC copy;
    copy.SetListNumber(target.GetListNumber());
    copy.Assign(&target);
    Check(copy.GetParts().Count() == target.GetParts().Count(), "copy lost parts");
    Check(copy.GetLevels().Count() == target.GetLevels().Count(), "copy lost levels");
    // The argument points into the list being changed, and is null when the copy has no
    // references, so RemoveMatching meets both cases.
    copy.GetReferences().RemoveMatching(copy.GetReferences().First());
    TargetRefC any; // kind 0, source 0, no identity: all but the follow
    copy.GetReferences().RemoveMatching(&any);
    // CheckReferences already proved at most one follow, so one follow and three other records
    // must come down to a count of 1, and a list without a follow to 0.
    Check(copy.GetReferences().Count() <= 1, "more than the follow left");
    if (const TargetRefC* left = copy.GetReferences().First())
        Check(left->GetKind() == TargetRefC::KIND_FOLLOW_HANG, "a record other than the follow left");
    target.GetReferences().AssignFrom(copy.GetReferences());
    target.GetEffectEntries().Clear();
    target.ClearLink();
}

// As with targets, the loaded state is checked and stored before the calls that modify it.
void ExerciseSettings(SystemSettingsC& settings, std::int32_t version)
{
    Check(!settings.GetMscReceiveIds().IsEmpty(), "no receive id left");
    Check(!settings.GetUserSettings().IsAutoFill(), "user settings list fills");
    for (const auto& entry : settings.GetUserSettings().Objects())
        Check(entry.second->GetNumber() == entry.first, "user number differs from its key");
    CheckStable(settings, version);
    bool created = false;
    UserSettingsC* user = settings.FindUserSettings(104.0, true, &created);
    // The first lookup may create the user under 104; the second passes false and must return the
    // same object for 4.
    Check(user != nullptr && user == settings.FindUserSettings(4.0, false), "user 104 is not user 4");
    settings.SetCueOnlyMode(2.0, true);
    settings.DispatchChanges();
    settings.Reset();
    // Reset empties the user settings but leaves one receive id, in keeping with the rule that the
    // id list is not empty.
    Check(settings.GetMscReceiveIds().Count() == 1 && settings.GetUserSettings().IsEmpty(), "reset incomplete");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("target");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The upper limit is 262144 bytes, which also keeps the cast to 32 bits in Load lossless.
    if (size < 1 || size > 1 << 18)
        return 0;
    static const std::int32_t VERSIONS[] = {0, 1, 2, 5};
    const int object = data[0] & 3;
    // For example, byte 0x0E has low bits 2, a submaster, and bits 2-3 equal to 3, version 5. The
    // high four bits are ignored.
    const std::int32_t version = VERSIONS[(data[0] >> 2) & 3];
    ++data;
    --size;
    // An input of just the selector byte stops here, so Load gets at least one byte.
    if (size == 0)
        return 0;

    switch (object) {
    case 0: {
        TargetC target;
        Load(target, data, size, version);
        ExerciseTarget(target, version);
        break;
    }
    case 1: {
        SystemSettingsC settings;
        Load(settings, data, size, version);
        ExerciseSettings(settings, version);
        break;
    }
    case 2: {
        SubMasterC sub;
        Load(sub, data, size, version);
        CheckStable(sub, version);
        SubMasterC copy;
        copy.CopyFrom(sub);
        // Compares the number of levels, not their contents.
        Check(copy.GetLevels().Count() == sub.GetLevels().Count(), "submaster copy lost levels");
        break;
    }
    // The mask leaves 0 to 3, so this branch is exactly value 3, the group.
    default: {
        GroupC group;
        Load(group, data, size, version);
        CheckStable(group, version);
        GroupC copy;
        copy.CopyFrom(group);
        Check(copy.GetChannels().Count() == group.GetChannels().Count(), "group copy lost channels");
        break;
    }
    }
    return 0;
}
