#pragma once
// What the show import needs of the USITT ASCII reader, which the import and
// export subsystem supplies: a reader that builds the show from an ASCII
// stream. Until that subsystem installs its factory (at start-up, before any
// import), CreateUsittAsciiReader answers null and an ASCII import fails.

#include <memory>

class AsciiFileStreamC;
class IShowDataC;

class UsittAsciiReaderC {
public:
    virtual ~UsittAsciiReaderC() = default;
    // Reads the whole stream and builds the show from it.
    virtual bool Import(AsciiFileStreamC& stream, IShowDataC* showData) = 0;
};

using UsittAsciiReaderFactory = std::unique_ptr<UsittAsciiReaderC> (*)();

// A new reader from the installed factory; null when none is installed.
// Any thread.
std::unique_ptr<UsittAsciiReaderC> CreateUsittAsciiReader();

// Installs the factory (null removes it); returns the one it replaces.
UsittAsciiReaderFactory SetUsittAsciiReaderFactory(UsittAsciiReaderFactory factory);
