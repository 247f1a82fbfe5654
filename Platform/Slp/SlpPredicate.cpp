/*
 * Evaluates a search filter against one attribute list in a single recursive pass, without
 * building a tree. Filter and Item advance a shared cursor, m_at, and return the truth of the part
 * just read. A syntax error clears m_ok, which is not set again, so a returned bool means
 * something only while m_ok holds. Run checks the flag once at the end and turns the outcome into
 * the three-way result.
 */
#include "Platform/Slp/SlpPredicate.h"

#include "Platform/Slp/SlpText.h"

#include <cerrno>
#include <cstdlib>

namespace Platform {

namespace {

// Bounds the recursion, and so the stack a hostile or broken filter can use. The outermost filter
// has depth 0; depth 32 is still read and 33 fails.
constexpr int MAX_DEPTH = 32;

// Succeeds only when the whole text is one decimal number in range: "12" does, "12a" stops at 'a'
// and fails. errno is cleared first because strtoll reports overflow through it and leaves an
// older value in place on success.
bool ReadInteger(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

class PredicateParserC {
public:
    PredicateParserC(std::string_view text, const std::vector<SlpAttribute>& attributes)
        : m_text(text), m_attributes(attributes)
    {
    }

    SlpPredicateResult Run()
    {
        SkipBlanks();
        const bool result = Filter(0);
        SkipBlanks();
        // Text left over after the outer filter is an error too, as in "(a=1)(b=2)".
        if (!m_ok || m_at != m_text.size())
            return SlpPredicateResult::PARSE_ERROR;
        return result ? SlpPredicateResult::MATCH : SlpPredicateResult::NO_MATCH;
    }

private:
    void SkipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool Expect(char c)
    {
        SkipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        m_ok = false;
        return false;
    }

    bool Filter(int depth)
    {
        if (depth > MAX_DEPTH || !Expect('('))
            return Fail();
        SkipBlanks();
        if (m_at >= m_text.size())
            return Fail();
        bool result = false;
        const char c = m_text[m_at];
        if (c == '&' || c == '|') {
            ++m_at;
            // The neutral start value: true for '&', false for '|'.
            result = c == '&';
            int count = 0;
            SkipBlanks();
            // Every operand is read even when the result is already settled, because the cursor
            // must get past it and its syntax errors must still count.
            while (m_ok && m_at < m_text.size() && m_text[m_at] == '(') {
                const bool one = Filter(depth + 1);
                result = c == '&' ? (result && one) : (result || one);
                ++count;
                SkipBlanks();
            }
            if (count == 0)
                return Fail();
        } else if (c == '!') {
            ++m_at;
            // A failed operand returns false and becomes true here; the m_ok test in the last
            // return keeps that from counting as a match.
            result = !Filter(depth + 1);
        } else {
            result = Item();
        }
        if (!Expect(')'))
            return Fail();
        return m_ok && result;
    }

    bool Item()
    {
        // The first ')' ends the item, so a parenthesis inside a value has to be escaped.
        const size_t close = m_text.find(')', m_at);
        if (close == std::string_view::npos)
            return Fail();
        const std::string_view item = m_text.substr(m_at, close - m_at);
        m_at = close;
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0 || item.find('(') != std::string_view::npos)
            return Fail();
        char op = '=';
        size_t tagEnd = equals;
        // For "age>=5" equals is 4, the character before it gives op '>' and tagEnd becomes 3,
        // leaving the tag "age".
        if (item[equals - 1] == '~' || item[equals - 1] == '>' || item[equals - 1] == '<') {
            op = item[equals - 1];
            tagEnd = equals - 1;
        }
        std::string tag, rawValue;
        if (!SlpUnescape(item.substr(0, tagEnd), tag))
            return Fail();
        tag = SlpFold(tag);
        const std::string_view valueText = item.substr(equals + 1);
        if (tag.empty())
            return Fail();
        const SlpAttribute* attribute = nullptr;
        for (const SlpAttribute& candidate : m_attributes) {
            // An exact comparison: the tags in the attribute list must already be folded.
            if (candidate.tag == tag) {
                attribute = &candidate;
                break;
            }
        }
        // Tested on the raw text, before unescaping, so that only a literal star asks for
        // presence.
        if (op == '=' && SlpFold(valueText) == "*")
            return attribute != nullptr;
        // Comes before the missing-attribute test, so a malformed value is a parse error whether
        // or not the tag exists.
        if (!SlpUnescape(valueText, rawValue))
            return Fail();
        if (attribute == nullptr)
            return false;
        const std::string wanted = SlpFold(rawValue);
        for (const std::string& value : attribute->values) {
            if (Compare(op, SlpFold(value), wanted))
                return true;
        }
        return false;
    }

    // Numeric order applies only if both sides are integers: "10" >= "9" holds as numbers but not
    // as text. '~' shares the default branch with '=', where "007" equals "7".
    static bool Compare(char op, const std::string& value, const std::string& wanted)
    {
        long long a = 0, b = 0;
        const bool numbers = ReadInteger(value, a) && ReadInteger(wanted, b);
        switch (op) {
        case '>':
            return numbers ? a >= b : value >= wanted;
        case '<':
            return numbers ? a <= b : value <= wanted;
        default:
            if (numbers)
                return a == b;
            return wanted.find('*') != std::string::npos ? SlpWildcardMatch(wanted, value) : value == wanted;
        }
    }

    bool Fail()
    {
        m_ok = false;
        return false;
    }

    std::string_view m_text;
    const std::vector<SlpAttribute>& m_attributes;
    size_t m_at = 0;
    bool m_ok = true;
};

} // namespace

SlpPredicateResult EvaluateSlpPredicate(std::string_view predicate, const std::vector<SlpAttribute>& attributes)
{
    // Handled here because the parser insists on an opening parenthesis.
    if (SlpFold(predicate).empty())
        return SlpPredicateResult::MATCH;
    return PredicateParserC(predicate, attributes).Run();
}

} // namespace Platform
