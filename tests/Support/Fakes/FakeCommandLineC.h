#pragma once
// A command line for the engine's tests: it hands out the parsed command a
// test fills, answers a prompt and a completed state the test sets, and
// counts what the context asks of it (refreshes, kind changes, clears, fed
// texts, error codes). The factory remembers every command line it made,
// by user number.
//
// Header only. Used under the context lock.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Context/CommandLineListener.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ICommandLineFactoryC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Archive/TambFile.h"

class FakeCommandLineC : public ICommandLineC {
public:
    explicit FakeCommandLineC(ContextC& context)
        : command(&context)
    {
    }

    ParsedCommandC* GetCommandInProgress() override { return inProgress ? &command : nullptr; }
    bool IsFinished() const override { return finished; }
    std::string GetModeText() const override { return prompt; }
    void SetErrorCode(std::int32_t code) override { errorCodes.push_back(code); }
    void Clear() override { ++clears; }
    void Refresh() override { ++refreshes; }
    std::int32_t FeedText(const char* text, InputKind inputKind, InputOrigin) override
    {
        fed.emplace_back(text == nullptr ? "" : text);
        fedFlags.push_back(inputKind);
        return feedAnswer;
    }
    void OnKindChange(const TObjectId&) override { ++kindChanges; }
    // One int: the number of texts fed so far.
    void Serialize(TambFile& archive) override
    {
        std::int32_t count = static_cast<std::int32_t>(fed.size());
        archive.SerializeInt(count);
        if (!archive.IsStoring())
            loadedCount = count;
    }

    // Listeners are kept and told nothing; the shown texts are empty.
    std::int32_t AddListener(CommandLineListener* listener) override
    {
        listeners.push_back(listener);
        return static_cast<std::int32_t>(listeners.size());
    }
    void RemoveListener(CommandLineListener* listener) override { std::erase(listeners, listener); }
    const char* GetReusedText() override { return ""; }
    const char* GetEditText() override { return ""; }
    const char* GetMessageText(std::int32_t) override { return ""; }
    const char* GetModeText(bool) override { return ""; }

    ParsedCommandC command;
    std::vector<CommandLineListener*> listeners;
    bool inProgress = false;
    bool finished = false;
    std::string prompt = "LIVE: ";
    std::int32_t feedAnswer = 0;
    std::vector<std::int32_t> errorCodes;
    std::vector<std::string> fed;
    std::vector<std::int32_t> fedFlags; // the input kind of each fed text
    int clears = 0;
    int refreshes = 0;
    int kindChanges = 0;
    std::int32_t loadedCount = -1;
};

class FakeCommandLineFactoryC : public ICommandLineFactoryC {
public:
    std::unique_ptr<ICommandLineC> MakeCommandLine(ContextC& context) override
    {
        auto line = std::make_unique<FakeCommandLineC>(context);
        made[context.GetUserNumber()] = line.get();
        return line;
    }
    // The command line of the user's context (null before it was made).
    FakeCommandLineC* Of(std::int32_t user) const
    {
        auto it = made.find(user);
        return it == made.end() ? nullptr : it->second;
    }

    std::map<std::int32_t, FakeCommandLineC*> made;
};
