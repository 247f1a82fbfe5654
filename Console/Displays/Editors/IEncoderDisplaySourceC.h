#pragma once
// What the encoder display reads of the encoder manager and how it acts:
// the category and page, each encoder's entry on the current page, the
// pan/tilt pair, the resolutions, the fixture library's descriptions of
// colours and gobos, and the command lists it queues (source kind 4, the
// console's own user). EncoderManagerDisplaySourceC is the console's side;
// tests give a fake. GUI thread only, no lock.

#include "Console/Surface/EncoderManagerC.h"
#include "Controls/ControlCommandListC.h"

#include <QColor>

#include <string>
#include <vector>

// One value of an encoder's list of fixed values.
struct EncoderDisplayValueC {
    std::string text;
    int number = 0;
    std::string description; // key of the library's description; empty: none
};

// What one page encoder shows.
struct EncoderDisplayEntryC {
    std::string name;
    std::string valueText;
    std::string rangeText;
    std::string leftText;
    std::string rightText;
    std::string modeText; // empty: no Mode button
    int parameter = 0;
    bool unavailable = false;
    int group = 0; // 0 none; equal numbers on neighbours join their frames
    std::vector<EncoderDisplayValueC> values;
    std::string swatchDescription;
    std::string leftDescription;
    std::string rightDescription;
};

// What the pan/tilt panel shows.
struct EncoderDisplayPanTiltC {
    std::string firstText;
    std::string secondText;
    std::string leftText;
    std::string rightText;
    bool unavailable = true;
    int assignment = -1; // -1: unassigned
};

// A description of the fixture library as the display draws it.
struct EncoderDescriptionC {
    enum class KindE { OTHER, COLOUR_FILTER, IMAGE };
    KindE kind = KindE::OTHER;
    QColor colour;
    bool hasImage = false;
    std::string name;
    // The key in its 36-character upper-case form (the image's file name).
    std::string keyText;
};

class IEncoderDisplaySourceC {
public:
    static constexpr int PAN_TILT = 4;
    enum class ListE { HOME, LEFT, RIGHT };

    virtual ~IEncoderDisplaySourceC() = default;

    virtual bool IsActive() const = 0;
    virtual int Category() const = 0;
    virtual int Page() const = 0;
    virtual int PageCount() const = 0;
    // The current page exists (its index lies within the category's pages).
    virtual bool HasPage() const = 0;
    // Entry index (0..3) of the current page; false when missing.
    virtual bool Entry(int index, EncoderDisplayEntryC& entry) const = 0;
    virtual EncoderDisplayPanTiltC PanTilt() const = 0;
    // Resolution of encoder index 0..3, of the pan/tilt wheels 4 and 5.
    virtual bool IsFine(int index) const = 0;
    // False when the key is empty, the show has no library or the library
    // does not know it.
    virtual bool Describe(const std::string& key, EncoderDescriptionC& description) const = 0;

    // Queues the Home, Left or Right list of entry index (PAN_TILT: the
    // pan/tilt pair's) with the key edge; nothing without a current page.
    virtual void QueueEntryList(int index, ListE which, int edge) = 0;
    // The pan/tilt pair's Mode list (key edge -1).
    virtual void QueuePanTiltMode() = 0;
    // Queues a list the display built itself.
    virtual void QueueControl(const ControlCommandListC& items, int edge) = 0;

    // The listener list of the encoder manager (added once, removed fully).
    virtual void AddListener(EncoderManagerC::EncoderFPActivityNotifierC* listener) = 0;
    virtual void RemoveListener(EncoderManagerC::EncoderFPActivityNotifierC* listener) = 0;
};
