/*
 * Parses SLP attribute lists such as "(a=1,2),b" into tags and values, and builds filtering and
 * merging on that parser. Tags are kept unescaped and folded for comparison, while each attribute
 * also keeps its source text. Results are joined from those texts, so escapes and spelling pass
 * through unchanged.
 */
#include "Platform/Slp/SlpAttributeList.h"

#include "Platform/Slp/SlpText.h"

namespace Platform {

namespace {

// False for a bad escape and also for a tag that folds to nothing, so "(=1)" fails the whole list.
bool ReadTag(std::string_view raw, std::string& tag)
{
    std::string plain;
    if (!SlpUnescape(raw, plain))
        return false;
    tag = SlpFold(plain);
    return !tag.empty();
}

} // namespace

bool ParseSlpAttributeList(std::string_view list, std::vector<SlpAttribute>& attributes)
{
    attributes.clear();
    size_t at = 0;
    while (at < list.size()) {
        SlpAttribute attribute;
        if (list[at] == '(') {
            const size_t close = list.find(')', at);
            if (close == std::string_view::npos)
                return false;
            const std::string_view inner = list.substr(at + 1, close - at - 1);
            if (inner.find('(') != std::string_view::npos)
                return false;
            const size_t equals = inner.find('=');
            if (equals == std::string_view::npos || !ReadTag(inner.substr(0, equals), attribute.tag))
                return false;
            std::string_view values = inner.substr(equals + 1);
            size_t start = 0;
            // The bound is <= so that an empty last value counts: "1,2" (size 3) takes starts 0
            // and 2 and ends at 4, while "(a=)" yields one empty value.
            while (start <= values.size()) {
                size_t comma = values.find(',', start);
                if (comma == std::string_view::npos)
                    comma = values.size();
                std::string value;
                // Values are split at commas before unescaping, so an escaped comma stays inside
                // its value.
                if (!SlpUnescape(values.substr(start, comma - start), value))
                    return false;
                attribute.values.push_back(std::move(value));
                start = comma + 1;
            }
            attribute.text = std::string(list.substr(at, close - at + 1));
            at = close + 1;
        } else {
            size_t end = list.find(',', at);
            if (end == std::string_view::npos)
                end = list.size();
            const std::string_view word = list.substr(at, end - at);
            if (word.find_first_of("()=") != std::string_view::npos)
                return false;
            // A blank word leaves the tag empty, which keeps it out of the result below instead of
            // failing the parse.
            if (!SlpFold(word).empty()) {
                if (!ReadTag(word, attribute.tag))
                    return false;
                attribute.keyword = true;
                attribute.text = std::string(word);
            }
            at = end;
        }
        if (!attribute.tag.empty())
            attributes.push_back(std::move(attribute));
        while (at < list.size() && (list[at] == ',' || list[at] == ' ' || list[at] == '\t'))
            ++at;
    }
    return true;
}

std::string FilterSlpAttributes(std::string_view list, std::string_view tags)
{
    const std::vector<std::string> patterns = SlpSplitList(tags);
    // No tags means every attribute, and the list is returned without being parsed.
    if (patterns.empty())
        return std::string(list);
    std::vector<SlpAttribute> attributes;
    if (!ParseSlpAttributeList(list, attributes))
        return std::string();
    std::string out;
    for (const SlpAttribute& attribute : attributes) {
        for (const std::string& pattern : patterns) {
            if (SlpWildcardMatch(pattern, attribute.tag)) {
                if (!out.empty())
                    out.push_back(',');
                out += attribute.text;
                // One match is enough; without the break, an attribute matching two patterns would
                // be written twice.
                break;
            }
        }
    }
    return out;
}

bool MergeSlpAttributes(std::string_view base, std::string_view update, std::string& merged)
{
    std::vector<SlpAttribute> old, fresh;
    if (!ParseSlpAttributeList(base, old) || !ParseSlpAttributeList(update, fresh))
        return false;
    // With base "(a=1),(b=2)" and update "(b=3),c" the result is "(a=1),(b=3),c": a replaced
    // attribute keeps its place, a new one goes to the end.
    for (SlpAttribute& attribute : fresh) {
        bool replaced = false;
        for (SlpAttribute& existing : old) {
            if (existing.tag == attribute.tag) {
                existing = attribute;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            old.push_back(attribute);
    }
    merged.clear();
    for (const SlpAttribute& attribute : old) {
        if (!merged.empty())
            merged.push_back(',');
        merged += attribute.text;
    }
    return true;
}

} // namespace Platform
