#pragma once
// The submaster fader wings: up to 19 wings in three groups of six (A, B,
// C) and one single wing, laid out over the console's submasters page by
// page (ten pages), with a page mode in which the wings' upper keys choose
// the page. Key presses and fader moves become command lists for the input
// processor; labels and LEDs follow the submaster cache (data kind 16).
//
// Layout, with p the selected page: the group A wings from the last present
// back to the first, then the single wing, then group B (at most 6 - nA),
// each 10 further on: leftFirst (20p + c) mod 200, rightFirst
// (20p + 10 total + c) mod 200; then group C after them; at most ten wings
// are laid out (the active slots, in layout order).
//
// GUI thread only (the hardware pump, the notifier and the input processor
// all run there). Instance and Shutdown take the tracked lock
// "SubwingManagerC".

#include "Console/Core/DataObserverC.h"
#include "Console/Core/SubmasterCacheC.h"
#include "Console/Surface/SubwingDeviceC.h"

#include <array>
#include <cstdint>
#include <memory>

class DataNotifierC;

class SubwingManagerC final : public DataObserverC {
public:
    static constexpr int REFRESH_DIVIDER = 2;
    static constexpr int GROUP_SIZE = 6;
    static constexpr int WING_COUNT = 3 * GROUP_SIZE + 1;
    static constexpr int ACTIVE_COUNT = 10;
    static constexpr int PAGE_COUNT = 10;
    static constexpr int LAYOUT_SPAN = 200;
    static constexpr int DATA_KIND_SUBMASTERS = 16;
    static constexpr int DATA_KIND_EVERY_PASS = 44;

    // The groups as the hardware queue numbers them (location 224, 225, 226,
    // any other).
    enum class GroupE {
        A = 0,
        B = 1,
        SINGLE = 2,
        C = 3
    };

    struct ServicesC {
        ISurfaceLinkC* link = nullptr;
        ISurfaceConsoleC* console = nullptr;
        const SubmasterCacheC* submasters = nullptr;
        DataNotifierC* notifier = nullptr; // null: refreshed by hand
        Platform::IClockC* clock = nullptr;
    };

    SubwingManagerC();
    explicit SubwingManagerC(ServicesC services);
    ~SubwingManagerC() override;

    static SubwingManagerC* Instance();
    // The singleton on the services given (the console's assembly); the
    // existing one when it was made before.
    static SubwingManagerC* Create(ServicesC services);
    static void Shutdown();

    // Group by the hardware queue's slot number (0..3; others: C).
    void WingConnected(int group, std::int32_t handle);
    void WingDisconnected(std::int32_t handle);
    void OnKey(std::int32_t handle, int key, int edge);
    void FaderMoved(std::int32_t handle, int fader, int value);
    void OnBitmapEcho(std::int32_t handle);
    void SetPageMode(bool pageMode);
    // Data kind 16: the changed submasters' cells are drawn again.
    void DoRefresh() override;

    int SelectedPage() const { return m_page; }
    bool IsPageMode() const { return m_pageMode; }
    // The laid-out wing in active slot i, null when none.
    SubwingDeviceC* Active(int slot) const { return m_active[slot]; }
    SubwingDeviceC* WingWithHandle(std::int32_t handle) const;

private:
    struct CopyC {
        bool independent = false;
        bool inhibitive = false;
        std::int32_t level = 0;
        bool hidden = false;
        bool operator==(const CopyC&) const = default;
    };

    SubwingDeviceC& Wing(GroupE group, int index);
    int GroupStart(GroupE group) const;
    int GroupLength(GroupE group) const;
    void Layout();
    SubwingDeviceC* ActiveWithHandle(std::int32_t handle) const;

    ServicesC m_services;
    std::array<std::unique_ptr<SubwingDeviceC>, WING_COUNT> m_wings;
    std::array<SubwingDeviceC*, ACTIVE_COUNT> m_active{};
    bool m_pageMode = false;
    int m_page = 0;
    std::array<CopyC, SubmasterCacheC::SUBMASTER_COUNT> m_copy{};
};
