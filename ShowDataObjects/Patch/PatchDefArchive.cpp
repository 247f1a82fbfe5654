// The archive form of a patch entry (one object of version 0):
//   unsigned state flags; unsigned channel; string label; string fixture
//   type (UUID text); unsigned start address; unsigned end address; bool
//   universe form; string device type (UUID text); string device label;
//   unsigned sub-device; string device (CID text); int proportion; string
//   reserved (always empty); unsigned pan and tilt options; string notes;
//   int text count (5 or 0) and that many strings; int interface; string
//   extra text; bool changed marker; unsigned doubling address; double
//   curve; a nested object of version 0: int wheel count, then per wheel
//   unsigned parameter type and string wheel (UUID text).
// Slot groups are never stored.
//
// Show files are outside input: a load goes into a fresh entry first, and
// counts and addresses are checked before anything is taken over.

#include "ShowDataObjects/Patch/PatchDefC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"

namespace {

constexpr unsigned char OBJECT_VERSION = 0;
constexpr unsigned char WHEELS_VERSION = 0;
// The smallest a stored wheel can be: an unsigned and an empty string.
constexpr std::uint32_t MIN_WHEEL_BYTES = 12;
// The smallest a stored text can be: an empty string.
constexpr std::uint32_t MIN_TEXT_BYTES = 4;

// A heap string of the archive, freed when it goes.
class ArchiveText {
public:
    ArchiveText() = default;
    ~ArchiveText() { TambFile::FreeString(m_text); }
    ArchiveText(const ArchiveText&) = delete;
    ArchiveText& operator=(const ArchiveText&) = delete;

    char*& Ref() { return m_text; }
    // A stored empty string loads as no text, as it was stored.
    const char* Get() const { return m_text != nullptr && m_text[0] != '\0' ? m_text : nullptr; }

private:
    char* m_text = nullptr;
};

void StoreUuid(TambFile& archive, const CUUID& uuid)
{
    char text[CUUID::TEXT_SIZE] = {};
    archive.StoreString(uuid.ToString(text));
}

} // namespace

bool PatchDefC::Serialize(TambFile& archive, bool* found)
{
    if (found != nullptr)
        *found = false;
    if (archive.IsStoring()) {
        ArchiveObjectScope scope(archive, OBJECT_VERSION, "PatchDefC");
        if (!scope.Began())
            return false;
        if (found != nullptr)
            *found = true;
        Store(archive);
        return true;
    }

    const bool hadError = archive.HasError();
    PatchDefC loaded;
    bool sound = false;
    {
        ArchiveObjectScope scope(archive, OBJECT_VERSION, "PatchDefC");
        if (!scope.Began())
            return false;
        if (found != nullptr)
            *found = true;
        sound = loaded.Load(archive);
    }
    if (!hadError && archive.HasError())
        sound = false;
    if (!VEK_ASSERT_TEXT(sound, "Damaged patch entry dropped"))
        return false;

    // Take the loaded fields over; the owner, the fixture mode and the
    // changed state of this entry's place stay as they are.
    m_state = loaded.m_state;
    m_channel = loaded.m_channel;
    m_label = std::move(loaded.m_label);
    m_fixtureType = loaded.m_fixtureType;
    m_start = loaded.m_start;
    m_end = loaded.m_end;
    m_universeForm = loaded.m_universeForm;
    m_deviceType = loaded.m_deviceType;
    m_deviceLabel = std::move(loaded.m_deviceLabel);
    m_subDevice = loaded.m_subDevice;
    m_device = loaded.m_device;
    m_proportion = loaded.m_proportion;
    m_options = loaded.m_options;
    m_notes = std::move(loaded.m_notes);
    m_texts = std::move(loaded.m_texts);
    m_defaultTexts = loaded.m_defaultTexts;
    m_interface = loaded.m_interface;
    m_extraText = std::move(loaded.m_extraText);
    m_changed = loaded.m_changed;
    m_doubling = loaded.m_doubling;
    m_curve = loaded.m_curve;
    m_wheels = std::move(loaded.m_wheels);
    MarkDirty();
    return true;
}

void PatchDefC::Store(TambFile& archive)
{
    archive.StoreUInt(m_state);
    archive.StoreUInt(m_channel);
    archive.StoreString(GetLabel());
    StoreUuid(archive, m_fixtureType);
    archive.StoreUInt(m_start);
    archive.StoreUInt(m_end);
    archive.StoreBool(m_universeForm);
    StoreUuid(archive, m_deviceType);
    archive.StoreString(GetDeviceLabel());
    archive.StoreUInt(static_cast<std::uint32_t>(m_subDevice));
    char device[CID::TEXT_SIZE] = {};
    archive.StoreString(m_device.ToString(device));
    archive.StoreInt(m_proportion);
    archive.StoreString(nullptr);
    archive.StoreUInt(m_options);
    archive.StoreString(GetNotes());
    archive.StoreInt(HasTexts() ? TEXT_COUNT : 0);
    if (HasTexts()) {
        for (int i = 0; i < TEXT_COUNT; ++i)
            archive.StoreString(GetTextField(i));
    }
    archive.StoreInt(m_interface);
    archive.StoreString(GetExtraText());
    archive.StoreBool(m_changed);
    archive.StoreUInt(m_doubling);
    archive.StoreDouble(m_curve);

    ArchiveObjectScope wheels(archive, WHEELS_VERSION, "PatchParamWheels");
    if (!wheels.Began())
        return;
    archive.StoreInt(static_cast<std::int32_t>(m_wheels.size()));
    for (const auto& wheel : m_wheels) {
        archive.StoreUInt(static_cast<std::uint32_t>(wheel->GetParameterType()));
        StoreUuid(archive, wheel->GetWheel());
    }
}

// Reads into this fresh entry; false when what was read cannot be an entry.
bool PatchDefC::Load(TambFile& archive)
{
    ArchiveText label, fixtureType, deviceType, deviceLabel, device, reserved, notes, extra;
    std::uint32_t subDevice = static_cast<std::uint32_t>(m_subDevice);
    std::int32_t textCount = 0;

    archive.SerializeUInt(m_state);
    archive.SerializeUInt(m_channel);
    archive.SerializeString(label.Ref());
    archive.SerializeString(fixtureType.Ref());
    archive.SerializeUInt(m_start);
    archive.SerializeUInt(m_end);
    archive.SerializeBool(m_universeForm);
    archive.SerializeString(deviceType.Ref());
    archive.SerializeString(deviceLabel.Ref());
    archive.SerializeUInt(subDevice);
    archive.SerializeString(device.Ref());
    archive.SerializeInt(m_proportion);
    archive.SerializeString(reserved.Ref());
    archive.SerializeUInt(m_options);
    archive.SerializeString(notes.Ref());
    archive.SerializeInt(textCount);
    m_texts.reset(); // an entry stored without texts has none
    m_defaultTexts = false;
    if (textCount > TEXT_COUNT) {
        // Texts this entry has no room for: what follows them cannot be
        // found, so the load stops here.
        archive.StopAtBadData("Bad patch entry text count");
        return false;
    }
    if (!ArchiveCountFits(archive, textCount, MIN_TEXT_BYTES, "Patch entry texts"))
        return false;
    for (int i = 0; i < textCount; ++i) {
        ArchiveText text;
        archive.SerializeString(text.Ref());
        SetText(i, text.Get());
    }
    CompactTexts();
    archive.SerializeInt(m_interface);
    archive.SerializeString(extra.Ref());
    archive.SerializeBool(m_changed);
    archive.SerializeUInt(m_doubling);
    archive.SerializeDouble(m_curve);

    {
        ArchiveObjectScope wheels(archive, WHEELS_VERSION, "PatchParamWheels");
        if (wheels.Began()) {
            std::int32_t count = 0;
            archive.SerializeInt(count);
            if (!ArchiveCountFits(archive, count, MIN_WHEEL_BYTES, "Patch entry wheels"))
                return false;
            for (std::int32_t i = 0; i < count; ++i) {
                std::uint32_t type = 0;
                ArchiveText wheel;
                archive.SerializeUInt(type);
                archive.SerializeString(wheel.Ref());
                m_wheels.push_back(std::make_unique<PatchParamWheelC>(
                    static_cast<std::int32_t>(type), wheel.Get() ? CUUID::CUUIDFromText(wheel.Get()) : CUUID()));
            }
        }
    }

    // The identifiers and texts, after every plain field.
    StoreText(m_label, label.Get());
    if (fixtureType.Get() != nullptr)
        m_fixtureType = CUUID::CUUIDFromText(fixtureType.Get());
    if (deviceType.Get() != nullptr)
        m_deviceType = CUUID::CUUIDFromText(deviceType.Get());
    StoreText(m_deviceLabel, deviceLabel.Get());
    m_subDevice = static_cast<std::int32_t>(subDevice);
    if (device.Get() != nullptr)
        m_device = CID::CIDFromText(device.Get());
    StoreText(m_notes, notes.Get());
    StoreText(m_extraText, extra.Get());
    m_state = NormalisedState(m_state);

    return VEK_ASSERT_TEXT(IsStorableDmxAddress(m_start) && IsStorableDmxAddress(m_end) &&
                               IsStorableDmxAddress(m_doubling),
                           "Patch entry address beyond the highest output address");
}
