#pragma once
// Sizes shared by the fader pages, their default table and the snapshots.

// Pages of fader assignments, and faders on each page. Pages and faders are
// addressed from 0 in every interface (page 0..29, fader 0..9); the user
// sees them as 1..30 and 1..10.
constexpr int NUM_OF_SLIDER_PAGES = 30;
constexpr int NUM_OF_SLIDERS_PER_PAGE = 10;

// Capacity of a fader entry's type name and target text, terminator
// included.
constexpr int FADER_TEXT_LENGTH = 200;
