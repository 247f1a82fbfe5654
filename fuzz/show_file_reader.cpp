// Reads arbitrary bytes as a show file (".zod"), first with the reader
// alone, then through the show document's open. Whatever the bytes, the
// reader must answer with one of its codes; on failure it leaves no
// temporary pair behind, on success the pair holds exactly the sizes and
// CRCs the header states, and it is gone once the reader is destroyed. A
// failed open leaves the document's show and its working files as they
// were (a file the reader took in but whose pair did not replay whole
// reloads the show from the working files, which leaves a load pending);
// a successful one leaves no temporary pair either.
#include "Archive/Crc16.h"
#include "Common/TrackedMutexC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/ShowArchiveReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "fuzz/support/FuzzEnvironment.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kTarget = "show_file_reader";

constexpr const char* kMarker = "Current show";

// The console core's context: its lock, no engine.
class FuzzContextC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return &m_lock; }
    IRuntimeDataC* GetRuntimeData(const ScopedTrackedLockC*) override { return nullptr; }

private:
    TrackedMutexC m_lock{"ContextWrapperC"};
};

struct StateC {
    std::unique_ptr<FuzzSupport::FuzzMemoryFileC> file;
    Platform::FakeClockC clock{1000};
    FuzzContextC context;
    std::unique_ptr<ShowDocumentC> document;
    std::string showPath;
    std::string dataPath;
    std::string journalPath;
    std::string pairData;
    std::string pairJournal;
};

StateC& State()
{
    static StateC state;
    return state;
}

std::string ProgramFile(const char* name)
{
    return Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), name));
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One main-loop pass after a quiet second.
void Pass(StateC& state)
{
    state.document->DispatchAllChanges();
    state.clock.Advance(2000);
    state.document->ProcessStorage();
}

// The show every open starts from: group 1 with the marker label.
void MakeCurrentShow(StateC& state)
{
    state.document->ClearShow(true);
    Pass(state);
    state.document->FindGroup(1.0, true)->SetLabel(kMarker);
    Pass(state);
}

bool IsCurrentShow(StateC& state)
{
    GroupC* group = state.document->FindGroup(1.0, false);
    return group != nullptr && std::string(group->GetLabel()) == kMarker;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}


} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot(kTarget);
    StateC& state = State();
    state.file = std::make_unique<FuzzSupport::FuzzMemoryFileC>("show.zod");
    // The reader wants the extension "zod": a link with that name leads to
    // the file in memory.
    state.showPath = FuzzSupport::RootPath() + "/input.zod";
    if (::symlink(state.file->Path().c_str(), state.showPath.c_str()) != 0)
        FuzzSupport::Fail(kTarget, "cannot link the input file");

    state.dataPath = ProgramFile("showdat.dat");
    state.journalPath = ProgramFile("showlog.log");
    state.pairData = ProgramFile(ShowArchiveReaderC::DATA_FILE_NAME);
    state.pairJournal = ProgramFile(ShowArchiveReaderC::JOURNAL_FILE_NAME);
    state.document = std::make_unique<ShowDocumentC>(nullptr);
    state.document->GetStorage().SetClock(&state.clock);
    state.document->GetStorage().SetDurableWrites(false);
    state.document->SetContext(&state.context, true);
    Pass(state);
    MakeCurrentShow(state);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StateC& state = State();
    if (!state.file->Replace(data, size))
        FuzzSupport::Fail(kTarget, "cannot fill the input file");

    {
        ShowArchiveReaderC reader;
        const int code = reader.Read(nullptr, state.showPath.c_str());
        FuzzSupport::FuzzCheck(code >= ShowArchiveReaderC::READ_OK && code <= ShowArchiveReaderC::READ_CORRUPT,
                               kTarget, "result outside the codes");
        FuzzSupport::FuzzCheck(code != ShowArchiveReaderC::READ_BAD_EXTENSION
                                   && code != ShowArchiveReaderC::READ_CANNOT_OPEN
                                   && code != ShowArchiveReaderC::READ_NO_TEMPORARY_NAMES,
                               kTarget, "a readable file was not taken in");
        if (code == ShowArchiveReaderC::READ_OK) {
            const ShowArchiveHeaderC& header = reader.GetHeader();
            const std::string pairData = ReadAll(state.pairData);
            const std::string pairJournal = ReadAll(state.pairJournal);
            FuzzSupport::FuzzCheck(pairData.size() == static_cast<std::size_t>(header.GetUnpackedSize1())
                                       && pairJournal.size() == static_cast<std::size_t>(header.GetUnpackedSize2()),
                                   kTarget, "temporary pair differs from the stated sizes");
            FuzzSupport::FuzzCheck(Crc16Update(pairData.data(), pairData.size(), 0) == header.GetCrc1()
                                       && Crc16Update(pairJournal.data(), pairJournal.size(), 0) == header.GetCrc2(),
                                   kTarget, "temporary pair differs from the stated CRCs");
            FuzzSupport::FuzzCheck(!header.HasPassword(), kTarget, "a file with a password was opened without one");
        } else {
            FuzzSupport::FuzzCheck(!Exists(state.pairData) && !Exists(state.pairJournal), kTarget,
                                   "a failed read left a temporary file");
        }
    }
    FuzzSupport::FuzzCheck(!Exists(state.pairData) && !Exists(state.pairJournal), kTarget,
                           "the reader left its temporary pair");

    const std::string workingData = ReadAll(state.dataPath);
    const std::string workingJournal = ReadAll(state.journalPath);
    const int code = state.document->OpenShowFile(state.showPath.c_str(), &state.context, nullptr, false, true,
                                                  ShowDocumentC::KIND_SHOW_FILE);
    FuzzSupport::FuzzCheck(!Exists(state.pairData) && !Exists(state.pairJournal), kTarget,
                           "the open left its temporary pair");
    if (code != ShowArchiveReaderC::READ_OK) {
        FuzzSupport::FuzzCheck(IsCurrentShow(state), kTarget, "a failed open changed the show");
        FuzzSupport::FuzzCheck(ReadAll(state.dataPath) == workingData && ReadAll(state.journalPath) == workingJournal, kTarget,
                               "a failed open changed the working files");
        if (state.document->IsLoadPending()) {
            FuzzSupport::FuzzCheck(code == ShowArchiveReaderC::READ_CORRUPT, kTarget,
                                   "an open refused by the reader suspended the storage");
            Pass(state);
        }
        return 0;
    }
    FuzzSupport::FuzzCheck(std::string(state.document->GetShowPath()) == state.showPath, kTarget,
                           "the opened show does not name the file opened");
    Pass(state);
    MakeCurrentShow(state);
    return 0;
}
