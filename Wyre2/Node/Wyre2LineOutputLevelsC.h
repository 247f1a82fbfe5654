#pragma once
// The framework's view (IServiceOutputLevelsC) of the WDMX output service:
// Levels is SendSlots, AddPatch MarkInUse, ClearPatch UnmarkInUse and
// ApplyPatch Commit. Slots count from 0 (address - 1).

#include "BrenixFramework/Output/IServiceOutputLevelsC.h"
#include "Wyre2/Node/WdmxOutputService.h"

namespace Wyre2 {

class Wyre2LineC;

class Wyre2LineOutputLevelsC final : public IServiceOutputLevelsC {
public:
    Wyre2LineOutputLevelsC(Wyre2LineC& line, uint8_t priority, const WdmxOutputOptionsC& options);
    ~Wyre2LineOutputLevelsC() override;

    bool Start(int flags, const char* name, INs2NodeC* node) override;
    void Stop() override { m_service.Stop(); }
    void SetPriority(uint8_t priority) override { m_service.SetPriority(priority); }
    void Levels(int firstSlot, int count, const uint8_t* levels) override
    {
        m_service.SendSlots(firstSlot, count, levels);
    }
    void AddPatch(int firstSlot, int count) override { m_service.MarkInUse(firstSlot, count); }
    void ClearPatch(int firstSlot, int count) override { m_service.UnmarkInUse(firstSlot, count); }
    void ApplyPatch() override { m_service.Commit(); }

    WdmxOutputService& Service() { return m_service; }

private:
    Wyre2LineC& m_line;
    WdmxOutputService m_service;
};

} // namespace Wyre2
