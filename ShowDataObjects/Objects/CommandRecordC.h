#pragma once
// One executed command of the command history: its text, where it came from
// (the console's or origin's name; the show storage's own records say "Vek"),
// a value and a kind from the command engine, and the two undo steps that
// the show storage marks on it.
//
// Packed form (the multi-console link), little-endian:
//   int32 length of the source text, the source text (no terminator),
//   int32 length of the command text, the command text (no terminator),
//   int32 value, int32 kind.
//
// A plain value object: no lock (the history that holds it is used on the
// GUI thread).

#include <cstdint>
#include <memory>

class CommandRecordC {
public:
    // Which of the two steps a call means.
    enum StepKind { UNDO_STEP = 0, SECOND_STEP = 1 };

    // Kinds the history itself knows.
    static constexpr std::int32_t KIND_AUTOMATIC = 3; // changes without a command (show storage)
    static constexpr std::int32_t KIND_UNDO = 4;      // what PopUndo and FindLastUndo look for
    static constexpr std::int32_t STORAGE_VALUE = -1; // the value of the show storage's records

    // Copies both texts (either may be null); steps 0, flags clear.
    CommandRecordC(const char* sourceText, const char* commandText, std::int32_t value, std::int32_t kind);
    // Unpacks a packed record; a record that does not unpack is logged
    // ("Unpack(packedData, packedSize)") and keeps what was read of it.
    CommandRecordC(const void* packedData, std::uint32_t packedSize);
    CommandRecordC(const CommandRecordC&) = delete;
    CommandRecordC& operator=(const CommandRecordC&) = delete;

    // The packed form in a new block and its size; null (logged "data") when
    // it cannot be allocated or would not fit 32-bit lengths.
    std::unique_ptr<unsigned char[]> Pack(std::uint32_t& size) const;

    // Reads a packed record: false for null bytes, size 0, or a piece that
    // does not lie within the size (the pieces read before it are kept). A
    // length of 0 leaves that text null.
    bool Unpack(const void* bytes, std::uint32_t size);

    // The step of the chosen kind (0: none).
    std::int32_t HasStep(StepKind which) const { return m_steps[which]; }
    // Set when a step of 0 was marked (the record has no step of that kind).
    bool GetFlag(StepKind which) const { return m_flags[which]; }
    void SetStep(StepKind which, std::int32_t step) { m_steps[which] = step; }
    void SetFlag(StepKind which) { m_flags[which] = true; }

    // Null when the record has no such text.
    const char* GetCommandText() const { return m_commandText.get(); }
    const char* GetSourceText() const { return m_sourceText.get(); }
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetKind() const { return m_kind; }

private:
    static std::unique_ptr<char[]> CopyText(const char* text, std::size_t length);

    std::unique_ptr<char[]> m_commandText;
    std::unique_ptr<char[]> m_sourceText;
    std::int32_t m_value = 0;
    std::int32_t m_kind = 0;
    std::int32_t m_steps[2] = {0, 0};
    bool m_flags[2] = {false, false};
};
