#pragma once
// Counts the change reports of a change set.

#include "ShowDataObjects/Core/ChangeSetC.h"

class CountingObserverC : public ChangeSetC::ChangeObserverC {
public:
    void OnDataChanged(double, double, int) override { ++changes; }
    int changes = 0;
};
