#pragma once
// Fakes around the show-control engine: the gateway clients (recording
// every call), the command callback (recording each command as item
// texts), the message sink (thread-safe) and a handler sink that records
// what handlers fire and send.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BrenixFramework/ShowControl/IShowControlGatewaysC.h"
#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/IShowMessageSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

// Calls as "connect G K", "disconnect G K", "send G b0 b1 ..." (hex bytes).
class FakeShowControlGatewaysC : public IShowControlGatewaysC {
public:
    bool ConnectStream(std::int32_t gateway, std::int32_t kind) override
    {
        calls.push_back("connect " + std::to_string(gateway) + " " + std::to_string(kind));
        return refused.count({gateway, kind}) == 0;
    }
    bool DisconnectStream(std::int32_t gateway, std::int32_t kind) override
    {
        calls.push_back("disconnect " + std::to_string(gateway) + " " + std::to_string(kind));
        return true;
    }
    bool SendRawMidi(std::int32_t gateway, const std::uint8_t* data, int length) override
    {
        calls.push_back("send " + std::to_string(gateway) + Hex(data, length));
        return true;
    }

    static std::string Hex(const std::uint8_t* data, int length)
    {
        std::string text;
        static constexpr char DIGITS[] = "0123456789ABCDEF";
        for (int i = 0; i < length; ++i) {
            text += ' ';
            text += DIGITS[data[i] >> 4];
            text += DIGITS[data[i] & 0x0F];
        }
        return text;
    }

    std::vector<std::string> calls;
    // (gateway, kind) pairs whose connect fails.
    std::set<std::pair<std::int32_t, std::int32_t>> refused;
};

// Each command as its items: "key:N", "num:N", or the text itself ("\r"
// for the Enter keyword).
class FakeShowCtrlCallbackC : public IShowCtrlCallback {
public:
    void OnShowControlItems(const CommandItemListC& items) override
    {
        std::vector<std::string> command;
        for (const CommandItemC& item : items.Items()) {
            if (item.GetKind() == CommandItemC::KIND_KEY)
                command.push_back("key:" + std::to_string(item.GetNumber()));
            else if (item.GetKind() == CommandItemC::KIND_NUMBER)
                command.push_back("num:" + std::to_string(item.GetNumber()));
            else
                command.emplace_back(item.GetText());
        }
        commands.push_back(command);
    }
    void OnLearnedItems(const CommandItemListC& items) override
    {
        const std::size_t before = commands.size();
        OnShowControlItems(items);
        learned.push_back(commands[before]);
        commands.resize(before);
    }
    std::vector<std::vector<std::string>> commands;
    std::vector<std::vector<std::string>> learned;
};

class FakeShowMessageSinkC : public IShowMessageSinkC {
public:
    void ShowMessage(const char* text, bool eventLog) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        lines.emplace_back(text);
        eventLogFlags.push_back(eventLog);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return lines;
    }
    std::vector<std::string> lines;
    std::vector<bool> eventLogFlags;

private:
    std::mutex m_lock;
};

// Records what a handler fires and sends.
class RecordingHandlerSinkC : public IShowControlSinkC {
public:
    void Fire(const ShowControlAction& action) override { fired.push_back(action); }
    void SendMidi(const std::uint8_t* data, int length, std::int32_t stream) override
    {
        sent.push_back(std::to_string(stream) + ":" + FakeShowControlGatewaysC::Hex(data, length));
    }
    bool IsMidiTimeCodeEnabled() override { return true; }
    bool IsSmpteEnabled() override { return true; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char* text) override { logged.emplace_back(text); }
    ShowControlListC* ShowControlLists() override { return nullptr; }

    std::vector<ShowControlAction> fired;
    std::vector<std::string> sent;
    std::vector<std::string> logged;
};
