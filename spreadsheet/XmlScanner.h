#pragma once

#include <QString>
#include <QStringDecoder>

#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// A pull reader for the plain XML of workbook parts, fast because it works on
// the UTF-8 bytes: names, attribute values and text are views into its
// buffer, valid until the next readNext(), and only the text a reader keeps
// becomes a QString. Elements, attributes, text, CDATA, comments, processing
// instructions, namespaces and the predefined entities and character
// references are understood. A document type is skipped, and one that
// declares entities is refused: workbook writers never declare any, so no
// expansion ("billion laughs") can happen at all.
class XmlScanner final
{
    Q_DISABLE_COPY_MOVE(XmlScanner)
public:
    enum class Token { None, StartElement, EndElement, Characters, EndDocument, Invalid };
    enum class Error { None, NotWellFormed, PrematureEnd, DeviceFailed };

    // UTF-8; UTF-16 is recognised by its byte order mark or declaration.
    explicit XmlScanner(QIODevice *device);

    Token readNext();
    Token token() const { return m_token; }
    bool isStartElement() const { return m_token == Token::StartElement; }
    bool isEndElement() const { return m_token == Token::EndElement; }
    bool isCharacters() const { return m_token == Token::Characters; }
    // At the end of the document, or stopped by an error.
    bool atEnd() const { return m_token == Token::EndDocument || m_token == Token::Invalid; }

    Error error() const { return m_error; }
    bool hasError() const { return m_error != Error::None; }
    QString errorString() const { return m_errorText; }
    qint64 lineNumber() const;

    // Of the start or end element: its name without prefix, and its namespace.
    std::string_view name() const;
    std::string_view namespaceUri() const;
    // Of characters: the text with references resolved and line ends as "\n".
    std::string_view text() const { return m_text; }

    // Of the start element: an attribute's value by its local name, whatever
    // its namespace (workbook writers differ in prefixes, never in local
    // names), or with its namespace; empty when absent.
    std::string_view attribute(std::string_view localName) const;
    std::string_view attribute(std::string_view namespaceUri, std::string_view localName) const;
    bool hasAttribute(std::string_view namespaceUri, std::string_view localName) const;
    // Whether any attribute of that local name, in any namespace, has that value.
    bool anyAttributeIs(std::string_view localName, std::string_view value) const;

    // From a start element to its end, which the reader then stands on.
    void skipCurrentElement();
    // The text of the current element up to its end, its children's included.
    QString elementText();
    void appendElementText(std::string &text);
    // The same, stopping with false as soon as the text would pass limit bytes.
    bool appendElementText(std::string &text, size_t limit);

private:
    struct Span
    {
        qsizetype begin = 0; // in the buffer, or in m_values when decoded
        qsizetype size = 0;
        bool decoded = false;
    };
    struct Attribute
    {
        Span qualifiedName;
        qsizetype colon; // in the qualified name; -1 without prefix
        Span value;
        bool declaration; // xmlns or xmlns:prefix
    };
    struct Binding
    {
        std::string prefix;
        std::string uri;
    };
    struct Frame
    {
        qsizetype nameOffset; // in m_openNames
        qsizetype nameSize;
        size_t bindingsBefore;
    };
    enum class Scan { Done, NeedMore, Failed };

    Scan scanToken();
    Scan scanText();
    Scan scanMarkup();
    Scan scanStartTag();
    Scan scanEndTag();
    Scan scanSkipped(std::string_view close);
    Scan scanCdata();
    Scan scanDocumentType();
    void closeElement();
    bool fill();
    qint64 readDevice(char *to, qint64 room);
    void detectEncoding();
    bool decode(std::string_view raw, bool attributeValue, std::string &out);
    std::string_view view(const Span &span) const;
    std::string_view uriOf(std::string_view prefix) const;
    void declareNamespaces();
    Scan fail(Error error, const QString &text);

    QIODevice *m_device;
    std::vector<char> m_buffer;
    qsizetype m_begin = 0; // the first byte not yet read as a token
    qsizetype m_end = 0; // the end of the bytes in the buffer
    bool m_deviceDone = false;
    bool m_deviceFailed = false;
    bool m_encodingKnown = false;
    QStringDecoder m_utf16;
    QByteArray m_transcoded; // UTF-16 input already turned into UTF-8
    qint64 m_linesBefore = 1; // lines of the bytes already dropped from the buffer

    Token m_token = Token::None;
    Error m_error = Error::None;
    QString m_errorText;
    qsizetype m_errorAt = 0;

    Span m_name; // qualified
    qsizetype m_nameColon = -1;
    std::vector<Attribute> m_attributes;
    std::string m_values; // attribute values with references resolved
    std::string_view m_text;
    std::string m_decodedText;
    bool m_emptyElement = false; // <a/>: its end comes next
    bool m_closePending = false;
    bool m_rootSeen = false;

    std::string m_openNames;
    std::vector<Frame> m_open;
    std::vector<Binding> m_bindings;
};

// Values as the scanner gives them, read the way QString's conversions read
// text: blanks around the number and a leading "+" allowed.
QString utf8Text(std::string_view bytes);
qint64 toInteger(std::string_view text, bool *ok = nullptr);
double toDouble(std::string_view text, bool *ok = nullptr);
