/*
 * Turns untrusted XML text into a flat document and its values into checked numbers. readFlatXml
 * runs Expat over the whole text; the callbacks reach a Reader through the user pointer, and it
 * builds the document or records why it refuses. The document is handed out only when no problem
 * was recorded. readParams then lists pointers into that document, while trimmed and strictNumber
 * deal with single values and printable cleans names before they are quoted in a message.
 */
#include "shared/presets/FlatXml.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <unordered_set>

namespace qx
{
// Names are compared with their case. The pointer refers into this element and lasts only as long
// as its attribute list is unchanged; an empty value still gives a non-null pointer.
const std::string* FlatElement::attribute(const std::string& name) const
{
    for (const auto& a : attributes)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

namespace
{
// The state of one parse. Expat holds its address as user data, so it must stay in place until
// parsing ends, and the limits must outlive it.
struct Reader
{
    XML_Parser parser;
    const FlatLimits& limits;
    FlatDocument document;
    std::string problem;
    int depth = 0;

    // Stopping for good makes XML_Parse return an error, but Expat may still deliver a callback or
    // so afterwards. Keeping the first reason stops a later one from hiding the real cause.
    void refuse(std::string why)
    {
        if (problem.empty())
            problem = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    void start(const XML_Char* name, const XML_Char** atts)
    {
        // Depth counts the open elements: 0 means this is the root, 1 a child of it, and 2
        // something inside a child.
        if (depth >= 2)
            return refuse("nested elements");
        if (depth == 1 && document.children.size() >= limits.maxChildren)
            return refuse("more than " + std::to_string(limits.maxChildren) + " elements");
        FlatElement element;
        element.tag = name;
        // Expat has refused a duplicate name already.
        for (size_t i = 0; atts[i] != nullptr; i += 2)
        {
            // Tested before adding, so an element with exactly maxAttributes passes and the next
            // attribute refuses the document.
            if (element.attributes.size() >= limits.maxAttributes)
                return refuse("more than " + std::to_string(limits.maxAttributes) + " attributes on <" +
                              printable(element.tag, 32) + ">");
            element.attributes.emplace_back(atts[i], atts[i + 1]);
        }
        if (depth == 0)
            document.root = std::move(element);
        else
            document.children.push_back(std::move(element));
        ++depth;
    }

    // The run is not null-terminated and may be one piece of a longer text. Each piece is judged
    // alone, which works because a single character other than white space is enough to refuse.
    void text(const XML_Char* s, int length)
    {
        for (int i = 0; i < length; ++i)
            if (s[i] != ' ' && s[i] != '\t' && s[i] != '\n' && s[i] != '\r')
                return refuse("text between the values");
    }
};

Reader& readerOf(void* user) { return *static_cast<Reader*>(user); }

void onStart(void* user, const XML_Char* name, const XML_Char** atts) { readerOf(user).start(name, atts); }
void onEnd(void* user, const XML_Char*) { --readerOf(user).depth; }
void onText(void* user, const XML_Char* s, int length) { readerOf(user).text(s, length); }
void onInstruction(void* user, const XML_Char*, const XML_Char*) { readerOf(user).refuse("a processing instruction"); }
// Entities are declared only inside a DOCTYPE: refusing it leaves XML's five, and any other is an error.
void onDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    readerOf(user).refuse("a DOCTYPE");
}

// Lets the unique_ptr free the parser on each way out of readFlatXml.
struct ParserFree
{
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};
} // namespace

FlatRead readFlatXml(const char* text, size_t size, const FlatLimits& limits)
{
    FlatRead result;
    if (size == 0)
    {
        result.problem = "empty";
        return result;
    }
    // XML_Parse takes its length as an int, so the second test keeps the cast below from
    // overflowing whatever limit the caller sets.
    if (size > limits.maxBytes || size > (size_t)INT_MAX)
    {
        result.problem = "larger than " + std::to_string(limits.maxBytes / 1024) + " KB";
        return result;
    }
    // UTF-8 whatever the text declares.
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr)
    {
        result.problem = "out of memory";
        return result;
    }
    Reader reader { parser.get(), limits, {}, {}, 0 };
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    XML_SetProcessingInstructionHandler(parser.get(), onInstruction);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // XML_TRUE marks the text as complete, so an unclosed root is an error. A refusal by a
    // callback also ends up here as an error, and its own reason is kept instead of Expat's
    // message about an aborted parse.
    if (XML_Parse(parser.get(), text, (int)size, XML_TRUE) == XML_STATUS_ERROR && reader.problem.empty())
    {
        const auto code = XML_GetErrorCode(parser.get());
        reader.problem = std::string(XML_ErrorString(code)) + " at line " +
                         std::to_string(XML_GetCurrentLineNumber(parser.get()));
    }
    result.problem = std::move(reader.problem);
    if (result.problem.empty())
        result.document = std::move(reader.document);
    return result;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; };
    // The sizes must be compared first, since std::equal would read past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Returns an empty string on success. The entries point into the document, which must outlive them
// unchanged. When a reason is returned, params may already hold the entries before the failing
// one.
std::string readParams(const FlatDocument& document, std::vector<ParamText>& params)
{
    params.clear();
    std::unordered_set<std::string> seen;
    for (const auto& child : document.children)
    {
        // In any letter case, as the library's reader took it.
        if (!sameIgnoringCase(child.tag, "PARAM"))
            continue;
        const auto* id = child.attribute("id");
        if (id == nullptr)
            return "a PARAM without an id";
        if (!seen.insert(*id).second)
            return "'" + printable(*id, 32) + "' is given twice";
        params.push_back({ id, child.attribute("value") });
    }
    return {};
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Checks the form by hand first, because from_chars alone would also take "inf" and "nan". For
// "+1.5e3" the scan counts two mantissa digits and one exponent digit and ends at the text's end;
// from_chars then reads "1.5e3" as 1500.
std::optional<double> strictNumber(const std::string& text)
{
    size_t i = 0;
    auto digits = [&] {
        size_t n = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++n;
        return n;
    };
    // from_chars accepts a leading minus but not a plus, so only a plus is skipped.
    const size_t start = i < text.size() && text[i] == '+' ? 1 : 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        mantissa += digits();
    }
    // Counts the digits on both sides of the point, so "5." and ".5" pass while "." and "+" do
    // not.
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // A value out of range, such as "1e400", fails here although its form is right.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace
{
// The next code point of UTF-8 text, or U+FFFD for a byte that starts no whole sequence (which it skips).
char32_t nextCodePoint(const std::string& s, size_t& i)
{
    const auto byte = [&](size_t k) { return (unsigned char)s[k]; };
    const unsigned c = byte(i++);
    // The number of bytes that must follow. 0xc0 and 0xc1 could only start overlong forms and 0xf5
    // upwards would pass U+10FFFF, so they count as invalid, like a stray continuation byte.
    const int more = c < 0x80                ? 0
                     : c >= 0xc2 && c < 0xe0 ? 1
                     : c >= 0xe0 && c < 0xf0 ? 2
                     : c >= 0xf0 && c < 0xf5 ? 3
                                             : -1;
    if (more < 0 || s.size() - i < (size_t)more)
        return more == 0 ? c : 0xfffd;
    // Keeps the lead byte's payload bits: the bytes c3 a9 give 3, then 3 << 6 | 0x29 = 0xe9.
    char32_t cp = more == 0 ? c : c & (0x3fu >> more);
    for (int k = 0; k < more; ++k)
    {
        // Only the lead byte has been consumed here, so c3 followed by "A" yields U+FFFD and then
        // the "A" itself.
        if ((byte(i + (size_t)k) & 0xc0) != 0x80)
            return 0xfffd;
        cp = cp << 6 | (byte(i + (size_t)k) & 0x3f);
    }
    i += (size_t)more;
    // The smallest code point each length may encode. A lower one is an overlong form, and the
    // surrogates are not characters, so both become U+FFFD.
    const char32_t least[] = { 0, 0x80, 0x800, 0x10000 };
    return cp < least[more] || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000) ? 0xfffd : cp;
}

// Covers the control characters, soft hyphen, zero-width characters, line and paragraph
// separators, the marks that change text direction, and the byte order mark.
bool hidesText(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad || c == 0x061c || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += (char)c;
    else if (c < 0x800)
        out += { (char)(0xc0 | c >> 6), (char)(0x80 | (c & 0x3f)) };
    else if (c < 0x10000)
        out += { (char)(0xe0 | c >> 12), (char)(0x80 | (c >> 6 & 0x3f)), (char)(0x80 | (c & 0x3f)) };
    else
        out += { (char)(0xf0 | c >> 18), (char)(0x80 | (c >> 12 & 0x3f)), (char)(0x80 | (c >> 6 & 0x3f)),
                 (char)(0x80 | (c & 0x3f)) };
}
} // namespace

// The limit counts code points, not bytes, and leaves out the dots: with a limit of 4, "abcd"
// stays as it is and "abcde" becomes "abcd...".
std::string printable(const std::string& text, size_t maxCharacters)
{
    std::string out;
    size_t i = 0, count = 0;
    for (; i < text.size() && count < maxCharacters; ++count)
    {
        const char32_t c = nextCodePoint(text, i);
        appendUtf8(out, hidesText(c) ? U' ' : c);
    }
    return i < text.size() ? out + "..." : out;
}
} // namespace qx
