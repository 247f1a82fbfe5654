/*
 * Packs console data into byte blobs for other consoles and applies the blobs that arrive from
 * them. Write and Read choose the format by type, while fixtures, directory listings and show
 * requests have writers of their own. Each reader must take fields in the order and width its
 * writer put them, so the two change together. Read holds the wrapper's lock around whichever
 * reader it calls. For fader pages, macros and snapshots, the relay suppression is set before the
 * show is changed.
 */
#include "Console/Core/PackedInputProcessor.h"

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PayloadReaderC.h"
#include "Console/Core/RemoteDirRecord.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Core/ShowFolderListing.h"
#include "Archive/TambFile.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

#include <memory>

namespace {
constexpr std::int32_t BLOB_ARCHIVE_VERSION = 5;

// The list of a macro (3) or snapshot (6) blob; null without a show.
ShowObjectListC* ObjectList(ContextWrapperC& wrapper, int type)
{
    ShowDocumentC* show = wrapper.GetShowDocument();
    if (show == nullptr) {
        return nullptr;
    }
    // Any type other than MACRO gives the snapshot list, so callers must rule out other types
    // first, as Write and the switch in Read do.
    return type == PackedInputProcessor::MACRO ? static_cast<ShowObjectListC*>(show->GetMacroList())
                                               : static_cast<ShowObjectListC*>(show->GetSnapshotList());
}

// The relay-suppression kind of a blob type.
int RelayKind(int type)
{
    // Everything that is neither fader pages nor a macro gives 2, which here means a snapshot, as
    // only ReadFaderPages and ReadObject call this.
    return type == PackedInputProcessor::FADER_PAGES ? 0 : (type == PackedInputProcessor::MACRO ? 1 : 2);
}

// The running instance of the effect, or null.
EffectInstanceC* RunningEffect(ContextWrapperC& wrapper, int number)
{
    RuntimeDataC* runtime = wrapper.GetRuntime();
    EffectPlayerC* player = runtime != nullptr ? runtime->GetEffectPlayer() : nullptr;
    return player != nullptr ? player->FindByNumber(number) : nullptr;
}

// A copy of the running instance's definition (numbered as the effect) to
// read or change: the instance takes a changed one through the player.
std::unique_ptr<EffectC> RunningCopy(const EffectInstanceC* instance, int number)
{
    // A null instance is accepted, so the result of RunningEffect can be passed straight in. The
    // caller owns the copy, and editing it does not reach the running effect until
    // RefreshRunningEffect is called.
    const EffectC* loaded = instance != nullptr ? instance->GetLoadedDefinition() : nullptr;
    if (loaded == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<EffectC>();
    copy->CopyFrom(*loaded, true);
    copy->SetNumber(number);
    return copy;
}

// Stores or loads depending on how the archive was opened: Write passes one opened for writing,
// ReadObject one opened for reading. The casts are unchecked, so the object must come from the
// list that belongs to the type.
void StoreObject(ShowObjectC& object, int type, TambFile& archive)
{
    if (type == PackedInputProcessor::MACRO) {
        static_cast<CommandItemListC&>(object).Serialize(archive);
    } else {
        static_cast<SnapshotDataC&>(object).Serialize(archive);
    }
}
} // namespace

bool PackedInputProcessor::Write(int type, int id1, int id2, std::string& out)
{
    // WriteEffectStep takes this same lock again, as does ReadEffectStep under Read, so the lock
    // must allow its holder to enter it twice.
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor Write");
    // Cleared first, so that a failed call leaves no bytes of an earlier blob behind.
    out.clear();
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    if (!VEK_ASSERT_TEXT(show != nullptr, "sd")) {
        return false;
    }
    if (type == EFFECT_STEP) {
        return WriteEffectStep(id1, id2, out);
    }
    if (type == FADER_PAGES) {
        FaderPagesC* pages = show->GetFaderPages();
        if (!VEK_ASSERT_TEXT(pages != nullptr, "sliders")) {
            return false;
        }
        std::uint32_t size = 0;
        const auto packed = pages->Pack(size);
        if (packed == nullptr) {
            return false;
        }
        // Fader pages go out exactly as packed, without the leading flag byte that macros and
        // snapshots have. The explicit size keeps zero bytes inside the data.
        out.assign(reinterpret_cast<const char*>(packed.get()), size);
        return true;
    }
    // The remaining blob types have writers with other parameters, so asking for one here is a
    // caller's mistake.
    if (type != MACRO && type != SNAPSHOT) {
        VEK_ASSERT_TEXT(false, "0 && \"Unhandled Packed Input Type\"");
        return false;
    }
    ShowObjectListC* list = ObjectList(m_wrapper, type);
    if (!VEK_ASSERT_TEXT(list != nullptr, type == MACRO ? "mlist" : "slist")) {
        return false;
    }
    ShowObjectC* object = list->FindOrCreate(id1, false);
    if (object == nullptr) {
        // A missing object is a valid answer: the single byte 1 makes ReadObject delete the number
        // on the receiving side.
        out.assign(1, '\1');
        return true;
    }
    TambFile archive;
    archive.OpenMemoryForWrite(false, &BLOB_ARCHIVE_VERSION);
    StoreObject(*object, type, archive);
    std::uint32_t size = 0;
    const unsigned char* bytes = archive.GetMemoryData(size);
    if (bytes == nullptr || size == 0) {
        return false;
    }
    // Byte 0 announces an object, followed by its archive, so an archive of 200 bytes makes a blob
    // of 201.
    out.assign(1, '\0');
    out.append(reinterpret_cast<const char*>(bytes), size);
    return true;
}

// The blob is a 12-byte header, a 4-byte count and entries of equal length, each 56 bytes plus 8
// for every coordinate. ReadEffectStep relies on this layout.
bool PackedInputProcessor::WriteEffectStep(int effectNumber, int stepNumber, std::string& out)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor PackedEffectStep Write");
    // In Live the own user edits the running copy of the effect.
    const ContextC* own = m_wrapper.GetOwnContext();
    const bool running = own != nullptr && own->GetKind() == ContextC::KIND_LIVE;
    std::unique_ptr<EffectC> copy;
    EffectC* effect = nullptr;
    if (running) {
        // The effect pointer only borrows from copy, which therefore has to live until the points
        // are written.
        copy = RunningCopy(RunningEffect(m_wrapper, effectNumber), effectNumber);
        effect = copy.get();
    } else {
        ShowDocumentC* show = m_wrapper.GetShowDocument();
        EffectListC* effects = show != nullptr ? show->GetEffectList() : nullptr;
        effect = effects != nullptr ? effects->FindOrCreate(effectNumber, true) : nullptr;
    }
    // No effect to describe counts as success: out stays as the caller left it, which is empty
    // when the call comes through Write.
    if (effect == nullptr) {
        return true;
    }
    // Writing does not create a missing step but fails; the reader, in contrast, creates it.
    EffectStepC* step = effect->FindOrCreateStep(stepNumber, false, false);
    if (step == nullptr) {
        return false;
    }
    const StepPointListC& points = step->Pattern().Points();
    PayloadWriterC writer;
    // The source flag, then the option bytes at their defaults: the
    // receiver does not apply them.
    const std::uint8_t header[12] = {running ? std::uint8_t{1} : std::uint8_t{0}, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    writer.Bytes(header, sizeof header);
    writer.I32(static_cast<std::int32_t>(points.Count()));
    for (const StepPointC* point = points.First(); point != nullptr;
         point = points.FindAfter(point->GetNumber())) {
        writer.I32(static_cast<std::int32_t>(point->GetNumber()));
        // Fills the 32-bit number up to eight bytes; the reader skips these four bytes, and those
        // after the kind.
        writer.I32(0);
        writer.F64(point->GetDwellTime());
        writer.F64(point->GetInTime());
        const int kind = point->GetOnKind();
        writer.I32(kind);
        writer.I32(0);
        // Kind 0 has no source to send, but zeros are still written so that all entries keep the
        // same length.
        const TObjectId source = kind != 0 ? point->GetSource() : TObjectId(0.0, 0.0, 0.0);
        writer.F64(source.number);
        writer.F64(source.list);
        writer.F64(source.part);
        for (int coordinate = 0; coordinate < StepPointC::COORDINATE_COUNT; ++coordinate) {
            writer.F64(point->GetCoordinate(coordinate));
        }
    }
    out = writer.Result();
    return true;
}

bool PackedInputProcessor::ReadEffectStep(int effectNumber, int stepNumber, const std::uint8_t* data, int size)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor PackedEffectStep Read");
    PayloadReaderC in(data, size);
    const std::uint8_t sourceFlag = in.U8();
    // The other 11 bytes of the 12-byte header, which are skipped unread.
    in.Take(11);
    // The count comes from the sender and is checked by dividing the remaining bytes, because
    // multiplying a huge count by the entry size could overflow. With room for three entries, 3
    // passes and 4 is refused.
    const std::int32_t count = in.I32();
    // All N entries must be there before the timeline is touched.
    if (!in.Ok() || count < 0 || count > in.Remaining() / STEP_ENTRY) {
        return false;
    }
    // Looked up whichever effect is edited, since a running instance must also be refreshed after
    // a change to the show's effect.
    EffectInstanceC* instance = RunningEffect(m_wrapper, effectNumber);
    std::unique_ptr<EffectC> copy;
    EffectC* effect = nullptr;
    if (sourceFlag != 0) {
        // The sender changed its running copy: so does this console, when
        // the effect runs here.
        copy = RunningCopy(instance, effectNumber);
        // The effect does not run here, so there is nothing to change and the blob counts as
        // handled.
        if (copy == nullptr) {
            return true;
        }
        effect = copy.get();
    } else {
        ShowDocumentC* show = m_wrapper.GetShowDocument();
        EffectListC* effects = show != nullptr ? show->GetEffectList() : nullptr;
        effect = effects != nullptr ? effects->FindOrCreate(effectNumber, true) : nullptr;
    }
    EffectStepC* step = effect != nullptr ? effect->FindOrCreateStep(stepNumber, true, false) : nullptr;
    if (step == nullptr) {
        return false;
    }
    StepListC& pattern = step->Pattern();
    // The blob carries the full point list, so old points are removed first; otherwise those the
    // sender deleted would remain.
    pattern.ClearPoints();
    double total = 0.0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t number = in.I32();
        in.Take(4);
        const double dwell = in.F64();
        const double inTime = in.F64();
        const std::int32_t kind = in.I32();
        in.Take(4);
        const double sourceNumber = in.F64();
        const double sourceList = in.F64();
        const double sourcePart = in.F64();
        double values[StepPointC::COORDINATE_COUNT];
        for (double& value : values) {
            value = in.F64();
        }
        // The whole entry has been read by now, so skipping a point that cannot be made still
        // leaves the reader at the start of the next entry.
        StepPointC* point = pattern.FindOrCreate(number, true, false);
        if (point == nullptr) {
            continue;
        }
        point->SetDwellTime(dwell);
        point->SetInTime(inTime);
        // The values first: the reference is set after them so that it
        // survives the link.
        for (int coordinate = 0; coordinate < StepPointC::COORDINATE_COUNT; ++coordinate) {
            point->SetCoordinate(coordinate, values[coordinate]);
        }
        point->SetOnKind(kind);
        if (kind != 0) {
            point->SetSource(TObjectId(sourceNumber, sourceList, sourcePart));
        }
        total += dwell + inTime;
    }
    // The cast drops the fraction: points of 1.5 + 0.5 and 2.0 + 0.75 total 4.75 and give a step
    // time of 4.
    step->SetStepTime(static_cast<std::int32_t>(total));
    if (instance != nullptr) {
        // Until here only the show's effect or a private copy has changed; this call passes the
        // change to the running instance. The flag tells which of the two it was, and a copy is
        // destroyed when this method returns.
        m_wrapper.RefreshRunningEffect(*effect, sourceFlag != 0);
    }
    return true;
}

bool PackedInputProcessor::ReadFaderPages(const std::uint8_t* data, int size)
{
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    FaderPagesC* pages = show != nullptr ? show->GetFaderPages() : nullptr;
    // The size must be positive before it is cast to unsigned below, where a negative value would
    // become a huge length.
    if (!VEK_ASSERT_TEXT(pages != nullptr, "sliders") || data == nullptr || size <= 0) {
        return false;
    }
    // Must come before Unpack, which is the step that changes the pages.
    m_wrapper.SuppressObjectRelay(RelayKind(FADER_PAGES));
    return pages->Unpack(data, static_cast<std::uint32_t>(size));
}

bool PackedInputProcessor::ReadObject(int type, int id1, const std::uint8_t* data, int size)
{
    ShowObjectListC* list = ObjectList(m_wrapper, type);
    if (!VEK_ASSERT_TEXT(list != nullptr, type == MACRO ? "mlist" : "slist") || data == nullptr || size < 1) {
        return false;
    }
    m_wrapper.SuppressObjectRelay(RelayKind(type));
    // Only the value 1 deletes; any other first byte is read as an object with its archive behind
    // it.
    if (data[0] == 1) {
        list->DeleteRange(id1, -1.0);
        return true;
    }
    ShowObjectC* object = list->FindOrCreate(id1, true);
    if (!VEK_ASSERT_TEXT(object != nullptr, type == MACRO ? "macro" : "snap")) {
        return false;
    }
    TambFile archive;
    // The archive begins after the flag byte, so a blob of 201 bytes holds 200 of archive. The
    // version is the same constant that Write uses.
    if (!archive.OpenMemoryForRead(data + 1, static_cast<std::uint32_t>(size - 1), false, &BLOB_ARCHIVE_VERSION)) {
        return false;
    }
    StoreObject(*object, type, archive);
    // StoreObject returns nothing, so a failed load shows only in the archive's error state. The
    // data was loaded straight into the show's object, not into a separate one as for fixtures.
    return !archive.HasError();
}

bool PackedInputProcessor::WriteRemoteDir(const RemoteDirRecord& record, bool request, std::string& out)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor WriteRemoteDir");
    // Requests and listings share one record format, and the flag stored with it tells the
    // receiver which of them it has.
    out = record.ToBytes(request);
    return true;
}

bool PackedInputProcessor::WriteShowRequest(const char* name, const ShowFilter* filter, std::string& out)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor WriteShowRequest");
    PayloadWriterC writer;
    writer.Text(name);
    if (filter != nullptr) {
        std::size_t size = 0;
        const auto packed = filter->ToBytes(&size);
        writer.I32(static_cast<std::int32_t>(size));
        writer.Bytes(packed.get(), static_cast<int>(size));
    } else {
        // Length 0 stands for no filter, and the reader then takes no filter bytes.
        writer.I32(0);
    }
    out = writer.Result();
    return true;
}

bool PackedInputProcessor::Read(int type, int id1, int id2, const std::uint8_t* data, int size)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor Read");
    switch (type) {
    case EFFECT_STEP: return ReadEffectStep(id1, id2, data, size);
    // For fixtures id1 is not a number but a switch: above 0 the blob is a whole description,
    // otherwise just the key of one to remove.
    case FIXTURE: return ReadFixture(id1 > 0, data, size);
    case FADER_PAGES: return ReadFaderPages(data, size);
    case MACRO:
    case SNAPSHOT: return ReadObject(type, id1, data, size);
    case REMOTE_DIR: return ReadRemoteDir(data, size);
    case SHOW_REQUEST: return ReadShowRequest(data, size);
    default: VEK_ASSERT_TEXT(false, "0 && \"Unhandled Packed Input Type\""); return false;
    }
}

bool PackedInputProcessor::ReadRemoteDir(const std::uint8_t* data, int size)
{
    bool request = false;
    auto record = RemoteDirRecord::FromBytes(data, size, request);
    if (record == nullptr) {
        return false;
    }
    const bool inControl = m_wrapper.isOnlineAndInControl();
    // Requests are for the console in control and listings for the others. A request reaching a
    // console not in control, or a listing reaching the one in control, is ignored and counts as
    // handled.
    if (request != inControl) {
        return true;
    }
    if (request) {
        auto listing = m_wrapper.ListShowDirectory(record->Path());
        if (listing != nullptr) {
            m_wrapper.SendRemoteDirBlob(*listing, false);
        }
        return true;
    }
    RemoteDirList& list = m_wrapper.GetRemoteDirList();
    // The list's lock is taken while Read already holds the wrapper's lock; code needing both must
    // keep this order or risk a deadlock.
    ScopedTrackedLockC guard(list.GetLock(), "PackedInputProcessor PackedRemoteDir Read");
    list.Append(std::move(record));
    return true;
}

bool PackedInputProcessor::ReadShowRequest(const std::uint8_t* data, int size)
{
    PayloadReaderC in(data, size);
    const char* name = in.Text();
    const std::int32_t length = in.I32();
    // The filter length comes from the peer: it must lie inside the payload.
    const std::uint8_t* filterBytes = length > 0 ? in.Take(length) : nullptr;
    // Checked before the name is used, so a payload that ends too early never leads to a load.
    if (!in.Ok() || length < 0) {
        return false;
    }
    // Only the console in control loads the show; elsewhere the request counts as handled.
    if (!m_wrapper.isOnlineAndInControl()) {
        return true;
    }
    std::string path;
    std::string refusal;
    // The name is resolved against the show archive directory, and a refused one is logged with
    // its reason instead of being loaded.
    if (!ArchiveFileOf(m_wrapper.GetShowArchiveDir().GetArchivePath().toStdString(), name, path, refusal)) {
        m_wrapper.LogMessage(("load request from another console: " + refusal).c_str());
        return false;
    }
    // Without filter bytes this stays as constructed, so LoadShow gets a filter object in either
    // case.
    ShowFilter filter;
    if (filterBytes != nullptr) {
        filter.FromBytes(filterBytes, static_cast<unsigned>(length));
    }
    m_wrapper.LoadShow(path.c_str(), false, false, &filter, 0);
    // True means the request was acted on; it does not report whether the load succeeded.
    return true;
}
