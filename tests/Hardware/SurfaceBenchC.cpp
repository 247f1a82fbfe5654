/*
 * Writes the key tables to disk, hands the simulated bus to the component and drives the manager
 * by hand. The tables are in place before Start passes their folder on. In step mode a test calls
 * Pass to find modules and Service to carry commands to one module's thread. The sink's methods
 * share one lock, because with running threads events can arrive while the test reads them.
 */
#include "SurfaceBenchC.h"

#include "Hardware/KeyTables.h"
#include "Text/CommandKeywords.h"

#include <filesystem>

void RecordingSinkC::CallBack(std::int32_t moduleHandle, std::int32_t location, std::int32_t deviceKind,
                              std::int32_t eventKind, std::int32_t code, std::int32_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back({moduleHandle, location, deviceKind, eventKind, code, value});
}

void RecordingSinkC::Log(const char* text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.emplace_back(text);
}

// Returns a copy made under the lock, so the caller can walk it while further events are appended.
std::vector<HardwareEvent> RecordingSinkC::Events()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

std::vector<std::string> RecordingSinkC::Lines()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

void RecordingSinkC::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
    m_lines.clear();
}


SurfaceBenchC::SurfaceBenchC() : m_bus(std::make_unique<SimFtdiBus>(&clock))
{
    FillCommandKeywords();
    // Taken before Start moves m_bus away; the object itself stays put, so this pointer remains
    // usable while the component lives.
    bus = m_bus.get();
    std::filesystem::create_directories(TableFolder());
    const std::string table = KeyTables::DefaultKeyEventTable();
    TempVekRoot::WriteFile(TableFolder() + "/TambKeyEventTable.def", table);
    std::string device;
    const int keys[] = {5, 10, 15, 38};
    // The outer index becomes the switch number: id 5 gives row 0, id 38 row 3. The first entry
    // with the id wins.
    for (int i = 0; i < 4; ++i)
        for (const auto& entry : KeyTables::ParseKeyEventTable(table))
            if (entry.id == keys[i]) {
                device += std::to_string(i) + ",F," + entry.name + "\n";
                break;
            }
    TempVekRoot::WriteFile(TableFolder() + "/SimKeys.dev", device);
}

SurfaceBenchC::~SurfaceBenchC() { component.reset(); }

std::string SurfaceBenchC::TableFolder() const { return root.Path() + "/tables"; }

void SurfaceBenchC::Start(ModuleManagerC::ThreadsE threads, Platform::IClockC* managerClock)
{
    BrenixTessaryC::OptionsC options;
    // Leaves m_bus empty, so a bench can hand over its bus once.
    options.backend = std::move(m_bus);
    options.clock = managerClock != nullptr ? managerClock : &clock;
    options.tableFolder = TableFolder();
    options.threads = threads;
    component = std::make_unique<BrenixTessaryC>(std::move(options));
    component->SetSinkAndInitialize(&sink);
}

void SurfaceBenchC::Pass()
{
    Manager().Discover();
    for (int i = 0; i < ModuleManagerC::POLLS_PER_PASS; ++i) {
        Manager().PollHandshakes();
        Manager().CheckSlots();
    }
}

void SurfaceBenchC::Service(int slotIndex)
{
    // Comes before the stepping, so that commands just queued are handled in the same call.
    Manager().DispatchCommands();
    ModuleThreadC* thread = Manager().ModuleThread(slotIndex);
    if (thread == nullptr)
        return;
    while (thread->Step(false)) {
    }
}

std::string SurfaceBenchC::LogText()
{
    Manager().Log().Flush();
    return TempVekRoot::ReadFile(root.Mapped("C:\\module_log\\logfile.txt"));
}
