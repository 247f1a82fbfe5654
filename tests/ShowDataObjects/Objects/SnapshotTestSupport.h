/*
 * Fills a snapshot with fixed values through its setters and lists, so that tests can copy, reset
 * or archive it and compare the result. The tests repeat several of these values, such as "sheet
 * 2" and 17, so a change here must be made there too.
 */
#pragma once
// A snapshot filled in every field, for the snapshot and archive tests.

#include <memory>

#include "ShowDataObjects/Objects/SnapshotDataC.h"
#include "ShowDataObjects/Objects/SnapshotDisplayC.h"
#include "ShowDataObjects/Objects/SnapshotModuleC.h"

namespace SnapshotSupport {

// A snapshot whose every recorded field differs from the defaults.
inline void FillSnapshot(SnapshotDataC& s)
{
    s.SetLabel("Scene A");
    s.SetIncludes(true);
    // Must follow SetIncludes, which sets the flags together. One differing flag exposes a mix-up.
    s.SetIncludeModules(false);
    s.SetSurfaceMode(false);
    s.AreaDisplayTypes() = {3, 4, 5};
    s.SetTabPage(7);
    s.SetDisplayCount(-2);
    auto display = std::make_unique<SnapshotDisplayC>();
    display->area = 2;
    display->displayType = 31;
    display->displayNumber = 4;
    display->current = true;
    display->values = {1, 2, 3, 4, 5, 6};
    display->columnTexts = {"Chan", "", "Label"};
    display->columnWidths = {40, 0, 120};
    display->flags[3] = false;
    display->text = "sheet 2";
    // Appended behind the two default displays, giving three.
    s.Displays().push_back(std::move(display));
    s.SetEncoderCategory(3);
    s.SetEncoderPage(2);
    s.FaderPages().SetFader(3, 3, "grandmaster", "2");
    s.SetFaderPage(9);
    s.SetFaderSelection(41, 0.75);
    s.SetSlider(0, 0, 11, 0.5);
    // The last slot of the last page, to catch loops that stop early.
    s.SetSlider(29, 9, 2909, 1.0);
    auto module = std::make_unique<SnapshotModuleC>();
    module->kind = 2;
    module->value = 17;
    module->slots[1].target.Set3(15000, 2, 3);
    module->slots[1].value = 8;
    s.Modules(1).push_back(std::move(module));
    s.NumberSets().first = {1, 5, 9};
    s.NumberSets().second = {-3};
}

} // namespace SnapshotSupport
