#pragma once
// Switches the on-screen keyboard and the session's keyboard together:
// loads "<layoutId>.keys" into the program's map (KeyboardMap::Program(),
// labels in the context "QApplication", failures in the shell log), then
// activates the layout named "%.8x" of the id's low 16 bits. False when
// the map does not load (nothing else changes) or the layout fails
// (logged "Error: Could not LoadKeyboardLayout(<name>), error <n>"; the map
// stays loaded). GUI thread.

#include <QString>

#include <cstdint>

namespace Platform {
class IKeyboardLayoutC;
}

bool ActivateKeyboardLayout(uint32_t layoutId, Platform::IKeyboardLayoutC& layout);
// The same with the maps of another folder (tests); empty: the one folder
// of both programs.
bool ActivateKeyboardLayout(uint32_t layoutId, Platform::IKeyboardLayoutC& layout, const QString& mapFolder);
// The same without the layout's log line: 0, MAP_NOT_LOADED, or the
// layout's error number (the start-up logs it with its fallback).
inline constexpr uint32_t MAP_NOT_LOADED = 2; // ERROR_FILE_NOT_FOUND
uint32_t ActivateKeyboardLayoutQuietly(uint32_t layoutId, Platform::IKeyboardLayoutC& layout,
                                       const QString& mapFolder);
