#pragma once
// Folders the displays read files from, relative to the working directory.

// The gobo images ("<key>.png"); the encoder display and the wheel choosers
// put it in front of an image's file name.
constexpr const char* GOBO_PATH = ".\\Gobos\\";
