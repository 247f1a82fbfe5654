#pragma once
// The command queue of the chooser and panel tests: keeps every list queued,
// each item rendered as "k<id>" (a key; "k<id>v<value>" with a value),
// "#<n>" (a number) or the text in quotes.

#include "Controls/IControlCommandQueueC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ChooserTestQueueC : public IControlCommandQueueC {
public:
    static std::string Render(const ControlCommandListC& items)
    {
        std::string text;
        for (const ControlCommandListC::ItemC& item : items.Items()) {
            if (!text.empty())
                text += ' ';
            if (item.kind == ControlCommandListC::ItemKind::Key) {
                text += "k" + std::to_string(item.number);
                if (item.value != 0)
                    text += "v" + std::to_string(item.value);
            } else if (item.kind == ControlCommandListC::ItemKind::Number) {
                text += "#" + std::to_string(item.number);
            } else {
                text += "\"" + item.text + "\"";
            }
        }
        return text;
    }

    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        EXPECT_EQ(options.source, 6);
        queued.push_back(Render(items));
    }

    std::vector<std::string> queued;
};
