#pragma once
// Switches the on-screen keyboard and the session's keyboard together:
// loads "<layoutId>.keys" into the program's map (KeyboardMap::Program(),
// labels in the context "QApplication"), then activates the layout named
// "%.8x" of the id's low 16 bits. A map file that cannot be used gives way
// to the US file, then to the built-in US map, and is told as one line in
// the shell log; the layout is activated all the same. False when the
// layout fails (logged "Error: Could not LoadKeyboardLayout(<name>), error
// <n>"). GUI thread.

#include <QString>

#include <cstdint>

namespace Platform {
class IKeyboardLayoutC;
}

bool ActivateKeyboardLayout(uint32_t layoutId, Platform::IKeyboardLayoutC& layout);
// The same with the maps of another folder (tests); empty: the one folder
// of both programs.
bool ActivateKeyboardLayout(uint32_t layoutId, Platform::IKeyboardLayoutC& layout, const QString& mapFolder);
// The same without the layout's log line: 0 or the layout's error number
// (the start-up logs it with its fallback).
uint32_t ActivateKeyboardLayoutQuietly(uint32_t layoutId, Platform::IKeyboardLayoutC& layout,
                                       const QString& mapFolder);
