#include "Console/Core/PackedInputProcessor.h"

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PayloadReaderC.h"
#include "Console/Core/RemoteDirRecord.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Core/ShowFolderListing.h"
#include "Archive/TambFile.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

namespace {
constexpr std::int32_t BLOB_ARCHIVE_VERSION = 5;

// The list of a macro (3) or snapshot (6) blob; null without a show.
ShowObjectListC* ObjectList(ContextWrapperC& wrapper, int type)
{
    ShowDocumentC* show = wrapper.GetShowDocument();
    if (show == nullptr) {
        return nullptr;
    }
    return type == PackedInputProcessor::MACRO ? static_cast<ShowObjectListC*>(show->GetMacroList())
                                               : static_cast<ShowObjectListC*>(show->GetSnapshotList());
}

// The relay-suppression kind of a blob type.
int RelayKind(int type)
{
    return type == PackedInputProcessor::FADER_PAGES ? 0 : (type == PackedInputProcessor::MACRO ? 1 : 2);
}

void StoreObject(ShowObjectC& object, int type, TambFile& archive)
{
    if (type == PackedInputProcessor::MACRO) {
        static_cast<CommandItemListC&>(object).Serialize(archive);
    } else {
        static_cast<SnapshotDataC&>(object).Serialize(archive);
    }
}
} // namespace

bool PackedInputProcessor::Write(int type, int id1, int, std::string& out)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor Write");
    out.clear();
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    if (!VEK_ASSERT_TEXT(show != nullptr, "sd")) {
        return false;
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
        out.assign(reinterpret_cast<const char*>(packed.get()), size);
        return true;
    }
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
    out.assign(1, '\0');
    out.append(reinterpret_cast<const char*>(bytes), size);
    return true;
}

bool PackedInputProcessor::ReadFaderPages(const std::uint8_t* data, int size)
{
    ShowDocumentC* show = m_wrapper.GetShowDocument();
    FaderPagesC* pages = show != nullptr ? show->GetFaderPages() : nullptr;
    if (!VEK_ASSERT_TEXT(pages != nullptr, "sliders") || data == nullptr || size <= 0) {
        return false;
    }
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
    if (data[0] == 1) {
        list->DeleteRange(id1, -1.0);
        return true;
    }
    ShowObjectC* object = list->FindOrCreate(id1, true);
    if (!VEK_ASSERT_TEXT(object != nullptr, type == MACRO ? "macro" : "snap")) {
        return false;
    }
    TambFile archive;
    if (!archive.OpenMemoryForRead(data + 1, static_cast<std::uint32_t>(size - 1), false, &BLOB_ARCHIVE_VERSION)) {
        return false;
    }
    StoreObject(*object, type, archive);
    return !archive.HasError();
}

bool PackedInputProcessor::WriteRemoteDir(const RemoteDirRecord& record, bool request, std::string& out)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor WriteRemoteDir");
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
        writer.I32(0);
    }
    out = writer.Result();
    return true;
}

bool PackedInputProcessor::Read(int type, int id1, int, const std::uint8_t* data, int size)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor Read");
    switch (type) {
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
    if (!in.Ok() || length < 0) {
        return false;
    }
    if (!m_wrapper.isOnlineAndInControl()) {
        return true;
    }
    std::string path;
    std::string refusal;
    if (!ArchiveFileOf(m_wrapper.GetShowArchiveDir().GetArchivePath().toStdString(), name, path, refusal)) {
        m_wrapper.LogMessage(refusal.c_str());
        return false;
    }
    ShowFilter filter;
    if (filterBytes != nullptr) {
        filter.FromBytes(filterBytes, static_cast<unsigned>(length));
    }
    m_wrapper.LoadShow(path.c_str(), false, false, &filter, 0);
    return true;
}
