/*
 * Drives two optional output roads, each created by a start call and removed by its stop call.
 * Patch calls pass on the priority and compare the map with the last one kept, so a road is
 * rebuilt only on a change. Level calls go straight to the road after an argument check, and
 * sendChangedUniverses then lets both roads do their sending work. The kept maps and base
 * priorities live here, apart from the roads.
 */
#include "BrenixFramework/Output/FrameworkOutputC.h"

#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/IFrameworkOutputLogC.h"
#include "BrenixFramework/Output/StreamingUniverseOutputC.h"
#include "BrenixFramework/Output/Wyre2NodeC.h"

#include <cstdio>
#include <new>

FrameworkOutputC::FrameworkOutputC(IFrameworkOutputLogC* log) : m_log(log) {}

FrameworkOutputC::~FrameworkOutputC()
{
    stopWyre2();
    stopStreaming();
}

bool FrameworkOutputC::startStreaming(CStreamingACNServer* sender, const CID& cid, const int32_t* interfaceIds,
                                      int32_t interfaceCount, StreamLayoutE layout)
{
    // Built in a local pointer and stored only once started, so a failure leaves the member as it
    // was; a failed allocation also ends in false.
    std::unique_ptr<StreamingUniverseOutputC> output(new (std::nothrow) StreamingUniverseOutputC());
    if (!output || !output->Start(sender, cid, interfaceIds, interfaceCount, layout))
        return false;
    output->SetPriority(m_acnPriority);
    m_universeOutput = std::move(output);
    return true;
}

void FrameworkOutputC::stopStreaming()
{
    if (!m_universeOutput)
        return;
    // Release must come before the deletion, as the output gives up its universes there.
    m_universeOutput->Release();
    m_universeOutput.reset();
}

bool FrameworkOutputC::startWyre2(IWyre2LineFactoryC& line, const VersionInfoC& version, const char* name)
{
    auto node = std::make_unique<Wyre2NodeC>(line);
    if (!node->Start(Wyre2NodeC::CONSOLE_NODE_TYPE, version, Wyre2NodeC::CONSOLE_IDENTIFIER, name)) {
        // A node whose start failed is still stopped before the local pointer deletes it.
        node->Stop();
        return false;
    }
    node->SetPriority(m_wyre2Priority);
    m_wyre2Node = std::move(node);
    return true;
}

void FrameworkOutputC::stopWyre2()
{
    if (!m_wyre2Node)
        return;
    m_wyre2Node->Stop();
    m_wyre2Node.reset();
}

void FrameworkOutputC::freePatchMaps()
{
    // Kept maps outlive their roads. Without this, a restarted road given the same map would see
    // no change and build nothing.
    m_lastStreamingPatch.reset();
    m_lastWyre2Patch.reset();
}

void FrameworkOutputC::sendChangedUniverses()
{
    if (m_wyre2Node)
        m_wyre2Node->Poll();
    if (m_universeOutput)
        m_universeOutput->SendChanged();
}

uint8_t FrameworkOutputC::getACNPriority(bool inControl) const
{
    const uint8_t priority = m_acnPriority;
    // A higher number wins here: 100 becomes 101 in control, while 200 stays 200.
    return inControl && priority < HIGHEST_ACN_PRIORITY ? static_cast<uint8_t>(priority + 1) : priority;
}

void FrameworkOutputC::setACNPriority(uint8_t priority)
{
    if (priority == m_acnPriority)
        return;
    m_acnPriority = priority;
    if (m_universeOutput)
        m_universeOutput->SetPriority(priority);
}

bool FrameworkOutputC::KeepPatch(std::unique_ptr<DataBufferC>& last, const DataBufferC* map)
{
    if (!last) {
        last = std::make_unique<DataBufferC>();
        // The new map is all zero, so a first map of PATCH_SLOTS zero bytes counts as unchanged.
        last->Resize(PATCH_SLOTS);
    }
    if (map == nullptr) {
        // Null always reports a change, even when the kept map was zero already.
        last->Clear();
        return true;
    }
    if (map->Equals(*last))
        return false;
    last->CopyFrom(*map);
    return true;
}

bool FrameworkOutputC::setStreamingPatch(const DataBufferC* map, uint8_t priority)
{
    if (!m_universeOutput)
        return true;
    // Goes to the output alone; m_acnPriority keeps the base value from which getACNPriority
    // counts.
    m_universeOutput->SetPriority(priority);
    // The map is kept before the rebuild, so after a failed one the same map is not tried again.
    if (KeepPatch(m_lastStreamingPatch, map) && !m_universeOutput->Rebuild(map))
        Log("Streaming ACN: a stream could not be created; the universes after it stay dark until the patch "
            "changes");
    return false;
}

int FrameworkOutputC::setStreamingLevels(int firstSlot, int count, const uint8_t* levels)
{
    // The road is tested first, so a call without one returns 1 and logs nothing.
    if (!m_universeOutput || Refused("setStreamingLevels", firstSlot, count))
        return 1;
    m_universeOutput->WriteLevels(firstSlot, count, levels);
    return 0;
}

uint8_t FrameworkOutputC::getWyre2Priority(bool inControl) const
{
    const uint8_t priority = m_wyre2Priority;
    // The scale runs the other way from ACN: 10 becomes 9 in control, and 1 stays 1.
    return inControl && priority > HIGHEST_WYRE2_PRIORITY ? static_cast<uint8_t>(priority - 1) : priority;
}

void FrameworkOutputC::setWyre2Priority(uint8_t priority)
{
    if (priority == m_wyre2Priority)
        return;
    m_wyre2Priority = priority;
    if (m_wyre2Node)
        m_wyre2Node->SetPriority(priority);
}

bool FrameworkOutputC::setWyre2Patch(const DataBufferC* map, uint8_t priority)
{
    if (!m_wyre2Node)
        return true;
    m_wyre2Node->SetPriority(priority);
    // Patch runs only when KeepPatch reports a change; the priority above is passed on either way.
    if (KeepPatch(m_lastWyre2Patch, map))
        m_wyre2Node->Patch(map);
    return false;
}

int FrameworkOutputC::setWyre2Levels(int firstSlot, int count, const uint8_t* levels)
{
    if (!m_wyre2Node || Refused("setWyre2Levels", firstSlot, count))
        return 1;
    m_wyre2Node->Levels(firstSlot, count, levels);
    return 0;
}

bool FrameworkOutputC::Refused(const char* operation, int firstSlot, int count)
{
    // A count of 0 is accepted, so such a call succeeds.
    if (firstSlot >= 1 && count >= 0)
        return false;
    char text[128];
    std::snprintf(text, sizeof text, "%s refused: first slot %d, count %d (slots count from 1)", operation, firstSlot,
                  count);
    Log(text);
    return true;
}

void FrameworkOutputC::Log(const char* text)
{
    if (m_log != nullptr)
        m_log->OutputLog(IFrameworkOutputLogC::CATEGORY, IFrameworkOutputLogC::SEVERITY_WARNING, text);
}
