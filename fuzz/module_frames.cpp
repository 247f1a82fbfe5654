// Takes arbitrary bytes as what control-surface modules send: the first byte
// picks the module type of a described module, the rest is its byte stream,
// cut into frames by the receive machine and handled by the module thread;
// the same bytes also go to a module still in its handshake
// (process_payload). Nothing may read or write outside a table, whatever the
// frames claim (lengths, encoder, fader, LED and key numbers).

#include "Hardware/ModuleManagerC.h"
#include "Hardware/SimFtdiBus.h"
#include "Platform/FakeClockC.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The module log goes below VEK_ROOT; without one, to a folder of this
// process.
void UseOwnRoot()
{
    static bool done = false;
    if (done || std::getenv("VEK_ROOT") != nullptr)
        return;
    done = true;
    const std::string root = "/tmp/vek-fuzz-module-frames-" + std::to_string(getpid());
    setenv("VEK_ROOT", root.c_str(), 1);
}

const int TYPES[] = {5, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 27, 28, 31, 35, 36, 39};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    UseOwnRoot();
    Platform::FakeClockC clock(1000);
    SimFtdiBus bus(&clock);
    SimFtdiBus::ModuleC silent;
    silent.answers = false;
    const int handshaking = bus.AddModule(silent);
    SimFtdiBus::ModuleC module;
    module.moduleType = TYPES[data[0] % (sizeof(TYPES) / sizeof(TYPES[0]))];
    const int described = bus.AddModule(module);

    ModuleManagerC::ServicesC services;
    services.backend = &bus;
    services.clock = &clock;
    services.threads = ModuleManagerC::ThreadsE::STEP;
    BlockTableC blocks;
    services.blocks = &blocks;
    ModuleManagerC manager(std::move(services));
    if (manager.Start() != 0)
        std::abort();
    manager.Discover();
    for (int i = 0; i < ModuleManagerC::POLLS_PER_PASS; ++i) {
        manager.PollHandshakes();
        manager.CheckSlots();
    }
    const std::vector<std::uint8_t> stream(data + 1, data + size);
    bus.InjectBytes(handshaking, stream);
    bus.InjectBytes(described, stream);
    for (int i = 0; i < 8; ++i)
        manager.PollHandshakes();
    ModuleThreadC* thread = manager.ModuleThread(1);
    if (thread == nullptr && module.moduleType != 13)
        std::abort();
    if (thread != nullptr) {
        int steps = 0;
        while (thread->Step(false) && ++steps < 100000) {
            clock.Advance(7);
        }
    }
    manager.Stop();
    return 0;
}
