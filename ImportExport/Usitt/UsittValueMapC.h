#pragma once
// One range row of a library parameter as the import converts a value
// through it: an input range and the outputs at its two ends. Equal outputs
// pass the value unchanged; an input range of one value gives the middle of
// the outputs; otherwise the value is placed on the line between them.

struct UsittValueMapC {
    int inLow = 0;
    int inHigh = 0;
    double outLow = 0.0;
    double outHigh = 0.0;

    bool Contains(double value) const { return value >= inLow && value <= inHigh; }
    double Convert(double value) const;
};
