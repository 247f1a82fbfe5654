#pragma once
// One item of a command: a console key, a text or a number.

#include <cstdint>

class TambFile;

class CommandItemC {
public:
    static constexpr int KIND_KEY = 0;
    static constexpr int KIND_TEXT = 1;
    static constexpr int KIND_NUMBER = 2;
    // Room for 79 characters and the terminator.
    static constexpr int TEXT_CAPACITY = 80;

    // A blank item of no known kind (number -1, empty text); loaders read
    // into it.
    CommandItemC();
    // A key item: number = key code, text = the key's command-line name
    // ("" when the key has none).
    CommandItemC(int keyCode, std::int32_t value);
    // A text item. Kind 2 takes the number from the text's leading digits
    // (0 when there are none); other kinds have number -1.
    CommandItemC(const char* text, int kind, std::int32_t value);
    // A number item: text "%i" of the number.
    static CommandItemC Number(int number, std::int32_t value);

    virtual ~CommandItemC() = default;
    CommandItemC(const CommandItemC&) = default;
    CommandItemC& operator=(const CommandItemC&) = default;

    void SetExtra(bool extra) { m_extra = extra; }

    int GetNumber() const { return m_number; }
    const char* GetText() const { return m_text; }
    int GetKind() const { return m_kind; }
    std::int32_t GetValue() const { return m_value; }
    bool GetExtra() const { return m_extra; }

    // One object of version 0: number (int), text (80 characters), kind
    // (int), value (int), extra (bool). True when the object was there.
    bool Serialize(TambFile& archive);

private:
    void SetText(const char* text);

    int m_number;
    char m_text[TEXT_CAPACITY];
    int m_kind;
    std::int32_t m_value;
    bool m_extra;
};
