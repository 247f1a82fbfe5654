#pragma once
// A show filter as the show document's open takes it: the object types its
// flags admit, and a full load when its open flag is set. Holds a reference;
// the filter must outlive it.

#include "Console/Core/ShowFilter.h"
#include "PersistentStorage/ShowFilterC.h"

class ShowLoadFilterC : public ShowFilterC {
public:
    explicit ShowLoadFilterC(const ShowFilter& filter)
        : m_filter(filter)
    {
    }
    bool AcceptsType(int objectType) const override { return m_filter.GetFlag(objectType); }
    bool IsFullLoad() const override { return m_filter.m_OpenFlag; }

private:
    const ShowFilter& m_filter;
};
