/*
 * Turns the bytes of a device into XML tokens, one per readNext. Scan functions work on a growing
 * buffer and report NeedMore when a token is not yet whole; readNext then refills and scans the
 * same token again from its start, so nothing of a partial scan is kept. Open element names are
 * copied into m_openNames and namespace declarations pushed onto a binding stack; both are trimmed
 * only on the readNext after an end element, so that token's name and namespace stay readable. The
 * first error is recorded and every later readNext returns Invalid. UTF-16 input is turned into
 * UTF-8 before it reaches the buffer.
 */
#include "XmlScanner.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// First buffer size; fill doubles the buffer from here whenever the pending bytes fill it.
constexpr qsizetype chunkBytes = 256 * 1024;
// One token (a tag, a text) longer than this is no workbook's: a cell holds
// at most 32,767 characters. The buffer grows to twice this at most.
constexpr qsizetype maxTokenBytes = 16LL * 1024 * 1024;
// Deeper nesting fails the document instead of growing the frame and name stacks further.
constexpr size_t maxDepth = 1000;
// The URI that the reserved "xml" prefix stands for without any declaration.
constexpr std::string_view xmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Only XML's four blank characters; other control or Unicode spaces count as content.
constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Lookup table of the bytes that end an element or attribute name; any other byte, a colon
// included, belongs to the name.
constexpr auto nameEnds = [] {
    std::array<bool, 256> ends {};
    for (const char c : std::string_view(" \t\n\r/>=\"'<"))
        ends[static_cast<unsigned char>(c)] = true;
    return ends;
}();

bool endsName(char c)
{
    return nameEnds[static_cast<unsigned char>(c)];
}

bool isBlank(std::string_view text)
{
    // True for an empty view too, so an empty gap between two tags counts as blank.
    return std::all_of(text.begin(), text.end(), isSpace);
}

bool holds(std::string_view text, char c)
{
    // The empty check keeps memchr away from the data of an empty view, which may be null.
    return !text.empty() && std::memchr(text.data(), c, text.size()) != nullptr;
}

// One to four bytes by the code point's size: 0xE9 is below 0x800 and becomes 0xC3 0xA9. Callers
// pass only values characterReference allowed, so the code point is at most 0x10FFFF.
void appendUtf8(char32_t code, std::string &out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// "#65", "#x41": the character, or 0 when it is not one XML allows.
char32_t characterReference(std::string_view digits)
{
    // Only a lowercase 'x' marks hex; "#X41" is read as decimal and fails on the 'X'.
    const bool hex = !digits.empty() && digits.front() == 'x';
    if (hex)
        digits.remove_prefix(1);
    // "#" or "#x" alone has no digits and is refused.
    if (digits.empty())
        return 0;
    char32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        // For "#x41": 4, then 4 * 16 + 1 = 65, which is 'A'.
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Stopping as soon as the value passes the Unicode maximum keeps the next multiplication
        // from overflowing char32_t, however many digits follow.
        if (code > 0x10FFFF)
            return 0;
    }
    // Refuses control characters other than tab, line feed and carriage return, the surrogate
    // range, and 0xFFFE and 0xFFFF; since 0 is refused too, it can serve as the failure value.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
    return allowed ? code : 0;
}

// The reference is the text between '&' and ';'. Only character references and the five predefined
// entities resolve; any other name returns false, since no declared entity is ever read.
bool appendReference(std::string_view reference, std::string &out)
{
    if (reference.starts_with('#')) {
        const char32_t code = characterReference(reference.substr(1));
        if (code == 0)
            return false;
        appendUtf8(code, out);
        return true;
    }
    static constexpr std::pair<std::string_view, char> predefined[]
        = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' } };
    for (const auto &[name, c] : predefined) {
        if (reference == name) {
            out += c;
            return true;
        }
    }
    return false;
}

QString quoted(std::string_view text)
{
    // At most 40 bytes of the text, used inside error messages.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min<size_t>(text.size(), 40)));
}

} // namespace

// The device is not owned. When it is null, fill never reads, and the first readNext fails with
// PrematureEnd.
XmlScanner::XmlScanner(QIODevice *device)
    : m_device(device)
{
}

XmlScanner::Token XmlScanner::readNext()
{
    // Both tokens are final: once reached, every later call returns the same token without
    // reading.
    if (m_token == Token::Invalid || m_token == Token::EndDocument)
        return m_token;
    // The end element returned by the previous call is only popped now, so its name, its namespace
    // and the bindings it declared stayed valid until this call.
    if (m_closePending) {
        closeElement();
        m_closePending = false;
    }
    if (m_emptyElement) {
        // <a/> as a start and an end; the name stays where it was.
        m_emptyElement = false;
        m_attributes.clear();
        // The frame pushed for the start tag is popped on the next call, as for a real end tag.
        m_closePending = true;
        return m_token = Token::EndElement;
    }
    // Each pass scans one token from m_begin. Scan functions advance m_begin only on Done, so
    // after NeedMore the same token is scanned again once more bytes have arrived.
    for (;;) {
        switch (scanToken()) {
        case Scan::Done:
            if (m_token != Token::None)
                return m_token;
            continue; // comments, declarations, blanks around the root
        case Scan::Failed:
            return m_token;
        case Scan::NeedMore:
            // Pending bytes beyond the limit mean that one token needs more than 16 MiB; refusing
            // it here caps how far the buffer grows.
            if (m_end - m_begin > maxTokenBytes) {
                fail(Error::NotWellFormed, u"其中一段内容超过 16 MB"_s);
                return m_token;
            }
            if (fill())
                continue;
            if (m_deviceFailed) {
                fail(Error::DeviceFailed, u"读取中断"_s);
                return m_token;
            }
            // The input ends well only when the root was seen, every element is closed and what
            // remains is blank, such as a trailing newline after the root's end tag.
            if (m_open.empty() && m_rootSeen && isBlank({ m_buffer.data() + m_begin, size_t(m_end - m_begin) })) {
                m_begin = m_end;
                return m_token = Token::EndDocument;
            }
            // Any other end of input is a truncation, or a document with no root at all.
            fail(Error::PrematureEnd, m_rootSeen ? u"XML 没有写完就结束了"_s : u"XML 是空的"_s);
            return m_token;
        }
    }
}

qint64 XmlScanner::lineNumber() const
{
    const qsizetype at = std::clamp<qsizetype>(m_errorAt, 0, m_end);
    return m_linesBefore + std::count(m_buffer.data(), m_buffer.data() + at, '\n');
}

std::string_view XmlScanner::name() const
{
    // With no prefix, m_nameColon is -1 and substr(0) keeps the whole name; "x:row" gives "row".
    return view(m_name).substr(static_cast<size_t>(m_nameColon + 1));
}

std::string_view XmlScanner::namespaceUri() const
{
    // An unprefixed element takes the default namespace, which is looked up as the empty prefix.
    return uriOf(m_nameColon < 0 ? std::string_view() : view(m_name).substr(0, static_cast<size_t>(m_nameColon)));
}

std::string_view XmlScanner::attribute(std::string_view localName) const
{
    for (const Attribute &attribute : m_attributes) {
        const std::string_view name = view(attribute.qualifiedName).substr(static_cast<size_t>(attribute.colon + 1));
        // Declarations are skipped so that "xmlns:r" never answers for the local name "r"; the
        // first match in document order wins.
        if (name == localName && !attribute.declaration)
            return view(attribute.value);
    }
    return {};
}

std::string_view XmlScanner::attribute(std::string_view namespaceUri, std::string_view localName) const
{
    for (const Attribute &attribute : m_attributes) {
        const std::string_view qualified = view(attribute.qualifiedName);
        // An attribute without a prefix is in no namespace, so it never matches here, whatever
        // default namespace is bound.
        if (attribute.colon < 0 || attribute.declaration
            || qualified.substr(static_cast<size_t>(attribute.colon + 1)) != localName)
            continue;
        if (uriOf(qualified.substr(0, static_cast<size_t>(attribute.colon))) == namespaceUri)
            return view(attribute.value);
    }
    return {};
}

bool XmlScanner::hasAttribute(std::string_view namespaceUri, std::string_view localName) const
{
    for (const Attribute &attribute : m_attributes) {
        const std::string_view qualified = view(attribute.qualifiedName);
        if (attribute.colon >= 0 && !attribute.declaration
            && qualified.substr(static_cast<size_t>(attribute.colon + 1)) == localName
            && uriOf(qualified.substr(0, static_cast<size_t>(attribute.colon))) == namespaceUri)
            return true;
    }
    return false;
}

bool XmlScanner::anyAttributeIs(std::string_view localName, std::string_view value) const
{
    return std::any_of(m_attributes.begin(), m_attributes.end(), [&](const Attribute &attribute) {
        // As in attribute(localName), declarations never take part in the comparison.
        return !attribute.declaration
            && view(attribute.qualifiedName).substr(static_cast<size_t>(attribute.colon + 1)) == localName
            && view(attribute.value) == value;
    });
}

void XmlScanner::skipCurrentElement()
{
    // Does nothing unless the reader is on a start element.
    if (!isStartElement())
        return;
    // Depth counts nested starts. For <a/>, the synthesized end comes next and brings depth to 0.
    // The loop also stops at the end of the document or on an error.
    for (int depth = 1; depth > 0;) {
        const Token token = readNext();
        if (token == Token::StartElement)
            ++depth;
        else if (token == Token::EndElement)
            --depth;
        else if (atEnd())
            return;
    }
}

void XmlScanner::appendElementText(std::string &text)
{
    appendElementText(text, std::string::npos);
}

bool XmlScanner::appendElementText(std::string &text, size_t limit)
{
    // Not on a start element: nothing is appended, and this counts as success.
    if (!isStartElement())
        return true;
    for (int depth = 1; depth > 0;) {
        const Token token = readNext();
        if (token == Token::Characters) {
            // limit - min(limit, size) is the room left and never wraps below zero. With limit 10
            // and 8 bytes already held, the room is 2, so a 3-byte chunk returns false and is not
            // appended. With npos as the limit, it never stops.
            if (m_text.size() > limit - std::min(limit, text.size()))
                return false;
            text += m_text;
        } else if (token == Token::StartElement)
            ++depth;
        else if (token == Token::EndElement)
            --depth;
        else if (atEnd())
            return true;
    }
    // Reaching the end or an error also returns true; hasError tells the two apart.
    return true;
}

QString XmlScanner::elementText()
{
    // The UTF-8 is collected in full and converted to a QString once.
    std::string text;
    appendElementText(text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

XmlScanner::Scan XmlScanner::scanToken()
{
    // Every field of the previous token is reset first, so a retried scan starts from nothing: the
    // attributes and decoded values of a partial attempt are discarded.
    m_token = Token::None;
    m_text = {};
    m_attributes.clear();
    m_values.clear();
    if (m_begin >= m_end)
        return Scan::NeedMore;
    return m_buffer[static_cast<size_t>(m_begin)] == '<' ? scanMarkup() : scanText();
}

XmlScanner::Scan XmlScanner::scanText()
{
    const char *start = m_buffer.data() + m_begin;
    // Text runs to the next '<'. Until one is buffered, the text's end is unknown, so a text never
    // reaches the caller split in pieces by a refill.
    const auto *open = static_cast<const char *>(std::memchr(start, '<', static_cast<size_t>(m_end - m_begin)));
    if (!open)
        return Scan::NeedMore;
    const std::string_view raw(start, static_cast<size_t>(open - start));
    // Outside the root only blanks are allowed, and they are consumed without producing a token.
    if (m_open.empty()) {
        if (!isBlank(raw))
            return fail(Error::NotWellFormed, m_rootSeen ? u"根元素之后还有内容"_s : u"根元素之前有文字"_s);
        m_begin += static_cast<qsizetype>(raw.size());
        return Scan::Done;
    }
    // Only text holding a reference or a carriage return is copied into m_decodedText; any other
    // text is a view straight into the buffer.
    if (holds(raw, '&') || holds(raw, '\r')) {
        m_decodedText.clear();
        if (!decode(raw, false, m_decodedText))
            return Scan::Failed;
        m_text = m_decodedText;
    } else {
        m_text = raw;
    }
    m_begin += static_cast<qsizetype>(raw.size());
    m_token = Token::Characters;
    return Scan::Done;
}

XmlScanner::Scan XmlScanner::scanMarkup()
{
    const std::string_view rest(m_buffer.data() + m_begin, static_cast<size_t>(m_end - m_begin));
    if (rest.size() < 2)
        return Scan::NeedMore;
    switch (rest[1]) {
    case '/':
        return scanEndTag();
    case '?':
        return scanSkipped("?>");
    case '!':
        if (rest.starts_with("<!--"))
            return scanSkipped("-->");
        if (rest.starts_with("<![CDATA["))
            return scanCdata();
        if (rest.starts_with("<!DOCTYPE"))
            return scanDocumentType();
        // "<![CDATA[" and "<!DOCTYPE" are both nine bytes long, so with fewer bytes buffered
        // neither can be ruled out yet.
        if (rest.size() < 9)
            return Scan::NeedMore;
        return fail(Error::NotWellFormed, u"“<!”之后的写法不对"_s);
    default:
        return scanStartTag();
    }
}

XmlScanner::Scan XmlScanner::scanStartTag()
{
    const char *data = m_buffer.data();
    // Positions are kept as offsets (Spans), not pointers, because m_values may reallocate as
    // later attribute values are decoded.
    qsizetype at = m_begin + 1;
    const auto skipSpaces = [&] {
        while (at < m_end && isSpace(data[at]))
            ++at;
    };
    const auto skipName = [&] {
        while (at < m_end && !endsName(data[at]))
            ++at;
    };
    skipName();
    // The name runs to the end of the buffer, so the tag may continue beyond it.
    if (at == m_end)
        return Scan::NeedMore;
    if (at == m_begin + 1)
        return fail(Error::NotWellFormed, u"“<”之后没有元素名"_s);
    const Span name { m_begin + 1, at - m_begin - 1 };
    bool empty = false;
    for (;;) {
        skipSpaces();
        if (at == m_end)
            return Scan::NeedMore;
        if (data[at] == '>') {
            ++at;
            break;
        }
        if (data[at] == '/') {
            if (at + 1 == m_end)
                return Scan::NeedMore;
            if (data[at + 1] != '>')
                return fail(Error::NotWellFormed, u"“/”之后应是“>”"_s);
            at += 2;
            empty = true;
            break;
        }
        const qsizetype nameStart = at;
        skipName();
        if (at == m_end)
            return Scan::NeedMore;
        if (at == nameStart)
            return fail(Error::NotWellFormed, u"属性的写法不对"_s);
        const Span attributeName { nameStart, at - nameStart };
        skipSpaces();
        if (at == m_end)
            return Scan::NeedMore;
        if (data[at] != '=')
            return fail(Error::NotWellFormed, u"属性缺少“=”"_s);
        ++at;
        skipSpaces();
        if (at == m_end)
            return Scan::NeedMore;
        const char quote = data[at];
        if (quote != '"' && quote != '\'')
            return fail(Error::NotWellFormed, u"属性值缺少引号"_s);
        // The value runs to the next quote of the same kind, so the other kind may appear inside
        // it.
        const auto *close
            = static_cast<const char *>(std::memchr(data + at + 1, quote, static_cast<size_t>(m_end - at - 1)));
        if (!close)
            return Scan::NeedMore;
        const std::string_view raw(data + at + 1, static_cast<size_t>(close - data - at - 1));
        if (holds(raw, '<'))
            return fail(Error::NotWellFormed, u"属性值中有“<”"_s);
        Span value { at + 1, static_cast<qsizetype>(raw.size()) };
        // A value with a reference, tab or line end is decoded into m_values, and its Span points
        // there, marked as decoded; a="x&amp;y" becomes "x&y". Any other value stays a view into
        // the buffer.
        if (holds(raw, '&') || holds(raw, '\t') || holds(raw, '\n') || holds(raw, '\r')) {
            value = { static_cast<qsizetype>(m_values.size()), 0, true };
            if (!decode(raw, true, m_values))
                return Scan::Failed;
            value.size = static_cast<qsizetype>(m_values.size()) - value.begin;
        }
        at = close - data + 1;
        const std::string_view qualified(data + nameStart, static_cast<size_t>(attributeName.size));
        const auto colon = qualified.find(':');
        m_attributes.push_back({ attributeName, colon == std::string_view::npos ? -1 : qsizetype(colon), value,
            qualified == "xmlns" || qualified.starts_with("xmlns:") });
    }
    // These checks come after the whole tag is read, so a truncated tag asks for more bytes before
    // it can fail.
    if (m_open.empty() && m_rootSeen)
        return fail(Error::NotWellFormed, u"根元素之后还有元素"_s);
    if (m_open.size() >= maxDepth)
        return fail(Error::NotWellFormed, u"元素嵌套超过 1000 层"_s);
    const std::string_view qualified(data + name.begin, static_cast<size_t>(name.size));
    // The name is copied because fill compacts the buffer and drops the start tag before its end
    // tag arrives. The frame records how many bindings existed, so closeElement can drop exactly
    // this element's declarations.
    m_open.push_back({ static_cast<qsizetype>(m_openNames.size()), name.size, m_bindings.size() });
    m_openNames += qualified;
    // Declarations are pushed before namespaceUri can be asked, so an element's own xmlns applies
    // to its own name.
    declareNamespaces();
    m_rootSeen = true;
    m_name = name;
    const auto colon = qualified.find(':');
    m_nameColon = colon == std::string_view::npos ? -1 : qsizetype(colon);
    // When set, the next readNext returns the matching end element without scanning.
    m_emptyElement = empty;
    m_begin = at;
    m_token = Token::StartElement;
    return Scan::Done;
}

XmlScanner::Scan XmlScanner::scanEndTag()
{
    const char *data = m_buffer.data();
    // The name starts after "</".
    qsizetype at = m_begin + 2;
    while (at < m_end && !endsName(data[at]))
        ++at;
    const std::string_view qualified(data + m_begin + 2, static_cast<size_t>(at - m_begin - 2));
    while (at < m_end && isSpace(data[at]))
        ++at;
    if (at == m_end)
        return Scan::NeedMore;
    if (data[at] != '>')
        return fail(Error::NotWellFormed, u"结束标签的写法不对"_s);
    if (m_open.empty())
        return fail(Error::NotWellFormed, u"多余的结束标签 </"_s + quoted(qualified) + u'>');
    const Frame &open = m_open.back();
    const std::string_view expected
        = std::string_view(m_openNames)
              .substr(static_cast<size_t>(open.nameOffset), static_cast<size_t>(open.nameSize));
    // The end tag must repeat the innermost open name byte for byte, prefix included: "</x:a>"
    // does not close "<y:a>", even when both prefixes are bound to one URI.
    if (qualified != expected)
        return fail(Error::NotWellFormed,
            u"结束标签 </"_s + quoted(qualified) + u"> 与开始标签 <"_s + quoted(expected) + u"> 不配对"_s);
    m_name = { m_begin + 2, static_cast<qsizetype>(qualified.size()) };
    const auto colon = qualified.find(':');
    m_nameColon = colon == std::string_view::npos ? -1 : qsizetype(colon);
    m_begin = at + 1;
    // The frame is popped on the next readNext, not now, so this element's bindings still resolve
    // its namespace.
    m_closePending = true;
    m_token = Token::EndElement;
    return Scan::Done;
}

// A comment or a processing instruction: nothing the readers need.
XmlScanner::Scan XmlScanner::scanSkipped(std::string_view close)
{
    const std::string_view rest(m_buffer.data() + m_begin, static_cast<size_t>(m_end - m_begin));
    // The search starts after "<?" or "<!". The whole construct is consumed without producing a
    // token.
    const size_t end = rest.find(close, 2);
    if (end == std::string_view::npos)
        return Scan::NeedMore;
    m_begin += static_cast<qsizetype>(end + close.size());
    return Scan::Done;
}

XmlScanner::Scan XmlScanner::scanCdata()
{
    constexpr std::string_view open = "<![CDATA[";
    const std::string_view rest(m_buffer.data() + m_begin, static_cast<size_t>(m_end - m_begin));
    // The search starts after "<![CDATA[", so the bracket of the opening cannot be taken for the
    // end.
    const size_t end = rest.find("]]>", open.size());
    if (end == std::string_view::npos)
        return Scan::NeedMore;
    // CDATA is content, so it is refused before or after the root.
    if (m_open.empty())
        return fail(Error::NotWellFormed, u"根元素之外有 CDATA"_s);
    const std::string_view raw = rest.substr(open.size(), end - open.size());
    if (holds(raw, '\r')) {
        // Line ends only: references mean nothing inside CDATA.
        m_decodedText.clear();
        // "\r\n" becomes one "\n", and a lone "\r" also becomes "\n": "a\r\nb\rc" gives "a\nb\nc".
        for (size_t i = 0; i < raw.size(); ++i) {
            const bool pair = raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n';
            m_decodedText += raw[i] == '\r' ? '\n' : raw[i];
            i += pair ? 1 : 0;
        }
        m_text = m_decodedText;
    } else {
        m_text = raw;
    }
    // 3 is the length of "]]>".
    m_begin += static_cast<qsizetype>(end + 3);
    m_token = Token::Characters;
    return Scan::Done;
}

// <!DOCTYPE name [internal subset]>: skipped, unless the subset declares
// entities; those are refused rather than expanded.
XmlScanner::Scan XmlScanner::scanDocumentType()
{
    const std::string_view rest(m_buffer.data() + m_begin, static_cast<size_t>(m_end - m_begin));
    char quote = 0;
    size_t subsetStart = 0;
    size_t subsetEnd = 0;
    // Scanning starts after "<!DOCTYPE". Quoted literals are passed over, so brackets or '>'
    // inside them count for nothing. The first '[' opens the internal subset and the next ']'
    // closes it; only a '>' outside the subset ends the declaration.
    for (size_t i = 9; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' && !subsetStart) {
            subsetStart = i;
        } else if (c == ']' && subsetStart && !subsetEnd) {
            subsetEnd = i;
        } else if (c == '>' && (!subsetStart || subsetEnd)) {
            // A document type is allowed only before the root.
            if (m_rootSeen)
                return fail(Error::NotWellFormed, u"文档类型声明的位置不对"_s);
            // Any "<!ENTITY" inside the subset refuses the whole document; a subset without one is
            // skipped unread.
            if (subsetStart
                && rest.substr(subsetStart, subsetEnd - subsetStart).find("<!ENTITY") != std::string_view::npos)
                return fail(
                    Error::NotWellFormed, u"XML 自行声明了实体，为安全起见不予展开（entity expansion limit）"_s);
            m_begin += static_cast<qsizetype>(i + 1);
            return Scan::Done;
        }
    }
    // Without a final '>', the declaration may go on in bytes not yet read.
    return Scan::NeedMore;
}

void XmlScanner::closeElement()
{
    // Reached only through a pending close; the empty check guards the pop.
    if (m_open.empty())
        return;
    const Frame &open = m_open.back();
    // Undoes what scanStartTag pushed for the innermost element: its name bytes and the bindings
    // it declared.
    m_openNames.resize(static_cast<size_t>(open.nameOffset));
    m_bindings.resize(open.bindingsBefore);
    m_open.pop_back();
}

void XmlScanner::declareNamespaces()
{
    for (const Attribute &attribute : m_attributes) {
        if (!attribute.declaration)
            continue;
        const std::string_view qualified = view(attribute.qualifiedName);
        // "xmlns:" is six bytes, so substr(6) is the prefix; a plain "xmlns" binds the empty
        // prefix, which is the default namespace.
        const std::string_view prefix = attribute.colon < 0 ? std::string_view() : qualified.substr(6);
        m_bindings.push_back({ std::string(prefix), std::string(view(attribute.value)) });
    }
}

std::string_view XmlScanner::uriOf(std::string_view prefix) const
{
    // "xml" resolves without any declaration.
    if (prefix == "xml")
        return xmlNamespace;
    // Newest binding first, so an inner declaration shadows an outer one with the same prefix; an
    // unbound prefix gives an empty URI.
    for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
        if (binding->prefix == prefix)
            return binding->uri;
    }
    return {};
}

std::string_view XmlScanner::view(const Span &span) const
{
    // A decoded span indexes m_values; any other span indexes the buffer.
    const char *base = span.decoded ? m_values.data() : m_buffer.data();
    return { base + span.begin, static_cast<size_t>(span.size) };
}

// Text or an attribute value with its references resolved and its line ends
// made "\n"; in a value, line ends and tabs are blanks, as XML has it.
bool XmlScanner::decode(std::string_view raw, bool attributeValue, std::string &out)
{
    // Decoded text is never longer than raw, because each reference is written with more bytes
    // than it yields, so this reserve is enough.
    out.reserve(out.size() + raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '&') {
            const size_t semicolon = raw.find(';', i + 1);
            // Refuses a reference of 16 or more bytes between '&' and ';', so a missing ';' cannot
            // match one far later. For "&amp;", i is 0 and the semicolon is at 4.
            if (semicolon == std::string_view::npos || semicolon - i > 16) {
                fail(Error::NotWellFormed, u"“&”之后缺少“;”"_s);
                return false;
            }
            const std::string_view reference = raw.substr(i + 1, semicolon - i - 1);
            if (!appendReference(reference, out)) {
                fail(Error::NotWellFormed, u"未知的实体或字符 &"_s + quoted(reference) + u';');
                return false;
            }
            i = semicolon;
            continue;
        }
        if (c == '\r') {
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
            c = '\n';
        }
        // In attribute values, tabs and line ends become spaces: "a\r\nb" gives "a b".
        if (attributeValue && (c == '\n' || c == '\t'))
            c = ' ';
        out += c;
    }
    return true;
}

XmlScanner::Scan XmlScanner::fail(Error error, const QString &text)
{
    // Only the first error is kept, with its position; later calls only mark the token Invalid
    // again.
    if (m_error == Error::None) {
        m_error = error;
        m_errorText = text;
        // m_begin still points at the start of the failing token, which is where lineNumber counts
        // to.
        m_errorAt = m_begin;
    }
    m_token = Token::Invalid;
    return Scan::Failed;
}

bool XmlScanner::fill()
{
    // Once the device is exhausted or absent, no more bytes come.
    if (m_deviceDone || !m_device)
        return false;
    char *data = m_buffer.data();
    // Consumed bytes are dropped, and their newlines are counted first so lineNumber stays right.
    if (m_begin > 0) {
        m_linesBefore += std::count(data, data + m_begin, '\n');
        std::memmove(data, data + m_begin, static_cast<size_t>(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    // The buffer grows only when the pending bytes fill it completely: 256 KiB at first, then
    // doubled each time.
    if (m_end == static_cast<qsizetype>(m_buffer.size()))
        m_buffer.resize(std::max<size_t>(chunkBytes, m_buffer.size() * 2));
    const qsizetype before = m_end;
    // Reads until the buffer is full or the device stops. A negative read marks a failure; zero
    // marks the end.
    while (m_end < static_cast<qsizetype>(m_buffer.size())) {
        const qint64 got = readDevice(m_buffer.data() + m_end, static_cast<qint64>(m_buffer.size()) - m_end);
        if (got <= 0) {
            m_deviceFailed = got < 0;
            m_deviceDone = true;
            break;
        }
        m_end += got;
        // Four bytes are enough to tell the UTF-16 patterns apart.
        if (!m_encodingKnown && (m_end >= 4 || m_deviceDone))
            detectEncoding();
    }
    // Shorter input is decided here, with whatever bytes arrived.
    if (!m_encodingKnown)
        detectEncoding();
    // True when at least one new byte arrived.
    return m_end > before;
}

qint64 XmlScanner::readDevice(char *to, qint64 room)
{
    if (!m_utf16.isValid())
        return m_device->read(to, room);
    // A device chunk may decode to nothing, for example when the decoder keeps a lone byte of a
    // UTF-16 unit for the next chunk. So it reads until some UTF-8 exists or the device stops.
    while (m_transcoded.isEmpty()) {
        char raw[16 * 1024];
        const qint64 got = m_device->read(raw, sizeof raw);
        if (got <= 0)
            return got;
        m_transcoded = QString(m_utf16.decode(QByteArrayView(raw, got))).toUtf8();
    }
    // Hands out at most room bytes and keeps the rest for the next call.
    const qint64 given = std::min<qint64>(room, m_transcoded.size());
    std::memcpy(to, m_transcoded.constData(), static_cast<size_t>(given));
    m_transcoded.remove(0, given);
    return given;
}

// A UTF-8 byte order mark is dropped; UTF-16 input (its mark, or "<?" in
// two bytes) is turned into UTF-8 as it is read.
void XmlScanner::detectEncoding()
{
    // Set first, so the detection runs only once.
    m_encodingKnown = true;
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_buffer.data());
    const qsizetype size = m_end;
    // The mark is skipped by starting the first token past it; the rest is already UTF-8.
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        m_begin = 3;
        return;
    }
    QStringConverter::Encoding encoding;
    qsizetype mark = 0;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        encoding = QStringConverter::Utf16LE;
        mark = 2;
    } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        encoding = QStringConverter::Utf16BE;
        mark = 2;
    } else if (size >= 4 && bytes[0] == '<' && bytes[1] == 0 && bytes[2] == '?' && bytes[3] == 0) {
        encoding = QStringConverter::Utf16LE;
    } else if (size >= 4 && bytes[0] == 0 && bytes[1] == '<' && bytes[2] == 0 && bytes[3] == '?') {
        encoding = QStringConverter::Utf16BE;
    } else {
        // Anything else is taken as UTF-8.
        return;
    }
    m_utf16 = QStringDecoder(encoding);
    // The bytes already buffered are UTF-16. They move, without the mark, into m_transcoded as
    // UTF-8, and the buffer is emptied so that readDevice refills it with them.
    m_transcoded = QString(m_utf16.decode(QByteArrayView(m_buffer.data() + mark, size - mark))).toUtf8();
    m_end = 0;
}

namespace {

std::string_view numberPart(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // std::from_chars accepts no leading '+', so one is dropped. "+-5" keeps it and fails instead
    // of reading -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    return text;
}

template<typename Number> Number fromChars(std::string_view text, bool *ok)
{
    text = numberPart(text);
    Number number {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole trimmed text must be the number: " +42 " gives 42, while "12abc" and "" give 0
    // with *ok false.
    const bool read = !text.empty() && error == std::errc() && end == text.data() + text.size();
    if (ok)
        *ok = read;
    return read ? number : Number {};
}

} // namespace

QString utf8Text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

qint64 toInteger(std::string_view text, bool *ok)
{
    return fromChars<qint64>(text, ok);
}

// std::from_chars ignores the locale, so '.' is the decimal point whatever the system setting.
double toDouble(std::string_view text, bool *ok)
{
    return fromChars<double>(text, ok);
}
