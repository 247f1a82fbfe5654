#pragma once
// The show's table of parameter types, keyed by id. Every change of the
// table or of one of its records sets "modified"; the show root tells the
// listeners once per pass (NotifyIfModified). Used under the context lock.

#include <vector>

#include "ShowDataObjects/Core/IntMapC.h"

class TambFile;

class ParameterTypeTableC : public IntMapC {
public:
    // Told when the table was modified.
    class ListenerC {
    public:
        virtual ~ListenerC() = default;
        virtual void OnParameterTypesChanged() = 0;
    };

    ParameterTypeTableC();
    ~ParameterTypeTableC() override;

    // Inserts a copy under the record's id (an id already present keeps the
    // old record) and sets modified either way.
    void Add(const ParameterTypeC& record);

    // When modified: calls every listener in order, then clears modified.
    void NotifyIfModified();

    // The first record, in ascending id, whose category equals category (any
    // category when it is 10) and whose name equals the key ignoring case.
    // The key is name itself when index is 1 or name holds "#", else
    // name + "#<index>". Null when none matches.
    const ParameterTypeC* FindByName(const char* name, int category, int index) const;

    // One object of version 0: the count (int), then each record's object in
    // ascending id. Loading adds each record that loaded with a category
    // other than 0.
    void Serialize(TambFile& archive);

    void AddListener(ListenerC* listener);
    void RemoveListener(ListenerC* listener);

    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }

private:
    bool m_modified;
    std::vector<ListenerC*> m_listeners;
};
