#pragma once
// The command line of a context that has no parser attached (before the
// command line is connected, and in tools that drive a context directly):
// no command in progress, the last command always completed, an empty
// prompt and texts; feeding text does nothing and answers 0; its archive is
// empty; it keeps no listeners.

#include "Engine/Context/ICommandLineC.h"

class DetachedCommandLineC : public ICommandLineC {
public:
    ParsedCommandC* GetCommandInProgress() override { return nullptr; }
    bool IsFinished() const override { return true; }
    std::string GetModeText() const override { return std::string(); }
    void SetErrorCode(std::int32_t) override {}
    void Clear() override {}
    void Refresh() override {}
    std::int32_t FeedText(const char*, InputKind, InputOrigin) override { return 0; }
    void OnKindChange(const TObjectId&) override {}
    void Serialize(TambFile&) override {}
    std::int32_t AddListener(CommandLineListener*) override { return 0; }
    void RemoveListener(CommandLineListener*) override {}
    const char* GetReusedText() override { return ""; }
    const char* GetEditText() override { return ""; }
    const char* GetMessageText(std::int32_t) override { return ""; }
    const char* GetModeText(bool) override { return ""; }
};
