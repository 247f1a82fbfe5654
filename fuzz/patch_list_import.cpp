// Imports arbitrary bytes as a tab-separated patch list into a show that
// holds a patched channel and a group. Whatever the bytes: the rows parse
// into records whose texts are at most 39 characters long; a failed import
// leaves that show exactly as it was; a successful one replaces it with a
// patch of one-slot entries. Clearing the show is slow (it rebuilds the
// built-in effects), so only every eighth input that would replace the show
// (by its size) runs the whole import; the others stop after the parse.
#include "fuzz/support/FuzzEnvironment.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/IShowFileC.h"
#include "PersistentStorage/ShowInformationC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/Patch/PatchListImport.h"
#include "ShowDataObjects/ShowData.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kTarget = "patch_list_import";
constexpr std::uint32_t MARKER_CHANNEL = 4999;

class NoShowFileC : public IShowFileC {
public:
    void ClearStorage(bool) override {}
};

class FuzzShowC : public ShowData {
public:
    FuzzShowC() : ShowData(&m_file, &m_information) {}
    void Shutdown() override {}

private:
    NoShowFileC m_file;
    ShowInformationC m_information;
};

bool ShortText(const char* text)
{
    return text == nullptr || std::strlen(text) <= PatchListImport::CELL_LENGTH;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot(kTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::FuzzMemoryFileC file("patch.txt");
    static auto show = std::make_unique<FuzzShowC>();
    static bool replaced = true;
    if (!file.Replace(data, size))
        FuzzSupport::Fail(kTarget, "cannot fill the input file");

    // The show every import starts from (made again only after an import
    // replaced it).
    if (replaced) {
        show->ClearShow(false);
        PatchDefC marker;
        marker.SetChannel(MARKER_CHANNEL);
        marker.SetAddress(7);
        marker.SetEndAddress(7);
        show->GetPatch()->AddEntry(marker);
        show->FindGroup(1.0, true);
    }

    std::vector<std::string> lines;
    FuzzSupport::FuzzCheck(PatchListImport::ReadPatchListLines(file.Path().c_str(), lines), kTarget,
                           "the input cannot be read");
    bool validHeader = false;
    const std::vector<PatchListImport::PatchListRecordC> records = PatchListImport::ParsePatchList(lines, validHeader);
    for (const PatchListImport::PatchListRecordC& record : records) {
        FuzzSupport::FuzzCheck(!record.imported || record.channel >= 0, kTarget, "negative channel imported");
        for (const std::string* text : {&record.purpose, &record.circuitName, &record.circuitNumber, &record.color,
                                        &record.templateName})
            FuzzSupport::FuzzCheck(text->size() <= PatchListImport::CELL_LENGTH, kTarget, "cell longer than 39");
    }
    const bool expected = PatchListImport::WouldImport(records, validHeader);
    if (expected && size % 8 != 0) {
        replaced = false;
        return 0;
    }

    const bool imported = ImportPatchList(file.Path().c_str(), show.get());
    FuzzSupport::FuzzCheck(imported == expected, kTarget, "the import and its parse disagree");
    PatchCollectionC& patch = *show->GetPatch();
    replaced = imported;
    if (!imported) {
        FuzzSupport::FuzzCheck(patch.Count() == 1 && patch.GetByChannel(MARKER_CHANNEL, -1, false) != nullptr
                                   && show->GetGroupList()->Find(1.0) != nullptr,
                               kTarget, "a failed import changed the show");
        return 0;
    }
    FuzzSupport::FuzzCheck(patch.Count() >= 1, kTarget, "a successful import left no entry");
    FuzzSupport::FuzzCheck(show->GetGroupList()->Find(1.0) == nullptr, kTarget, "the show was not replaced");
    for (const auto& [channel, entry] : patch.ByChannel()) {
        FuzzSupport::FuzzCheck(entry->GetAddress() == entry->GetEndAddress(), kTarget, "entry of more than one slot");
        FuzzSupport::FuzzCheck(channel <= 0x7FFFFFFFu, kTarget, "negative channel imported");
        FuzzSupport::FuzzCheck(ShortText(entry->GetNotes()), kTarget, "notes longer than a cell");
        for (int i = 0; i < 4; ++i)
            FuzzSupport::FuzzCheck(ShortText(entry->GetTextField(i)), kTarget, "text longer than a cell");
    }
    return 0;
}
