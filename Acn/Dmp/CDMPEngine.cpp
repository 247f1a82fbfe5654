#include "Acn/Dmp/CDMPEngine.h"

#include "Acn/ACNLog.h"
#include "Acn/Discovery/DiscoveryRecords.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t LOCAL_INDEX_MASK = 0x7FFFFFFF;

void CopyCut(char* target, size_t capacity, const std::string& text)
{
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

} // namespace

CDMPEngine::CDMPEngine(CDMPDiagnostics::CalendarClock clock) : m_diagnostics(std::move(clock)) {}

CDMPEngine::~CDMPEngine()
{
    Shutdown();
}

void CDMPEngine::LogFailure(const char* format, ...) const
{
    if (!ACNLogWanted(m_log, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE))
        return;
    char line[ACN_LOG_LINE_MAX + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE, "%s",
                  line);
}

void CDMPEngine::Attach(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt,
                        ISDTProtocolHandler* handler)
{
    m_log = log;
    m_logContext = logContext;
    m_discovery = discovery;
    m_sdt = sdt;
    if (m_sdt != nullptr)
        m_handlerRegistered = m_sdt->SetProtocolHandler(PROTOCOL, handler);
}

void CDMPEngine::Shutdown()
{
    if (m_sdt != nullptr && m_handlerRegistered)
        m_sdt->SetProtocolHandler(PROTOCOL, nullptr);
    m_handlerRegistered = false;
    m_log = nullptr;
    m_logContext = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_componentGuard);
        m_components.clear();
    }
    m_callbacks.clear();
    for (auto& entry : m_SessionMap)
        entry.second->Close();
    m_SessionMap.clear();
}

// ---- Components ------------------------------------------------------------

bool CDMPEngine::IsLocalComponent(const CID& cid)
{
    int32_t handle = -1;
    if (m_discovery == nullptr || !m_discovery->FindHandle(cid, handle))
        return false;
    return IsDMPComponent(handle);
}

bool CDMPEngine::IsDMPComponent(int32_t handle)
{
    std::lock_guard<std::mutex> guard(m_componentGuard);
    return std::find(m_components.begin(), m_components.end(), handle) != m_components.end();
}

int32_t CDMPEngine::CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                                    const int32_t* interfaces, int32_t interfaceCount, IDMPCallback* callback)
{
    if (interfaces == nullptr || interfaceCount <= 0 || m_sdt == nullptr)
        return 1;
    const bool known = IsLocalComponent(cid);

    DmpDiscoveryRecord record;
    record.dcid = info.deviceClass;
    record.controller = info.controller ? 1 : 0;
    CopyCut(record.fctn, sizeof record.fctn, info.fctn);
    CopyCut(record.uacn, sizeof record.uacn, info.uacn);
    CopyCut(record.deviceDescription, sizeof record.deviceDescription, info.deviceDescription);

    handle = -1;
    for (int32_t i = 0; i < interfaceCount; ++i) {
        if (!m_sdt->CreateComponent(cid, interfaces[i], PROTOCOL, &record, handle)) {
            if (handle != -1)
                m_sdt->DestroyComponent(handle, -1, PROTOCOL, false);
            return 1;
        }
    }
    if (!known && !IsDMPComponent(handle)) {
        {
            std::lock_guard<std::mutex> guard(m_componentGuard);
            m_components.push_back(handle);
        }
        const size_t index = static_cast<uint32_t>(handle) & LOCAL_INDEX_MASK;
        if (index >= m_callbacks.size())
            m_callbacks.resize(index + 1, nullptr);
        m_callbacks[index] = callback;
    }
    return 0;
}

int32_t CDMPEngine::DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount)
{
    {
        std::lock_guard<std::mutex> guard(m_componentGuard);
        const auto found = std::find(m_components.begin(), m_components.end(), handle);
        if (found == m_components.end())
            return 3;
        m_components.erase(found);
    }
    const size_t index = static_cast<uint32_t>(handle) & LOCAL_INDEX_MASK;
    if (index < m_callbacks.size())
        m_callbacks[index] = nullptr;
    for (int32_t i = 0; interfaces != nullptr && i < interfaceCount; ++i) {
        if (m_sdt != nullptr)
            m_sdt->DestroyComponent(handle, interfaces[i], PROTOCOL, false);
    }
    for (auto& entry : m_SessionMap)
        entry.second->RemoveMember(handle);
    return 0;
}

IDMPCallback* CDMPEngine::Callback(int32_t handle) const
{
    const size_t index = static_cast<uint32_t>(handle) & LOCAL_INDEX_MASK;
    return index < m_callbacks.size() ? m_callbacks[index] : nullptr;
}

// ---- Sessions --------------------------------------------------------------

CDMPSession* CDMPEngine::FindSession(const CSessionID& session) const
{
    const auto found = m_SessionMap.find(session);
    return found == m_SessionMap.end() ? nullptr : found->second.get();
}

int32_t CDMPEngine::IsMember(const CSessionID& session, int32_t member) const
{
    const CDMPSession* found = FindSession(session);
    return (found != nullptr && member != -1 && found->FindMember(member) != nullptr) ? 0 : 3;
}

void CDMPEngine::AddMemberSession(const CSessionID& session, int32_t member)
{
    if (session.Protocol() != PROTOCOL)
        return;
    if (CDMPSession* found = FindSession(session)) {
        if (member != -1)
            found->AddMember(member);
        return;
    }
    const uint32_t maxMessageSize =
        m_sdt != nullptr ? m_sdt->GetMaxMessageSize(member != -1 ? member : session.Leader(), session) : 0;
    auto created = std::make_unique<CDMPSession>(*this, session, maxMessageSize);
    if (member == -1)
        created->MakeLeaderPacker();
    else
        created->AddMember(member);
    m_SessionMap.emplace(session, std::move(created));
}

void CDMPEngine::AddMember(const CSessionID& session, int32_t member)
{
    if (CDMPSession* found = FindSession(session))
        found->AddMember(member);
}

void CDMPEngine::RemoveLeaderSession(const CSessionID& session)
{
    const auto found = m_SessionMap.find(session);
    if (found == m_SessionMap.end())
        return;
    found->second->Close();
    m_SessionMap.erase(found);
}

void CDMPEngine::RemoveMemberSession(const CSessionID& session, int32_t member)
{
    CDMPSession* found = FindSession(session);
    if (found == nullptr)
        return;
    found->RemoveMember(member);
    if (found->Members().empty())
        RemoveLeaderSession(session);
}

void CDMPEngine::RemoveMember(const CSessionID& session, int32_t member)
{
    if (CDMPSession* found = FindSession(session))
        found->RemoveMember(member);
}

// ---- Sending ---------------------------------------------------------------

int32_t CDMPEngine::Flush(const CSessionID& session, int32_t component)
{
    CDMPSession* found = FindSession(session);
    if (found == nullptr) {
        LogFailure("Flush cannot find session 0x%x:%u in m_SessionMap", static_cast<unsigned>(session.Leader()),
                   static_cast<unsigned>(session.Number()));
        return 3;
    }
    CDMPMember* packer = component == session.Leader() && found->LeaderPacker() != nullptr
                             ? found->LeaderPacker()
                             : found->FindMember(component);
    if (packer == nullptr) {
        LogFailure("Flush cannot find component 0x%x in m_CompMap", static_cast<unsigned>(component));
        return 3;
    }
    return packer->FlushBlock(true) ? 0 : 1;
}

int32_t CDMPEngine::SendBlock(const CSessionID& session, int32_t component, int32_t destination,
                              const uint8_t* data, uint32_t length, const DMPSendOptions& options)
{
    if (length == 0)
        return 0;
    if (m_sdt == nullptr || data == nullptr)
        return 1;
    SdtSendOptions send;
    send.delivery = options.delivery;
    send.flushAfter = options.flush;
    send.queueCopy = false;
    return m_sdt->Send(component, session, destination, data, length, send) ? 0 : 1;
}

bool CDMPEngine::HandBlock(int32_t source, const CSessionID& session, int32_t destination, const uint8_t* data,
                           uint32_t length, SdtDelivery delivery, bool flush)
{
    if (m_diagnostics.PacketTrace()) {
        const std::string cid = CidText(source);
        m_diagnostics.WritePacketTrace(m_log, m_logContext, cid.c_str(), data, length);
    }
    bool sent = false;
    if (m_sdt != nullptr) {
        SdtSendOptions send;
        send.delivery = delivery;
        send.flushAfter = flush;
        send.queueCopy = false;
        sent = m_sdt->Send(source, session, destination, data, length, send);
    }
    m_diagnostics.CountBlockSent();
    return sent;
}

void CDMPEngine::ReleasePacket(CSDTPacket* packet)
{
    if (packet != nullptr && packet->Release() <= 0 && m_sdt != nullptr)
        m_sdt->ReleaseData(packet);
}

// ---- Diagnostics -----------------------------------------------------------

std::string CDMPEngine::CidText(int32_t handle) const
{
    CID cid;
    if (m_discovery == nullptr || !m_discovery->GetCID(handle, cid))
        return std::string();
    char text[CID::TEXT_SIZE];
    return cid.ToString(text);
}

void CDMPEngine::WriteSessionDump(const CSessionID& session) const
{
    auto write = [this](const char* text) {
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                      "%s", text);
    };
    if (m_SessionMap.empty()) {
        write("CDI: No sessions exist!");
        return;
    }
    char line[ACN_LOG_LINE_MAX + 1];
    std::snprintf(line, sizeof line, "CDI: Session 0x%x:%u:%u  members: ", static_cast<unsigned>(session.Leader()),
                  static_cast<unsigned>(session.Number()), static_cast<unsigned>(session.Interface()));
    write(line);
    const CDMPSession* found = FindSession(session);
    if (found == nullptr) {
        write("CDI: --Session not found!");
        return;
    }
    if (found->Members().empty()) {
        write("    No Members!");
        return;
    }
    for (const auto& entry : found->Members()) {
        std::snprintf(line, sizeof line, "    %s (0x%x)", CidText(entry.first).c_str(),
                      static_cast<unsigned>(entry.first));
        write(line);
    }
}

void CDMPEngine::TraceOperation(uint32_t vector, const CSessionID& session, int32_t member,
                                const CDMPAddress& address, uint32_t length, const uint8_t* data)
{
    m_diagnostics.WriteTrace(m_log, m_logContext, vector, session, member, address, length, data,
                             [&] { WriteSessionDump(session); });
}
