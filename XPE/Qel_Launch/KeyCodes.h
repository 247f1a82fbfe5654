#pragma once
// The console's hard keys as the face-panel programming offers them: the
// keys that the two key modules carry, each with the console key id that
// vek understands and a readable name.
//
// Built once per process (Load; again while no key was found) from three
// files of vek's program folder ("C:\Program Files\QEL\VEK\"): the device
// key files "KeyModuleA.dev" and "KeyModuleB.dev" name the keys that exist
// (the text after a line's last comma, unchanged), the key-event table "TambKeyEventTable.def" gives each
// name its id (name before the first comma, decimal id after it), and the
// console key-name table (GetKeyName) gives each id its name, filled from
// the command keywords (FillCommandKeywords) just before. The names are
// then made readable (FixNames) and the table sorted by name, ignoring the
// case of A to Z; equal names keep no fixed order.
//
// Outside input: lines are read whole; a line of more than 1023 characters
// is skipped and logged (it never becomes a name or an id). Id 0 (the digit
// key 0) is never taken: vek reads a stored 0 as an unprogrammed button.
//
// A class static table (sm_KeyCodes); GUI thread only, no locks.

#include "XPE/Qel_Launch/IKeyCodesC.h"
#include "XPE/Qel_Launch/KeyCode.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

class KeyCodes final : public IKeyCodesC {
public:
    static constexpr std::size_t MAX_LINE = 1023;
    static constexpr const char* FOLDER = "C:\\Program Files\\QEL\\VEK\\";

    // Builds the table from FOLDER until it holds keys (a new root's
    // console writes its key files at its first start, after the shell's);
    // once it does, later calls do nothing.
    void Load() override;
    // Frees every entry's name (the entries stay, so every look-up gives null).
    void Clear() override;

    // Builds the table from the files of a Windows folder (with its trailing
    // backslash), replacing what was there; the loaded flag is not touched.
    static void LoadFrom(const std::string& folder);

    // The entry at index; null when the index is outside the table (this
    // asserts), when the entry has no name or when its code is negative.
    static const KeyCode* GetByIndex(int index);
    // The name of the first entry with the code; null when there is none.
    static const char* NameForCode(int code);
    static int Count() { return static_cast<int>(sm_KeyCodes.size()); }

    // True when a's name sorts before b's, bytewise with A to Z folded to
    // lower case (an entry without a name sorts first).
    static bool LessByName(const KeyCode& a, const KeyCode& b);
    // Makes the names readable: "SHEET" is "Tab", "ShutterCat" "Shutter",
    // "Page_Mode" "Scroll Lock", a name starting with a carriage return
    // "Enter"; any other has "_" as blanks, no leading blanks and no
    // trailing carriage returns.
    static void FixNames(std::vector<KeyCode>& codes);

    // The line readers (outside input). Each gives the number of lines
    // skipped for being longer than MAX_LINE.
    // Device key file: adds the text after the last comma of every line
    // that holds one.
    static int ReadDeviceKeyNames(std::string_view text, std::set<std::string>& names);
    // Key-event table: appends (id, key name of the id) for every line whose
    // name is in names and whose id is above 0 and has a key name.
    static int ReadKeyEvents(std::string_view text, const std::set<std::string>& names, std::vector<KeyCode>& codes);

private:
    static std::vector<KeyCode> sm_KeyCodes;
    static bool sm_Loaded;
};
