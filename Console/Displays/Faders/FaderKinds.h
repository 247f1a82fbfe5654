#pragma once
// The data kinds of the notifier that the fader displays follow.

namespace FaderKinds {

constexpr int PAGE = 13;         // the slider manager's page
constexpr int LATCH = 14;        // a fader key latch
constexpr int PLAYBACKS = 15;    // the playback cache
constexpr int SUBMASTERS = 16;   // the submaster cache
constexpr int GRANDMASTERS = 17; // the grand masters
constexpr int RELOAD = 32;       // the fader pages changed

} // namespace FaderKinds
