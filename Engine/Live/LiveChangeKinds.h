#pragma once
// The change kinds that name a live level list, the source of a value in the
// parameter store and a completed fade in the change queue.

namespace LiveKind {
constexpr int PLAYBACK = 7;           // playbacks 0..30
constexpr int SUBMASTER = 8;          // additive submasters 1..300
constexpr int EFFECT = 10;            // the effect output list
constexpr int PARK = 14;              // parked channels
constexpr int SCALED_PARK = 22;       // scaled parks
constexpr int MANUAL = 23;            // manual levels
constexpr int USERS = 25;             // the user list
constexpr int GRAND_MASTER = 30;      // grand masters 1..3
constexpr int NO_SOURCE = 32;         // a value no source owns
constexpr int INHIBITIVE_SUB = 33;    // inhibitive submasters, the same 300 lists
constexpr int PARKED_ADDRESSES = 35;  // the list type code of the parked addresses

constexpr int PLAYBACK_COUNT = 31;    // numbers 0..30
constexpr int SUBMASTER_COUNT = 300;  // numbers 1..300
constexpr int GRAND_MASTER_COUNT = 3; // numbers 1..3
constexpr int STAGE_COUNT = 4;        // output stages 0..3

constexpr int INTENSITY = 1;          // parameter 1
// The number under which playback 0's second fader reports its level.
constexpr double SECOND_FADER = -5.0;
} // namespace LiveKind
