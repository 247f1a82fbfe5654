#pragma once
// A converter of the colour model: turns the values of one side of a colour
// system into the other (a fixture's own colour parameters into hue,
// saturation and value, and back). Values are in the console's 0 to 100
// scale, hue in degrees.
//
// Converters keep no state; the colour model's owner calls them under its
// own lock.

class IShowDataC;

class ColorConverterC {
public:
    virtual ~ColorConverterC() = default;

    // Converts inputCount inputs into outputCount outputs for the channel
    // (keyType: the parameter type whose slots or table the conversion
    // reads). False, changing nothing, when the counts are not the ones the
    // converter takes. Some converters also write back the inputs they
    // actually reached.
    virtual bool Convert(int channel, int keyType, int inputCount, double* inputs, int outputCount, double* outputs,
                         IShowDataC* root) const = 0;
};
