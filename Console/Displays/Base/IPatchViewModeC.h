#pragma once
// The patch display's view mode as the patch editor page sets it: 11 patch,
// 12 attributes, 13 database; the display refreshes its grid. The patch
// display implements it. GUI thread.

class IPatchViewModeC {
public:
    virtual ~IPatchViewModeC() = default;
    virtual void SetViewMode(int mode) = 0;
};
