#include "Console/Core/PackedInputProcessor.h"

#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/PayloadReaderC.h"
#include "Console/Core/RemoteDirRecord.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Core/ShowFolderListing.h"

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

bool PackedInputProcessor::Read(int type, int, int, const std::uint8_t* data, int size)
{
    ScopedTrackedLockC guard(m_wrapper.GetLock(), "PackedInputProcessor Read");
    switch (type) {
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
