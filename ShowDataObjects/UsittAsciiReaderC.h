#pragma once
// What the show import needs of the USITT ASCII reader, which the import and
// export subsystem supplies: a reader that builds the show from an ASCII
// stream. Until that subsystem installs its factory (at start-up, before any
// import), CreateUsittAsciiReader answers null and an ASCII import fails.

#include <memory>

class IShowDataC;
class UsittAsciiSourceC;

class UsittAsciiReaderC {
public:
    virtual ~UsittAsciiReaderC() = default;
    // Reads the whole source first; only a run that met "IDENT 3:0" and
    // ended without a fatal error (over-long line, wrong version, failed
    // read) goes on to build the show. True when the show was replaced;
    // false leaves it as it was. Every error goes to the source.
    virtual bool Import(UsittAsciiSourceC& source, IShowDataC* showData) = 0;
};

using UsittAsciiReaderFactory = std::unique_ptr<UsittAsciiReaderC> (*)();

// A new reader from the installed factory; null when none is installed.
// Any thread.
std::unique_ptr<UsittAsciiReaderC> CreateUsittAsciiReader();

// Installs the factory (null removes it); returns the one it replaces.
UsittAsciiReaderFactory SetUsittAsciiReaderFactory(UsittAsciiReaderFactory factory);
