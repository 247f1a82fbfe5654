#pragma once
// What a command line's listeners implement (the data-change notifier, the
// soft keys, the remote). Both calls do nothing unless overridden; they
// come under the context lock, on the thread that fed the command line.

#include <cstdint>

class CommandLineListener {
public:
    virtual ~CommandLineListener() = default;
    // 1 after fed text, a text event or Clear; 0 for a plain refresh.
    virtual void Changed(std::int32_t reason) { (void)reason; }
    // The new parser-state code (the soft-key mode).
    virtual void ParserStateChanged(std::int32_t code) { (void)code; }
};
