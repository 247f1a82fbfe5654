#pragma once
// The console keyboard map: lets an ordinary PC keyboard stand in for the
// console's keys. A Qt key code gives a PC key index (1 to 74, 0 when the
// key is not mapped); the index gives a console key id for each modifier
// (plain, Shift, Ctrl, Alt; -1 when that combination does nothing). The
// input processor picks the map in the order Shift, Ctrl, Alt, plain.
//
// The tables are fixed in the program (Rows); the maps are filled from them
// by the constructor and never change afterwards, so every look-up may run
// on any thread without a lock. The singleton's lock "ConsoleKeyboardMap"
// guards its creation only.

#include <cstddef>
#include <map>
#include <span>

class ConsoleKeyboardMap {
public:
    // One PC key: its Qt key code (Qt::Key) and its console key ids.
    struct RowC {
        int qtKey;
        int plain;
        int shift;
        int ctrl;
        int alt;
    };
    static constexpr int INDEX_COUNT = 75; // 0 (no key) to 74

    ConsoleKeyboardMap();
    virtual ~ConsoleKeyboardMap();
    ConsoleKeyboardMap(const ConsoleKeyboardMap&) = delete;
    ConsoleKeyboardMap& operator=(const ConsoleKeyboardMap&) = delete;

    static ConsoleKeyboardMap* Instance();
    static void Shutdown();

    // The rows of PC key indexes 1 to 74, in index order.
    static std::span<const RowC> Rows();

    // The PC key index of a Qt key code; 0 when it is not mapped.
    int KeyIndex(int qtKey) const;
    bool Contains(int qtKey) const { return m_index.count(qtKey) != 0; }
    // The console key of an index; -1 outside 0 to 74 and for index 0.
    int PlainKey(int index) const { return Find(m_plain, index); }
    int ShiftKey(int index) const { return Find(m_shift, index); }
    int CtrlKey(int index) const { return Find(m_ctrl, index); }
    int AltKey(int index) const { return Find(m_alt, index); }
    // The key of the index with the map that the held modifiers select
    // (Shift before Ctrl before Alt).
    int KeyFor(int index, bool shift, bool ctrl, bool alt) const;

private:
    static int Find(const std::map<int, int>& map, int index);

    std::map<int, int> m_index;
    std::map<int, int> m_plain;
    std::map<int, int> m_ctrl;
    std::map<int, int> m_shift;
    std::map<int, int> m_alt;
};
