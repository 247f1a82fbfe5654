#pragma once
// The record in which the cue, submaster and copy-destination states collect
// a command before anything reaches the parsed command; ApplyCommandPart
// (CommandAppliers.h) copies it into the parsed command's action. Integer
// fields use -1 for not given, -2 for back to the default, -3 for "Manual"
// and -5 for "Hold"; times are milliseconds. Copyable as a whole. A plain
// record owned by its state; used under the context lock.

#include <cstddef>
#include <cstdint>

#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

// One target of a command part: identity, number list and type.
struct CommandTargetPartC {
    TObjectId identity;
    SelectionListC numbers;
    std::int32_t type = 0;
    std::int32_t spare = 0;

    // Identity unset, list emptied, type and spare 0.
    void Reset();
};

class CommandPartC {
public:
    // Operations.
    static constexpr std::int32_t OP_RECORD = 1;
    static constexpr std::int32_t OP_RECORD_ONLY = 2;
    static constexpr std::int32_t OP_UPDATE = 3;
    static constexpr std::int32_t OP_DELETE = 4;
    static constexpr std::int32_t OP_PLAIN = 5;
    static constexpr std::int32_t OP_AFTER_SLASH = 7;
    static constexpr std::int32_t OP_COPY_DESTINATION = 9;
    static constexpr std::int32_t OP_COPY = 10;
    static constexpr std::int32_t OP_MOVE = 11;
    // Label modes.
    static constexpr std::int32_t LABEL_UNTOUCHED = 0;
    static constexpr std::int32_t LABEL_CLEAR = 1;
    static constexpr std::int32_t LABEL_SET = 2;
    // Room of the label, terminator included.
    static constexpr std::size_t LABEL_SIZE = 128;

    CommandPartC();
    CommandPartC(const CommandPartC& other);
    CommandPartC& operator=(const CommandPartC& other);

    // Every field to its reset value, the timing cleared.
    void Reset();
    // Keeps at most 127 characters (null: empty).
    void SetLabel(const char* text);
    const char* GetLabel() const { return m_label; }
    // Appends the word and a blank to the label; false, and the label as it
    // was, when they would not fit in its 127 characters.
    bool AppendLabelWord(const char* word);
    // One word typed after "Label": the word "Label" itself (before any
    // label word) and a word still being typed change nothing; a complete
    // word is appended and the label mode becomes 2. 0, or 7 (the label as
    // it was) when the word would not fit.
    std::int32_t TakeLabelWord(const char* word, bool complete, bool isLabelKeyword);

    std::int32_t operation = 0;
    CommandTargetPartC first;
    CommandTargetPartC second;
    PartTimingC timing;
    std::int32_t loopCount = -1;
    std::int32_t rate = -1;
    CommandTargetPartC link;
    CommandTargetPartC effect;
    std::int32_t trackMode = 0;
    std::int32_t blockMode = 0;
    bool trace = false;
    std::int32_t markMode = 0;
    bool allfade = false;
    bool htp = false;
    bool hold = false;
    std::int32_t labelMode = LABEL_UNTOUCHED;
    std::int32_t time1 = -1;
    std::int32_t time2 = -1;
    std::int32_t time3 = -1;
    std::int32_t independent = -1;
    std::int32_t additiveMode = -1;

private:
    char m_label[LABEL_SIZE] = {};
};
