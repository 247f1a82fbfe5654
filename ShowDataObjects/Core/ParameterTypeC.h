#pragma once
// One kind of fixture parameter: id, name, short name, category, an integer
// value and a mode text. A record that lies in a parameter type table marks
// the table modified on every change of a field.

#include <optional>
#include <string>

class ParameterTypeTableC;
class TambFile;

// True when both texts are null, false when exactly one is, otherwise true
// when they are byte for byte equal.
bool CompareLabels(const char* a, const char* b);

class ParameterTypeC {
public:
    // Starts empty (no table) and sets each field through its setter.
    ParameterTypeC(int id, const char* name, const char* shortName, int category, int value, const char* mode);
    // Copies the table first, then every field through the setters (so the
    // copy marks that table modified too).
    ParameterTypeC(const ParameterTypeC& other);
    ParameterTypeC& operator=(const ParameterTypeC&) = delete;
    // Marks the table modified and forgets it.
    virtual ~ParameterTypeC();

    // Each marks the table modified when the value changes.
    void SetName(const char* text);
    void SetShortName(const char* text);
    // Also sets the mode flag: 1 for "Unary" or "Binary" (any case), else 0.
    void SetMode(const char* text);
    void SetId(int id);
    void SetCategory(int category);
    void SetValue(int value);

    // Null when unset.
    const char* GetName() const { return m_name ? m_name->c_str() : nullptr; }
    const char* GetShortName() const { return m_shortName ? m_shortName->c_str() : nullptr; }
    const char* GetMode() const { return m_mode ? m_mode->c_str() : nullptr; }
    int GetCategory() const { return m_category; }
    int GetId() const { return m_id; }
    int GetValue() const { return m_value; }
    int GetModeFlag() const { return m_modeFlag; }
    ParameterTypeTableC* GetTable() const { return m_table; }

    // Attaches the record to a table (null detaches); marks nothing.
    void SetTable(ParameterTypeTableC* table) { m_table = table; }

    // Id, category, value, name, short name and mode all equal.
    bool operator==(const ParameterTypeC& other) const;
    bool operator!=(const ParameterTypeC& other) const { return !(*this == other); }

    // One object: name (string), short name (string), category (int), id
    // (unsigned). True when the object was stored, or loaded into this
    // record.
    bool Serialize(TambFile& archive);

private:
    void MarkModified();
    static bool SetText(std::optional<std::string>& field, const char* text);

    std::optional<std::string> m_name;
    std::optional<std::string> m_shortName;
    int m_category = 0;
    int m_id = 0;
    int m_value = 0;
    std::optional<std::string> m_mode;
    int m_modeFlag = 0;
    ParameterTypeTableC* m_table = nullptr;
};
