/*
 * Folds, decodes, splits and compares the text of SLP messages. SlpFold is the base: SlpSplitList
 * folds each item, SlpScopesIntersect compares the lists that gives, and SlpServiceTypeOfUrl
 * returns a folded type that SlpServiceTypeMatches can compare byte by byte. No state is kept
 * between calls.
 */
#include "Platform/Slp/SlpText.h"

#include "Platform/HexDigit.h"

#include <cctype>

namespace Platform {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}


} // namespace

std::string SlpFold(std::string_view text)
{
    std::string out;
    bool pendingBlank = false;
    for (char c : text) {
        if (IsBlank(c)) {
            // A blank is only remembered here and written when another character follows, so
            // trailing blanks vanish; while out is empty, leading ones do too. " A \t B " gives "a
            // b".
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank)
            out.push_back(' ');
        pendingBlank = false;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

bool SlpUnescape(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // A digit past the end counts as -1, so a text ending in "\4" fails without reading beyond
        // it; out then holds what was decoded so far.
        const int high = i + 1 < text.size() ? Platform::HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? Platform::HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

bool SlpWildcardMatch(std::string_view pattern, std::string_view text)
{
    // Iterative match with back-tracking to the last '*'.
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                             std::tolower(static_cast<unsigned char>(text[t]))) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and the rest is tried again: for
            // "*ab" against "aab", 'b' fails on the second 'a', the star takes the first, and "ab"
            // then matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> SlpSplitList(std::string_view list)
{
    std::vector<std::string> items;
    size_t start = 0;
    // With "a," start reaches list.size(), where substr still gives an empty item that is dropped;
    // the next step passes the end and stops the loop.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        std::string item = SlpFold(list.substr(start, comma - start));
        if (!item.empty())
            items.push_back(std::move(item));
        start = comma + 1;
    }
    return items;
}

bool SlpScopesIntersect(std::string_view requested, std::string_view registered)
{
    const std::vector<std::string> wanted = SlpSplitList(requested);
    for (const std::string& scope : SlpSplitList(registered)) {
        for (const std::string& want : wanted) {
            if (want == scope)
                return true;
        }
    }
    return false;
}

std::string SlpServiceTypeOfUrl(std::string_view url)
{
    const size_t end = url.find("://");
    if (end == std::string_view::npos)
        return std::string();
    std::string type = SlpFold(url.substr(0, end));
    // Eight characters are "service:" alone, which names no type.
    if (type.rfind("service:", 0) != 0 || type.size() == 8)
        return std::string();
    return type;
}

bool SlpServiceTypeMatches(std::string_view requestedType, std::string_view registeredType)
{
    if (requestedType.empty())
        return false;
    if (requestedType == registeredType)
        return true;
    // The ':' keeps "service:print" from finding "service:printer".
    return registeredType.size() > requestedType.size() && registeredType.substr(0, requestedType.size()) == requestedType &&
           registeredType[requestedType.size()] == ':';
}

} // namespace Platform
