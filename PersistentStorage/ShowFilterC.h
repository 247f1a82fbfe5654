#pragma once
// The filter of an open that merges part of a show file into the current
// show: which kinds of stored objects it takes (IShowLoadFilterC), and
// whether it asks for a full load, which first clears the show as an open
// without a filter does.

#include "PersistentStorage/IShowLoadFilterC.h"

class ShowFilterC : public IShowLoadFilterC {
public:
    ~ShowFilterC() override = default;
    virtual bool IsFullLoad() const = 0;
};
