// Reads arbitrary bytes as a fixture library file, packed and plain, then
// works the loaded library: lookups, the colour conversions through every
// colour table that loaded, and a store and load of all its descriptions as
// the show's user descriptions. Nothing may crash, leak or read out of
// bounds, and a second load of the stored descriptions must keep them.
//
// The first byte chooses how the rest is read: 0 plain text, 1 a packed
// stream as it stands, 2 plain text packed here first (so the reader sees
// the text through the unpacker).

#include "fuzz/support/FuzzEnvironment.h"
#include "Archive/LzwEncoderC.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/IPatchCollectionC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void Check(bool condition, const char* what)
{
    FuzzSupport::FuzzCheck(condition, "fixture_library", what);
}

// A patch that uses every description of the library.
class EveryKeyPatch : public IPatchCollectionC {
public:
    explicit EveryKeyPatch(const FixtureDescListC& library)
    {
        for (const auto& node : library.LibraryDescs())
            m_keys.push_back(node.first);
    }
    void ValidateAll() override {}
    void CollectFixtureKeys(std::vector<CUUID>& keys, std::size_t& nullEntries) const override
    {
        keys.insert(keys.end(), m_keys.begin(), m_keys.end());
        nullEntries = 0;
    }

private:
    std::vector<CUUID> m_keys;
};

class PatchNotifier : public FixtureDescListC::FixtureListNotifier {
public:
    explicit PatchNotifier(IPatchCollectionC* patch) : m_patch(patch) {}
    void FixtureChanged(GenericDescC*, bool) override {}
    IPatchCollectionC* GetPatchCollection() override { return m_patch; }

private:
    IPatchCollectionC* m_patch;
};

void ExerciseColourTable(const ColorTableMatchDataC& table)
{
    const ColorSpectrum& white = WhiteSpectrum();
    for (int hue = 0; hue < 360; hue += 45) {
        ColorHsv hsv;
        hsv.hue = hue;
        hsv.saturation = 0.8;
        hsv.value = 0.9;
        ColorHsv achieved;
        const ColorTriple cmy = HsvToDevice(hsv, white, &table, achieved);
        DeviceToHsv(cmy, white, &table);
    }
    ReachableHueSat(table, white);
}

void Exercise(FixtureDescListC& library, ParameterTypeTableC& types)
{
    library.FindByManufacturerModel(nullptr, nullptr);
    library.FindWheelMember("Test_Wheel");
    std::string name = "generic";
    library.FindManufacturerName(name);
    for (const auto& node : library.LibraryDescs()) {
        Check(node.second->IsLibrary(), "a library description without its flag");
        Check(node.first == node.second->GetKey(), "a description under another key");
        if (node.second->getType() != GenericDescC::FIXTURE_TYPE)
            continue;
        const auto* fixture = static_cast<const FixtureDescC*>(node.second.get());
        if (const ColorTableMatchDataC* table = fixture->GetColorTable())
            ExerciseColourTable(*table);
    }

    // Every library description stored as the show's and loaded again.
    EveryKeyPatch patch(library);
    PatchNotifier notifier(&patch);
    library.SetNotifier(&notifier);
    const std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    library.SerializeUserDescs(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    if (size > 0) {
        FixtureDescListC again(&types, nullptr);
        TambFile reader;
        Check(reader.OpenMemoryForRead(data, size, false, &version), "open memory");
        again.SerializeUserDescs(reader);
        std::size_t stored = 0;
        for (const auto& node : library.LibraryDescs()) {
            const int type = node.second->getType();
            stored += type == GenericDescC::FIXTURE_TYPE || type == GenericDescC::WHEEL_TYPE;
        }
        Check(again.UserDescs().size() == stored, "stored descriptions did not load again");
        again.RemoveAllUserDescs();
        Check(again.UserDescs().empty(), "user descriptions left after removing all");
    }
    library.SetNotifier(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("fixture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 3;
    const std::uint8_t* text = data + 1;
    const std::size_t length = size - 1;

    ParameterTypeTableC types;
    FixtureDescListC library(&types, nullptr);
    int result = 0;
    if (mode == 0) {
        result = library.LoadLibraryData(&types, text, length, false);
    } else if (mode == 1) {
        result = library.LoadLibraryData(&types, text, length, true);
    } else {
        std::vector<std::uint8_t> packed(LzwEncoderC::MaxCompressedSize(length));
        auto encoder = std::make_unique<LzwEncoderC>();
        packed.resize(encoder->Compress(packed.data(), text, length));
        result = library.LoadLibraryData(&types, packed.data(), packed.size(), true);
        Check(result == 0, "a packed text did not unpack");
    }
    Check(result <= 0, "an unexpected load result");
    Exercise(library, types);
    return 0;
}
