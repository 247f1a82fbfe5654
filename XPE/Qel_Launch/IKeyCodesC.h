#pragma once
// The console's hard-key table as the shell loads it at start-up and frees
// it at the end. The plain default (PlainKeyCodesC) loads nothing. GUI
// thread.

class IKeyCodesC {
public:
    virtual ~IKeyCodesC() = default;
    virtual void Load() = 0;
    virtual void Clear() = 0;
};

class PlainKeyCodesC final : public IKeyCodesC {
public:
    void Load() override {}
    void Clear() override {}
};
