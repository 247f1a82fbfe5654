/*
 * Builds a show by driving a real document and its storage on fake clocks, with no user interface
 * and no real waiting, and hashes files so that tests can compare copies. The document fills its
 * patch list, saves to a drive path mapped under a scratch root, and the result is copied to the
 * caller's target before that root goes. Note text comes from a seeded generator, so equal
 * arguments give equal notes.
 */
#include "ShowTransferShowFile.h"

#include "Common/LogDirectory.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowInformationC.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/StorageContextFakeC.h"
#include "Support/TempVekRoot.h"

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace {

std::int32_t FixedTime()
{
    return 1700000000;
}

// One main pass after a quiet second: the storage writes its working files.
void Pass(ShowDocumentC& document, Platform::FakeClockC& clock)
{
    // Changes are dispatched before the clock moves one millisecond past the quiet time, so that
    // the storage pass finds them already waited out.
    document.DispatchAllChanges();
    clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
    document.ProcessStorage();
}

} // namespace

std::uintmax_t WriteTransferTestShow(const std::string& target, const std::string& name, int channels,
                                     int noteLength, std::uint32_t seed)
{
    TempVekRoot scratch;
    std::error_code error;
    std::filesystem::create_directories(scratch.Path() + "/d", error);
    ReadLogDirectory();
    Platform::FakeLocalClockC localClock{2026, 12, 15, 1, 0, 0};
    Platform::FakeClockC clock{1000};
    CommandHistory history;
    StorageContextFakeC context;
    bool written = false;
    {
        // The inner scope destroys the document before the clocks, history and context it was
        // given pointers or references to.
        ShowDocumentC document(nullptr, localClock, &clock);
        ShowStorageC& storage = document.GetStorage();
        storage.SetClock(&clock);
        storage.SetTimeSource(&FixedTime);
        storage.SetCommandHistory(&history);
        document.SetContext(&context, true);
        Pass(document, clock);
        // Unsigned arithmetic wraps at 32 bits. The state runs on from channel to channel, so the
        // notes differ between channels.
        std::uint32_t state = seed * 2654435761u + 1u;
        std::string notes(static_cast<std::size_t>(noteLength), ' ');
        for (int channel = 1; channel <= channels; ++channel) {
            for (char& letter : notes) {
                state = state * 1664525u + 1013904223u;
                // The top byte picks one of 58 characters from 'A' to 'z', including the six signs
                // between the cases: 200 % 58 is 26, which gives '['.
                letter = static_cast<char>('A' + (state >> 24) % 58);
            }
            PatchDefC entry;
            entry.SetChannel(static_cast<std::uint32_t>(channel));
            entry.SetAddress(static_cast<std::uint32_t>(channel));
            entry.SetEndAddress(static_cast<std::uint32_t>(channel));
            entry.SetNotes(notes.c_str());
            document.GetPatch()->AddEntry(entry);
        }
        document.GetShowInformationRecord().SetShowName(name.c_str());
        Pass(document, clock);
        if (document.PreSave({}, false, false)) {
            written = document.WriteShowFile("D:\\Out.zod", false, false, true);
            document.AfterSave();
        }
        document.Shutdown();
    }
    if (!written)
        return 0;
    // An error here is overwritten by the copy, which then fails itself if the folder is missing.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
    std::filesystem::copy_file(scratch.Mapped("D:\\Out.zod"), target, std::filesystem::copy_options::overwrite_existing,
                               error);
    return error ? 0 : std::filesystem::file_size(target, error);
}

std::string Sha256OfFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads from the open file to its end, so the caller needs no buffer of the file's size.
    hash.addData(&file);
    return hash.result().toHex().toStdString();
}
