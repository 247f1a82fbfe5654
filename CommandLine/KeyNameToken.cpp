/*
 * Keeps a run-time map from key code to name behind one mutex; names are installed, removed or
 * cleared through it and read back as command-line tokens.
 */
#include "CommandLine/KeyNameToken.h"

#include <map>
#include <mutex>

namespace {

struct KeyNameTable {
    std::mutex lock;
    std::map<int, std::string> names;
};

KeyNameTable& Table()
{
    static KeyNameTable table;
    return table;
}

} // namespace

std::string GetKeyNameToken(int keyCode)
{
    KeyNameTable& table = Table();
    std::string name;
    {
        // The name is copied under the lock, so the blanks can be replaced after its release even
        // if another thread changes or erases the entry.
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.names.find(keyCode);
        if (it == table.names.end())
            return std::string();
        name = it->second;
    }
    std::string token;
    token.reserve(name.size() + 4);
    for (char c : name) {
        if (c == ' ')
            token += "__";
        else
            token += c;
    }
    return token;
}

void InstallKeyName(int keyCode, const char* name)
{
    KeyNameTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (name == nullptr || *name == '\0')
        table.names.erase(keyCode);
    else
        table.names[keyCode] = name;
}

void ClearKeyNames()
{
    KeyNameTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.names.clear();
}
