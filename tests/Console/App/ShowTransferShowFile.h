#pragma once
// Show files for the show-transfer tests, written by the real show storage
// in a scratch root of their own: channels 1 to channels patched one to one
// (no output runs in these tests), each with notes of noteLength letters
// from a generator seeded with seed, so that the file packs poorly and its
// size follows the counts. The show is named name.

#include <cstdint>
#include <string>

// Writes the show to target (a path on this machine); its size, or 0 when
// it could not be written.
std::uintmax_t WriteTransferTestShow(const std::string& target, const std::string& name, int channels,
                                     int noteLength, std::uint32_t seed);

// The SHA-256 of a file in hex ("" when it cannot be read).
std::string Sha256OfFile(const std::string& path);
