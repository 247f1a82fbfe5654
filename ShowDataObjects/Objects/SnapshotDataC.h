#pragma once
// A snapshot of the console's working surface: which displays are open in
// which screen areas, the encoder category and page, the fader page with all
// fader assignments and the target and level of every fader on every page,
// the encoder modules and two number sets of the user's command context.
// Five include flags say which of these a recall restores.
//
// This object is the data, its defaults, copying and storage; recording and
// recalling belong to the workspace and the console. The recorder and the
// recaller reach the fields directly through the accessors below; none of
// those reports a change (the recorder reports the finished snapshot). The
// snapshot's fader pages are a private copy with a change set of their own,
// not attached to the snapshot.
//
// No lock: callers hold the context lock.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/FaderPageLimits.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotDisplayC.h"
#include "ShowDataObjects/Objects/SnapshotModuleC.h"
#include "ShowDataObjects/Objects/SnapshotNumberSetsC.h"

class TambFile;

class SnapshotDataC : public ShowObjectC {
public:
    static constexpr int AREA_COUNT = 3;
    static constexpr int MODULE_LIST_COUNT = 2;
    static constexpr int SLIDER_COUNT = NUM_OF_SLIDER_PAGES * NUM_OF_SLIDERS_PER_PAGE;
    // Archive versions from which a snapshot stores its body.
    static constexpr std::int32_t FIRST_ARCHIVE_VERSION_WITH_BODY = 5;

    using DisplayList = std::vector<std::unique_ptr<SnapshotDisplayC>>;
    using ModuleList = std::vector<std::unique_ptr<SnapshotModuleC>>;

    // The defaults of a new snapshot (Init).
    SnapshotDataC();
    ~SnapshotDataC() override;

    // ---- faders ------------------------------------------------------------
    // The values at [page * 10 + slot]. Outside page 0..29 or slot 0..9 the
    // assertion is logged and 0 (target) or -1.0 (level) is answered, or
    // nothing is stored. No change is reported.
    std::int32_t GetSliderTarget(int pageIndex, int slotIndex) const;
    double GetSliderLevel(int pageIndex, int slotIndex) const;
    std::int32_t GetSlider(int pageIndex, int slotIndex, double& level) const;
    void SetSliderTarget(int pageIndex, int slotIndex, std::int32_t target);
    void SetSlider(int pageIndex, int slotIndex, std::int32_t target, double level);

    // ---- include flags -------------------------------------------------------
    // All five flags to the value / to true.
    void SetIncludes(bool include);
    void IncludeAll() { SetIncludes(true); }

    // ---- whole-state operations ----------------------------------------------
    // Clears the recorded state; the include flags and the fader pages copy
    // stay.
    void Reset();
    // The defaults of a new snapshot: no includes, tab page 1, the two
    // default displays, the default fader assignments, no fader values.
    void Init();
    // Takes the other's label and recorded state (deep copies); the number
    // stays.
    void Assign(const SnapshotDataC& other);

    // One object of version 1; its body is stored or loaded only when the
    // archive version is 5 or more (an older archive leaves the snapshot as
    // it is).
    void Serialize(TambFile& archive);

    // ---- direct field access ---------------------------------------------------
    bool IncludesDisplays() const { return m_includeDisplays; }
    bool IncludesEncoders() const { return m_includeEncoders; }
    bool IncludesFaders() const { return m_includeFaders; }
    bool IncludesModules() const { return m_includeModules; }
    bool IncludesNumbers() const { return m_includeNumbers; }
    void SetIncludeDisplays(bool on) { m_includeDisplays = on; }
    void SetIncludeEncoders(bool on) { m_includeEncoders = on; }
    void SetIncludeFaders(bool on) { m_includeFaders = on; }
    void SetIncludeModules(bool on) { m_includeModules = on; }
    void SetIncludeNumbers(bool on) { m_includeNumbers = on; }

    bool GetSurfaceMode() const { return m_surfaceMode; }
    void SetSurfaceMode(bool on) { m_surfaceMode = on; }
    // Display type ids of the three fixed screen areas (index 0..2).
    std::array<std::int32_t, AREA_COUNT>& AreaDisplayTypes() { return m_areaDisplayTypes; }
    const std::array<std::int32_t, AREA_COUNT>& AreaDisplayTypes() const { return m_areaDisplayTypes; }
    std::int32_t GetTabPage() const { return m_tabPage; }
    void SetTabPage(std::int32_t page) { m_tabPage = page; }
    std::int32_t GetDisplayCount() const { return m_displayCount; }
    void SetDisplayCount(std::int32_t count) { m_displayCount = count; }
    DisplayList& Displays() { return m_displays; }
    const DisplayList& Displays() const { return m_displays; }

    std::int32_t GetEncoderCategory() const { return m_encoderCategory; }
    void SetEncoderCategory(std::int32_t category) { m_encoderCategory = category; }
    std::int32_t GetEncoderPage() const { return m_encoderPage; }
    void SetEncoderPage(std::int32_t page) { m_encoderPage = page; }

    FaderPagesC& FaderPages() { return m_faderPages; }
    const FaderPagesC& FaderPages() const { return m_faderPages; }
    std::int32_t GetFaderPage() const { return m_faderPage; }
    void SetFaderPage(std::int32_t page) { m_faderPage = page; }
    std::int32_t GetFaderSelectionNumber() const { return m_faderSelectionNumber; }
    double GetFaderSelectionValue() const { return m_faderSelectionValue; }
    void SetFaderSelection(std::int32_t number, double value)
    {
        m_faderSelectionNumber = number;
        m_faderSelectionValue = value;
    }

    // Module list 0 or 1; list 0 for any other index.
    ModuleList& Modules(int list);
    const ModuleList& Modules(int list) const;
    SnapshotNumberSetsC& NumberSets() { return m_numberSets; }
    const SnapshotNumberSetsC& NumberSets() const { return m_numberSets; }

private:
    static bool SliderInRange(int pageIndex, int slotIndex);
    void ClearSliders();
    void AppendDefaultDisplays();
    void SerializeDisplays(TambFile& archive);
    void SerializeFaderValues(TambFile& archive);
    void SerializeModules(TambFile& archive);
    static void SerializeModuleList(TambFile& archive, ModuleList& list);

    bool m_includeDisplays = false;
    bool m_includeEncoders = false;
    bool m_includeFaders = false;
    bool m_includeModules = false;
    bool m_includeNumbers = false;
    bool m_surfaceMode = true;
    std::array<std::int32_t, AREA_COUNT> m_areaDisplayTypes{};
    std::int32_t m_tabPage = 1;
    std::int32_t m_displayCount = 0;
    DisplayList m_displays;
    std::int32_t m_encoderCategory = 0;
    std::int32_t m_encoderPage = 0;
    FaderPagesC m_faderPages;
    std::int32_t m_faderPage = 0;
    std::array<std::int32_t, SLIDER_COUNT> m_sliderTargets{};
    std::array<double, SLIDER_COUNT> m_sliderLevels{};
    std::int32_t m_faderSelectionNumber = 0;
    double m_faderSelectionValue = -1.0;
    std::array<ModuleList, MODULE_LIST_COUNT> m_modules;
    SnapshotNumberSetsC m_numberSets;
};
