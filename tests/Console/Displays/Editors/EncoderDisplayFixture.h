/*
 * Stands in for the encoder manager so that a display can be driven by plain data: a test writes
 * the public fields, the display reads them through the const getters, and whatever its panels
 * send ends up as text in one list. Nothing is pushed to the display; after changing a field the
 * test has to start a pass itself before it looks at the panels. The lists from all queue methods
 * share that one vector, so their order across buttons can be compared too. Two static helpers
 * build ready-made entries and value lists.
 */
#pragma once
// The encoder display's test bench: a fake encoder manager that hands out
// the entries a test writes and keeps every list queued, rendered as
// "e<edge> <items>" (items as the chooser queue renders them), entry lists
// as "home 2", "left 4".

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Console/Displays/Editors/IEncoderDisplaySourceC.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FakeEncoderSourceC : public IEncoderDisplaySourceC {
public:
    bool IsActive() const override { return active; }
    int Category() const override { return category; }
    int Page() const override { return page; }
    int PageCount() const override { return pageCount; }
    // Pages count from 0, so with two pages 0 and 1 exist; setting page to 5 is how a test takes
    // the page away.
    bool HasPage() const override { return page < pageCount; }
    bool Entry(int index, EncoderDisplayEntryC& entry) const override
    {
        // Only 0 to 3 are valid: at() throws for others, including -1, which turns into a huge
        // index. An empty slot returns false and leaves the caller's entry untouched.
        const auto& slot = entries.at(static_cast<std::size_t>(index));
        if (!slot)
            return false;
        entry = *slot;
        return true;
    }
    EncoderDisplayPanTiltC PanTilt() const override { return panTilt; }
    bool IsFine(int index) const override { return index == fineIndex; }
    bool Describe(const std::string& key, EncoderDescriptionC& description) const override
    {
        const auto it = descriptions.find(key);
        if (it == descriptions.end())
            return false;
        description = it->second;
        return true;
    }
    void QueueEntryList(int index, ListE which, int edge) override
    {
        // Pan/tilt is exempt because it belongs to no page; the four entries need one.
        if (!HasPage() && index != PAN_TILT)
            return;
        // Indexed by the value of ListE, so the order here must follow the enum. The edge is not
        // recorded: a list sent on both press and release would show up as two equal texts.
        const char* names[] = {"home", "left", "right"};
        queued.push_back(std::string(names[static_cast<int>(which)]) + " " + std::to_string(index));
    }
    void QueuePanTiltMode() override { queued.push_back("pan/tilt mode"); }
    void QueueControl(const ControlCommandListC& items, int edge) override
    {
        queued.push_back("e" + std::to_string(edge) + " " + ChooserTestQueueC::Render(items));
    }
    void AddListener(EncoderManagerC::EncoderFPActivityNotifierC* listener) override
    {
        // A listener added twice is kept once, so the list's size tells who is registered, not how
        // often they asked.
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void RemoveListener(EncoderManagerC::EncoderFPActivityNotifierC* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    // An available entry with a name and a group.
    static EncoderDisplayEntryC Named(const std::string& name, int group = 0)
    {
        EncoderDisplayEntryC entry;
        entry.name = name;
        entry.valueText = "50.000";
        entry.rangeText = "Open";
        entry.leftText = "Min";
        entry.rightText = "Max";
        entry.modeText = "Mode";
        entry.parameter = 12;
        entry.group = group;
        return entry;
    }
    // Value n is named "v<n>" and numbered n, so a button's text tells its position in the list:
    // Values(19) ends with "v18".
    static std::vector<EncoderDisplayValueC> Values(int count)
    {
        std::vector<EncoderDisplayValueC> values;
        values.reserve(static_cast<std::size_t>(count));
        for (int n = 0; n < count; ++n)
            values.push_back({"v" + std::to_string(n), n, {}});
        return values;
    }

    bool active = true;
    int category = 1;
    int page = 0;
    int pageCount = 2;
    // -1 matches no entry, so nothing is fine until a test sets an index.
    int fineIndex = -1;
    // Entry 0 is the top slot and entry 3 the bottom one, the reverse of the display's panel
    // numbers: entry i is shown by Panel(3 - i).
    std::array<std::optional<EncoderDisplayEntryC>, 4> entries;
    EncoderDisplayPanTiltC panTilt;
    std::map<std::string, EncoderDescriptionC> descriptions;
    std::vector<std::string> queued;
    // Plain pointers that are not owned; the fake never calls them.
    std::vector<EncoderManagerC::EncoderFPActivityNotifierC*> listeners;
};
