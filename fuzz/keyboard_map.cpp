// Arbitrary ".keys" documents through the on-screen keyboard map's reader.
// A document loads or is refused, never crashes; a loaded map holds at
// least one row, every index the counts promise is reachable, scales are
// never negative and actions stay within 0..8; a refused document that does
// not parse leaves the previous map as it was.

#include "Controls/KeyboardMap.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const BASE_MAP = "<K><R><Key Scale='2'><S Action='1'/><S Name='a'/></Key></R><R><Key/></R></K>";

void CheckMap(const KeyboardMap& map)
{
    for (int r = 0; r < map.GetNumRows(); ++r) {
        const KeyboardRow* row = map.GetRow(r);
        if (row == nullptr)
            __builtin_trap();
        for (int k = 0; k < row->GetNumKeys(); ++k) {
            const KeyboardKey* key = row->GetKey(k);
            if (key == nullptr || !(key->GetScale() >= 0.0F))
                __builtin_trap();
            for (int s = 0; s < key->GetNumStates(); ++s) {
                const KeyboardKeyState* state = key->GetState(s);
                if (state == nullptr || state->GetAction() < 0 || state->GetAction() >= KEY_ACTION_COUNT)
                    __builtin_trap();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KeyboardMap map;
    if (!map.LoadDocument(QByteArray(BASE_MAP)) || map.GetNumRows() != 2)
        __builtin_trap();
    const bool loaded = map.LoadDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (loaded && map.GetNumRows() < 1)
        __builtin_trap();
    if (!loaded && map.GetNumRows() != 0 && map.GetNumRows() != 2)
        __builtin_trap();
    CheckMap(map);
    return 0;
}
