#pragma once
// The one reader of the family's own XML, for text anyone may have written: a session a host hands back, a preset
// file in a shared folder. The form is flat (a root element whose children hold attributes only), so anything
// deeper, any DOCTYPE, processing instruction, entity beyond XML's five, duplicate attribute or text that is not
// UTF-8 is refused with a reason, in time linear in the text, without recursion, and never by a parser that could
// open another file. Plain C++, so the fuzzer builds it on its own.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qx
{
struct FlatElement
{
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes; // in document order, names unique

    // The value of the named attribute, if present.
    const std::string* attribute(const std::string& name) const;
};

struct FlatDocument
{
    FlatElement root;
    std::vector<FlatElement> children;
};

// Bounds well above anything the family writes, so refusing what exceeds them costs no real document.
struct FlatLimits
{
    size_t maxBytes;
    size_t maxChildren;
    size_t maxAttributes; // of any one element
};

struct FlatRead
{
    FlatDocument document;
    std::string problem; // empty when the text is a document of the flat form
};

FlatRead readFlatXml(const char* text, size_t size, const FlatLimits& limits);

// The family's parameters as a document lists them: its "PARAM" children, each with an "id" and, where given, a
// "value" (pointing into the document). Other children are ignored; a PARAM without an ID, or an ID given
// twice, refuses them all, since which value was meant cannot be told.
struct ParamText
{
    const std::string* id;
    const std::string* value; // null when the PARAM has none
};
std::string readParams(const FlatDocument& document, std::vector<ParamText>& params);

// ASCII letters compared without regard to case (tags: the library's reader took any case).
bool sameIgnoringCase(const std::string& a, const std::string& b);

// The text without the spaces, tabs and line ends around it (the library's reader skipped them around numbers).
std::string trimmed(const std::string& text);

// The number the whole text is, and nothing else: an optional sign, digits with at most one point among them,
// an optional exponent; finite. Never depends on the host's locale.
std::optional<double> strictNumber(const std::string& text);

// Text from outside, fit to show on one line: control, invisible and direction-changing characters become spaces, and
// anything longer than maxCharacters is cut with "...". Invalid UTF-8 shows as U+FFFD.
std::string printable(const std::string& text, size_t maxCharacters);
} // namespace qx
