// The fader wings' events come from the modules: arrivals and removals,
// keys, fader values and bitmap echoes in any order and with any numbers.
// Each 4-byte record is one event (kind, handle, code, value); the wing
// manager must keep at most ten wings laid out, every laid-out wing's
// submaster indexes inside 0..199, and never write past its blocks.

#include "Console/Surface/SubwingManagerC.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

class CountingLinkC final : public ISurfaceLinkC {
public:
    std::int32_t HandleForLocation(std::int32_t location) override { return 1; }
    bool SendHardwareCommand(const HardwareEvent& command) override { return (command.code & 7) != 7; }
    std::int32_t AddBlock(const DisplayBlockC& block) override { return blocks.Add(block); }
    void ReleaseBlock(std::int32_t handle) override { blocks.Release(handle); }
    BlockTableC blocks;
};

enum EventE {
    CONNECT,
    DISCONNECT,
    KEY,
    FADER,
    ECHO,
    PAGE_MODE,
    REFRESH,
    EVENT_COUNT
};

} // namespace

// Fontconfig keeps its configuration cache to the end of the process (the
// labels are drawn with a font): not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_surface_wing_events";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    CountingLinkC link;
    ISurfaceConsoleC console;
    SubmasterCacheC cache;
    SubwingManagerC manager({&link, &console, &cache, nullptr, nullptr});
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const int kind = data[i] % EVENT_COUNT;
        const std::int32_t handle = data[i + 1] % 24; // 0 is "no module"
        const int code = data[i + 2];
        const int value = data[i + 3];
        switch (kind) {
        case CONNECT:
            manager.WingConnected(code % 6 - 1, handle);
            break;
        case DISCONNECT:
            manager.WingDisconnected(handle);
            break;
        case KEY:
            manager.OnKey(handle, 730 + code % 60, value % 4);
            break;
        case FADER:
            manager.FaderMoved(handle, code % 24 - 1, value * 2 - 128);
            break;
        case ECHO:
            manager.OnBitmapEcho(handle);
            break;
        case PAGE_MODE:
            manager.SetPageMode((value & 1) != 0);
            break;
        default:
            manager.DoRefresh();
            break;
        }
        int laidOut = 0;
        for (int slot = 0; slot < SubwingManagerC::ACTIVE_COUNT; ++slot) {
            const SubwingDeviceC* wing = manager.Active(slot);
            if (wing == nullptr)
                continue;
            ++laidOut;
            if (wing->LeftFirst() < 0 || wing->LeftFirst() >= SubwingManagerC::LAYOUT_SPAN || wing->RightFirst() < 0 ||
                wing->RightFirst() >= SubwingManagerC::LAYOUT_SPAN)
                std::abort();
        }
        if (laidOut > SubwingManagerC::ACTIVE_COUNT)
            std::abort();
    }
    return 0;
}
