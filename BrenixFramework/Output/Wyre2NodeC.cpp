/*
 * Builds the older line's node and its two services in a fixed order, then forwards priority,
 * levels, patch and polling to them. Each forwarding call checks its component for null, so it
 * does nothing before Start or after a failed one. Teardown runs in reverse because both services
 * were started with a raw pointer to the node.
 */
#include "BrenixFramework/Output/Wyre2NodeC.h"

#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/INodeStatusServiceC.h"
#include "BrenixFramework/Output/INs2NodeC.h"
#include "BrenixFramework/Output/IServiceOutputLevelsC.h"
#include "BrenixFramework/Output/IWyre2LineFactoryC.h"
#include "Common/VersionInfoC.h"

Wyre2NodeC::Wyre2NodeC(IWyre2LineFactoryC& line) : m_line(line) {}

Wyre2NodeC::~Wyre2NodeC()
{
    Stop();
}

bool Wyre2NodeC::Start(uint16_t nodeType, const VersionInfoC& version, uint16_t identifier, const char* name)
{
    m_nodeType = nodeType;
    {
        // The node gets a copy of the record; the copy's texts go once the
        // node has started.
        VersionInfoC copy;
        copy.Set(version.Part(0), version.Part(1), version.Part(2), version.Part(3), version.Part(4), version.Part(5),
                 version.Date(), version.Notice(), version.Name());
        m_node = m_line.CreateNode(nodeType, copy);
        if (!m_node || !m_node->Start())
            return Fail();
    }

    m_nodeStatus = m_line.CreateNodeStatus(0, identifier);
    // The callback is set before the service starts, so a report made while starting already has a
    // receiver. The first step that fails skips the rest.
    if (!m_nodeStatus || !m_nodeStatus->SetCallback(this) || !m_nodeStatus->Start(0, name, m_node.get()) ||
        !m_node->Attach(m_nodeStatus.get()))
        return Fail();

    m_outputLevels = m_line.CreateOutputLevels(OUTPUT_LEVELS_KIND);
    if (!m_outputLevels || !m_outputLevels->Start(0, name, m_node.get()) || !m_node->Attach(m_outputLevels.get()))
        return Fail();
    return true;
}

bool Wyre2NodeC::Fail()
{
    // A service may have been created but not started or attached by now, so its Stop and the
    // node's Detach must accept that state.
    Stop();
    return false;
}

void Wyre2NodeC::Stop()
{
    if (m_outputLevels) {
        if (m_node)
            m_node->Detach(m_outputLevels.get());
        m_outputLevels->Stop();
        m_outputLevels.reset();
    }
    if (m_nodeStatus) {
        if (m_node)
            m_node->Detach(m_nodeStatus.get());
        m_nodeStatus->Stop();
        m_nodeStatus->RemoveCallback(this);
        m_nodeStatus.reset();
    }
    if (m_node) {
        m_node->Stop();
        m_node.reset();
    }
}

void Wyre2NodeC::SetPriority(uint8_t priority)
{
    if (m_outputLevels)
        m_outputLevels->SetPriority(priority);
}

void Wyre2NodeC::Levels(int firstSlot, int count, const uint8_t* levels)
{
    if (m_outputLevels)
        m_outputLevels->Levels(firstSlot - 1, count, levels);
}

void Wyre2NodeC::Patch(const DataBufferC* map)
{
    if (!m_outputLevels)
        return;
    // Every slot of the line, 0 to 32767 (the last one included).
    m_outputLevels->ClearPatch(0, IServiceOutputLevelsC::SLOT_COUNT);
    const uint8_t* bytes = map != nullptr ? map->Data() : nullptr;
    if (bytes != nullptr) {
        // Map bytes are indexed by slot number from 1, the service counts from 0: a non-zero byte
        // 1 patches service slot 0.
        for (int s = 1; s <= map->Length(); ++s) {
            if (bytes[s] != 0)
                m_outputLevels->AddPatch(s - 1, 1);
        }
    }
    // Called for an empty patch too, so that the clearing above is also sent.
    m_outputLevels->ApplyPatch();
}

void Wyre2NodeC::Poll()
{
    if (m_node)
        m_node->Poll();
}

// Reports come in on the service's work thread, outside the caller's serialisation, so code added
// here could not touch the members without a lock.
void Wyre2NodeC::NodeStatusChanged(const NodeStatusReportC&) {}

void Wyre2NodeC::NodeStatusRemoved(const NodeStatusReportC&) {}
