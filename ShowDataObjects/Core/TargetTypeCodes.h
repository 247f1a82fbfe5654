#pragma once
// The command engine's target type codes: the change codes of the numbered
// lists and what the show data root's target finder dispatches on. They are
// distinct from the object type codes that key storage and undo.

namespace TargetType {

constexpr int CUE = 1;
constexpr int SUBMASTER = 2;
constexpr int PALETTE = 3; // the identity's list is the palette kind
constexpr int PRESET = 4;
constexpr int GROUP = 5;
constexpr int NO_OBJECT = 6;
constexpr int EFFECT = 10; // its parts are the effect's steps
constexpr int CHASE = 11;
constexpr int MACRO = 13;
constexpr int PARK = 14;
constexpr int PATCH = 19;
constexpr int SETUP = 20;
constexpr int ADDRESS = 24; // the identity's list is the universe
constexpr int EVENT = 27;   // the identity's list is the show-control list
constexpr int SHOW_CONTROL_LISTS = 28;
constexpr int SNAPSHOT = 34;
constexpr int CURVE = 36;
constexpr int RELAY = 37;

} // namespace TargetType
