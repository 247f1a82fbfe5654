/*
 * Stands in for the hardware link and the console, so the surface managers can be tested without
 * either. A test sets modules and console state, runs a manager, then reads what it sent or
 * queued. Commands pile up in sent until the test clears it, and Of and Led filter that list
 * without changing it. Blocks go through a real table, so their contents can be looked up by the
 * handle a command carries.
 */
#pragma once
// A recording link (modules by location, commands sent, a real block table,
// dropped sends on demand) and a console whose state the test sets.

#include "Console/Surface/EncoderManagerC.h"
#include "Console/Surface/ISurfaceConsoleC.h"
#include "Console/Surface/ISurfaceLinkC.h"
#include "Hardware/BlockTableC.h"

#include <map>
#include <vector>

class FakeSurfaceLinkC : public ISurfaceLinkC {
public:
    std::int32_t HandleForLocation(std::int32_t location) override
    {
        // An absent module answers 0, so a test must give its modules other handles.
        const auto found = modules.find(location);
        return found != modules.end() ? found->second : 0;
    }
    bool SendHardwareCommand(const HardwareEvent& command) override
    {
        // A dropped command is refused before it is recorded, so sent holds accepted commands
        // only.
        if (dropSends)
            return false;
        sent.push_back(command);
        return true;
    }
    std::int32_t AddBlock(const DisplayBlockC& block) override { return blocks.Add(block); }
    void ReleaseBlock(std::int32_t handle) override
    {
        // The table forgets the block, while released keeps its handle for counting.
        blocks.Release(handle);
        released.push_back(handle);
    }

    std::vector<HardwareEvent> Of(std::int32_t eventKind) const
    {
        std::vector<HardwareEvent> found;
        for (const HardwareEvent& command : sent)
            if (command.eventKind == eventKind)
                found.push_back(command);
        return found;
    }
    // The LED values sent to one LED, in order.
    std::vector<std::int32_t> Led(int led, std::int32_t location) const
    {
        std::vector<std::int32_t> values;
        for (const HardwareEvent& command : sent)
            if (command.eventKind == HardwareEvent::EV_LEDBLINKSET && command.code == led &&
                command.location == location)
                values.push_back(command.value);
        return values;
    }

    std::map<std::int32_t, std::int32_t> modules;
    std::vector<HardwareEvent> sent;
    std::vector<std::int32_t> released;
    bool dropSends = false;
    BlockTableC blocks;
};

class FakeSurfaceConsoleC : public ISurfaceConsoleC {
public:
    // The index must be 0 to 9, the size of the array.
    SurfaceFaderC Fader(int index) override { return faders[index]; }
    // One level serves every grand master number.
    std::int32_t GrandMasterLevel(int number) override { return grandMaster; }
    SurfaceSubmasterC Submaster(int number) override
    {
        // An unknown number gives a default submaster and adds no entry to the map.
        const auto found = submasters.find(number);
        return found != submasters.end() ? found->second : SurfaceSubmasterC{};
    }
    bool IsLive() override { return live; }
    bool HasCommandLineText() override { return commandLine; }
    SurfaceRoleC Role() override { return role; }
    void QueueCommands(const CommandItemListC& items) override
    {
        // Only the numbers are kept, so a key 38 and a plain number 38 look the same here.
        std::vector<int> flat;
        for (const CommandItemC& item : items.Items())
            flat.push_back(item.GetNumber());
        queued.push_back(flat);
    }

    SurfaceFaderC faders[10];
    std::int32_t grandMaster = 100;
    std::map<int, SurfaceSubmasterC> submasters;
    bool live = true;
    bool commandLine = false;
    SurfaceRoleC role;
    // Each queued list as its items' numbers (a key item's number is its
    // key code).
    std::vector<std::vector<int>> queued;
};

// Counts the encoder manager's calls to its display.
class CountingEncoderListenerC : public EncoderManagerC::EncoderFPActivityNotifierC {
public:
    void PageChanged() override { ++pageChanges; }
    void Activity() override { ++activities; }
    int pageChanges = 0;
    int activities = 0;
};
