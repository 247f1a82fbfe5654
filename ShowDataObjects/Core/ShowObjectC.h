#pragma once
// The base of every numbered show object: its number within its list, an
// optional label and an index. Setters report a change to the owner only
// when the value changes; the label setter always reports.

#include <memory>
#include <string>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class TambFile;

class ShowObjectC : public virtual ChangeNotifierC {
public:
    ShowObjectC();
    ~ShowObjectC() override;
    ShowObjectC(const ShowObjectC&) = delete;
    ShowObjectC& operator=(const ShowObjectC&) = delete;

    // Stores x and reports when it differs from the number.
    virtual void SetNumber(double x);
    // Replaces the label (null clears it) and reports, also when unchanged.
    virtual void SetLabel(const char* text);
    // A hook for derived objects; does nothing here.
    virtual void Prepare();
    // Orders this object against another of its list (negative, zero,
    // positive); 0 here, so plain objects keep no particular order.
    virtual int Compare(const ShowObjectC& other) const;

    double GetKey() const override { return m_number; }

    // Stores and reports when different.
    void SetIndex(int index);
    // The label, or "" when there is none.
    const char* GetLabel() const { return m_label != nullptr ? m_label->c_str() : ""; }
    bool HasLabel() const { return m_label != nullptr; }
    double GetNumber() const { return m_number; }
    int GetIndex() const { return m_index; }

    // One object of version 0: number (double), label (string), index (int).
    void Serialize(TambFile& archive);

private:
    void StoreLabel(const char* text);

    double m_number;
    // Most objects (every channel record of a level list) have no label:
    // an empty label holds nothing.
    std::unique_ptr<std::string> m_label; // never empty
    int m_index;
};
