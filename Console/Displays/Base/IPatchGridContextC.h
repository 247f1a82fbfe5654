#pragma once
// What the patch grids read of the console besides the display context: the
// shared address-row map every patch grid uses, the command line's output
// addresses and part number, and the network framework that verifies the
// entries' devices. The console's display context implements it; the
// plain default keeps a map of its own and has no command line and no
// framework. GUI thread; the map is only touched there.

#include <map>
#include <vector>

class IBrenixACNFrameworkC;
class PatchDefC;

class IPatchGridContextC {
public:
    // Address key (an absolute address, or a part address + 0.5) to the
    // entry shown on that row, or null.
    using RowMapC = std::map<double, const PatchDefC*>;

    virtual ~IPatchGridContextC() = default;

    virtual RowMapC& RowMap() { return m_Rows; }
    // The command line's output addresses, in their order; empty for none.
    virtual std::vector<int> CommandLineAddresses() { return {}; }
    // The command line's part number; -1 for none.
    virtual int CommandLinePart() { return -1; }
    // Null when the console runs without a network framework.
    virtual IBrenixACNFrameworkC* Framework() { return nullptr; }

private:
    RowMapC m_Rows;
};
