#pragma once
// One command of one user as the command line parses it: the selection
// set, the level items, the action on a target and the immediate playback
// event, with the command's text, its confirmation state and the target the
// user moves to when it succeeds. The command line owns one, fills it token
// by token, has the context execute it (a second time, confirmed, after an
// answer 22) and resets it for the next command. Used under the context
// lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class CommandActionC;
class CommandTokenListC;
class ContextC;
class SelectionListC;
class SelectionSetC;
class TextEventRecordC;

class ParsedCommandC {
public:
    // Room of the text, terminator included.
    static constexpr std::size_t TEXT_SIZE = 1000;

    explicit ParsedCommandC(ContextC* context);
    ~ParsedCommandC();
    ParsedCommandC(const ParsedCommandC&) = delete;
    ParsedCommandC& operator=(const ParsedCommandC&) = delete;

    // Back to an empty command: unconfirmed, input flag 1, no text, no
    // result target. A Check command gets its saved manual levels back, an
    // address command loses its unconfirmed parked addresses, the user's
    // pending selection is cleared; then the four parts are reset.
    void Reset();
    // The owning context executes the command; 0 without a context.
    std::int32_t Execute();

    // Keeps at most 999 characters (a null text empties it).
    void SetText(const char* text);
    const char* GetText() const { return m_text.c_str(); }

    bool IsConfirmed() const { return m_confirmed; }
    void SetConfirmed(bool confirmed) { m_confirmed = confirmed; }
    // A new effect is being made ("Create Type" after an unknown effect).
    bool IsCreating() const { return m_creating; }
    void SetCreating(bool creating) { m_creating = creating; }
    bool GetInputFlag() const { return m_inputFlag; }
    void SetInputFlag(bool flag) { m_inputFlag = flag; }

    std::int32_t GetResultType() const { return m_resultType; }
    void SetResultType(std::int32_t type) { m_resultType = type; }
    TObjectId GetResultIdentity() const { return m_resultIdentity; }
    // The identity and a copy of the numbers (null: none).
    void SetResultTarget(const TObjectId& identity, const SelectionListC* numbers);
    SelectionListC& ResultNumbers() { return *m_resultNumbers; }
    const SelectionListC& ResultNumbers() const { return *m_resultNumbers; }

    ChannelLevelListC& MatchedParameters() { return *m_matchedParameters; }
    ContextC* GetContext() const { return m_context; }
    SelectionSetC& Selection() { return *m_selection; }
    CommandTokenListC& Tokens() { return *m_tokens; }
    const CommandTokenListC& Tokens() const { return *m_tokens; }
    CommandActionC& Action() { return *m_action; }
    const CommandActionC& Action() const { return *m_action; }
    TextEventRecordC& TargetRecord() { return *m_targetRecord; }
    const TextEventRecordC& TargetRecord() const { return *m_targetRecord; }

private:
    bool m_confirmed;
    bool m_inputFlag;
    bool m_creating = false;
    std::string m_text;
    std::int32_t m_resultType;
    TObjectId m_resultIdentity;
    std::unique_ptr<SelectionListC> m_resultNumbers;
    std::unique_ptr<ChannelLevelListC> m_matchedParameters;
    ContextC* m_context;
    std::unique_ptr<SelectionSetC> m_selection;
    std::unique_ptr<CommandTokenListC> m_tokens;
    std::unique_ptr<CommandActionC> m_action;
    std::unique_ptr<TextEventRecordC> m_targetRecord;
};
