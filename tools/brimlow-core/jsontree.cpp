/*
 * Builds a flat index over a JSON document's bytes, without copying its text: each node holds its
 * byte span, a child count, its kind and the index of the node just past it, so a container can be
 * skipped in one step. Parser fills the tree once, in document order, with each container's node
 * before its children, and an object's children alternating key and value. Nodes reads then walk
 * these links, and strings are decoded only when asked for, cut to the tree's longest string if
 * one is set.
 */
#include "jsontree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace Brimlow {

namespace {

// Open containers allowed at once; open() refuses one more, so a deeper document fails to parse
// instead of growing the stacks.
constexpr int MaxDepth = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A loose set: number() takes any run of these bytes, and its form is only checked when number()
// or integer() reads it.
bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Reads a document into a tree's nodes, one token at a time, with an
// explicit stack: nothing in a garbled file can make it recurse or read
// past the end. Every token is checked against what may come next, so an
// object's children are always a string key and its value, in turn: the
// nodes' own links are what readers walk, and a key that is no string (or
// a value without a key) would send them past the end of the list.
class JsonTree::Parser
{
public:
    // m_size fits in 32 bits because parse() refuses larger input; a UTF-8 byte order mark is
    // skipped.
    Parser(JsonTree &tree, const QByteArray &bytes)
        : m_tree(tree)
        , m_data(bytes.constData())
        , m_size(quint32(bytes.size()))
    {
        if (m_size >= 3 && std::memcmp(m_data, "\xEF\xBB\xBF", 3) == 0)
            m_at = 3;
    }

    // Once the outermost value is complete (a closed container, or a lone string, number or
    // literal), any further non-space byte fails; empty or all-space input fails because no node
    // was added, and input that ends inside a container fails because one is still open.
    bool run()
    {
        bool done = false;
        while (true) {
            while (m_at < m_size && isSpace(m_data[m_at]))
                ++m_at;
            if (m_at >= m_size)
                break;
            if (done)
                return false; // something after the document
            if (!step())
                return false;
            done = m_open.empty();
        }
        return m_open.empty() && !m_tree.m_nodes.empty();
    }

private:
    // What may come next inside the innermost open container. A trailing
    // comma before the close is let through, as lenient writers leave one.
    enum class Expect : quint8 { Key, Colon, Value, Next };

    bool inObject() const
    {
        return !m_open.empty() && Kind(m_tree.m_nodes[m_open.back()].kind) == Kind::Object;
    }

    // Checks each token against what the innermost container expects; "[,1]" fails because Value,
    // not Next, is expected. A close is taken when a key (object) or value (array) is expected,
    // which lets both "{}" and a trailing comma as in "[1,]" through.
    bool step()
    {
        const char c = m_data[m_at];
        if (m_open.empty())
            return c == '{' || c == '[' ? open(c == '{') : value(c);
        Expect &expect = m_expect.back();
        switch (c) {
        case ',':
            if (expect != Expect::Next)
                return false;
            expect = inObject() ? Expect::Key : Expect::Value;
            ++m_at;
            return true;
        case ':':
            if (expect != Expect::Colon)
                return false;
            expect = Expect::Value;
            ++m_at;
            return true;
        case '}':
        case ']':
            if (expect != (inObject() ? Expect::Key : Expect::Value) && expect != Expect::Next)
                return false;
            return close(c == '}');
        case '"':
            // A string where a key is expected becomes the key; the value it needs then comes
            // after the colon.
            if (expect == Expect::Key) {
                expect = Expect::Colon;
                return value(c);
            }
            [[fallthrough]];
        default:
            if (expect != Expect::Value)
                return false;
            // Set before a container opens: it is what follows its close.
            expect = Expect::Next;
            return c == '{' || c == '[' ? open(c == '{') : value(c);
        }
    }

    // Each new node counts toward the innermost open container, so an object's count holds its
    // keys and its values.
    quint32 add(Kind kind, quint32 start, quint32 end, bool escaped)
    {
        if (!m_open.empty())
            ++m_tree.m_nodes[m_open.back()].count;
        m_tree.m_nodes.push_back(Entry { start, end, 0, 0, quint32(kind), escaped ? 1u : 0u });
        return quint32(m_tree.m_nodes.size() - 1);
    }

    bool open(bool object)
    {
        if (m_open.size() >= MaxDepth)
            return false;
        // The container's node goes in before its children, so its first child is always at its
        // index plus one.
        m_open.push_back(add(object ? Kind::Object : Kind::Array, m_at, m_at, false));
        m_expect.push_back(object ? Expect::Key : Expect::Value);
        ++m_at;
        return true;
    }

    // object must match the innermost container's kind, so "[}" fails. next becomes the index the
    // following node will take, one past the container's last descendant.
    bool close(bool object)
    {
        if (object != inObject())
            return false;
        Entry &container = m_tree.m_nodes[m_open.back()];
        container.end = m_at + 1;
        container.next = quint32(m_tree.m_nodes.size());
        m_open.pop_back();
        m_expect.pop_back();
        ++m_at;
        return true;
    }

    // A string, number or literal, and the node after it.
    bool value(char c)
    {
        const std::optional<quint32> index = c == '"' ? string() : isNumberChar(c) ? number() : literal(c);
        if (!index)
            return false;
        // A scalar has no children, so the node after it is simply the next index.
        m_tree.m_nodes[*index].next = *index + 1;
        return true;
    }

    // The span excludes both quotes. A backslash skips the byte after it, so \" never ends the
    // string; with no closing quote it fails. escaped tells decode() whether escapes must be
    // rewritten.
    std::optional<quint32> string()
    {
        const quint32 start = ++m_at;
        bool escaped = false;
        while (m_at < m_size && m_data[m_at] != '"') {
            if (m_data[m_at] == '\\') {
                escaped = true;
                ++m_at;
            }
            ++m_at;
        }
        if (m_at >= m_size)
            return std::nullopt;
        return add(Kind::String, start, m_at++, escaped);
    }

    // Cannot fail: it is called only on a number character, so the run holds at least one byte.
    std::optional<quint32> number()
    {
        const quint32 start = m_at;
        while (m_at < m_size && isNumberChar(m_data[m_at]))
            ++m_at;
        return add(Kind::Number, start, m_at, false);
    }

    std::optional<quint32> literal(char c)
    {
        const char *word = c == 't' ? "true" : c == 'f' ? "false" : c == 'n' ? "null" : nullptr;
        if (!word)
            return std::nullopt;
        const quint32 length = quint32(std::strlen(word));
        // m_at is below m_size here, so the subtraction cannot wrap; "tru" at the end of the input
        // fails on length.
        if (m_size - m_at < length || std::memcmp(m_data + m_at, word, length) != 0)
            return std::nullopt;
        const Kind kind = c == 't' ? Kind::True : c == 'f' ? Kind::False : Kind::Null;
        m_at += length;
        return add(kind, m_at - length, m_at, false);
    }

    JsonTree &m_tree;
    const char *m_data;
    quint32 m_size;
    quint32 m_at = 0;
    std::vector<quint32> m_open; // containers not yet closed
    std::vector<Expect> m_expect; // per open container
};

// Until the first block reaches BlockMask + 1 entries it is one array, reallocated at double its
// capacity (from FirstBlockSize) and copied over. After that each entry goes into a fixed block,
// added as m_size crosses a block boundary, so existing entries stay where they are.
void JsonTree::Nodes::push_back(const Entry &entry)
{
    if (m_size <= BlockMask) {
        if (m_size == m_firstCapacity) {
            const quint32 capacity = std::min(BlockMask + 1, std::max(FirstBlockSize, 2 * m_firstCapacity));
            auto first = std::make_unique_for_overwrite<Entry[]>(capacity);
            if (m_size > 0)
                std::copy_n(m_blocks.front().get(), m_size, first.get());
            if (m_blocks.empty())
                m_blocks.push_back(std::move(first));
            else
                m_blocks.front() = std::move(first);
            m_firstCapacity = capacity;
        }
    } else if ((m_size & BlockMask) == 0) {
        m_blocks.push_back(std::make_unique_for_overwrite<Entry[]>(BlockMask + 1));
    }
    (*this)[m_size++] = entry;
}

std::optional<JsonTree> JsonTree::parse(const QByteArray &bytes, qsizetype longestString)
{
    // Keeps every offset, and an end one past the last byte, within quint32.
    if (bytes.size() >= qsizetype(0xFFFFFFF0))
        return std::nullopt;
    JsonTree tree;
    tree.m_bytes = bytes;
    tree.m_longestString = longestString;
    if (!Parser(tree, bytes).run())
        return std::nullopt;
    return std::optional<JsonTree>(std::move(tree));
}

QString JsonTree::decode(const Entry &original) const
{
    const char *data = m_bytes.constData();
    Entry entry = original;
    // A string longer than m_longestString bytes is cut to that many. The cut moves back off UTF-8
    // continuation bytes (10xxxxxx) onto the lead byte, which the exclusive end leaves out, and
    // back before any backslash in the last six bytes, so no character or escape is split.
    if (m_longestString >= 0 && entry.end - entry.start > m_longestString) {
        quint32 end = entry.start + quint32(m_longestString);
        // Not inside a character, nor inside an escape ("\u00e9" is six bytes).
        while (end > entry.start && (uchar(data[end]) & 0xC0) == 0x80)
            --end;
        for (quint32 back = end; back > entry.start && back + 6 > end; --back) {
            if (data[back - 1] == '\\') {
                end = back - 1;
                break;
            }
        }
        entry.end = end;
    }
    // With no backslash in the span, the bytes are already the text.
    if (!entry.escaped)
        return QString::fromUtf8(data + entry.start, entry.end - entry.start);
    QString text;
    text.reserve(entry.end - entry.start);
    quint32 run = entry.start;
    quint32 at = entry.start;
    // Copies each run between backslashes as it stands, then appends what the escape stands for.
    while (at < entry.end) {
        if (data[at] != '\\') {
            ++at;
            continue;
        }
        text.append(QString::fromUtf8(data + run, at - run));
        // A backslash left as the last byte by a cut is dropped.
        if (at + 1 >= entry.end)
            break;
        const char e = data[at + 1];
        at += 2;
        switch (e) {
        case 'n':
            text.append(QLatin1Char('\n'));
            break;
        case 't':
            text.append(QLatin1Char('\t'));
            break;
        case 'r':
            text.append(QLatin1Char('\r'));
            break;
        case 'b':
            text.append(QLatin1Char('\b'));
            break;
        case 'f':
            text.append(QLatin1Char('\f'));
            break;
        case 'u': {
            int value = 0;
            bool ok = at + 4 <= entry.end;
            for (int i = 0; ok && i < 4; ++i) {
                const int digit = hexValue(data[at + i]);
                ok = digit >= 0;
                value = value * 16 + digit;
            }
            if (ok) {
                text.append(QChar(char16_t(value)));
                at += 4;
            }
            break;
        }
        default:
            text.append(QLatin1Char(e));
            break;
        }
        run = at;
    }
    if (run < entry.end)
        text.append(QString::fromUtf8(data + run, entry.end - run));
    return text;
}

JsonTree::Kind JsonTree::Node::kind() const
{
    return Kind(m_tree->m_nodes[m_index].kind);
}

// Walks key and value pairs up to the object's next index, jumping from each value by its own next
// link so nested containers are skipped whole. Keys with escapes are decoded before comparing;
// others are compared byte for byte. With duplicate keys the first wins; a missing key gives a
// default Node.
JsonTree::Node JsonTree::Node::operator[](QLatin1StringView key) const
{
    if (!isObject())
        return {};
    const auto &nodes = m_tree->m_nodes;
    const char *data = m_tree->m_bytes.constData();
    const quint32 end = nodes[m_index].next;
    quint32 at = m_index + 1;
    while (at + 1 < end) {
        const Entry &k = nodes[at];
        const quint32 length = k.end - k.start;
        const bool same = k.escaped
            ? m_tree->decode(k) == key
            : (length == quint32(key.size()) && std::memcmp(data + k.start, key.data(), length) == 0);
        if (same)
            return Node(m_tree, at + 1);
        at = nodes[at + 1].next;
    }
    return {};
}

QString JsonTree::Node::string() const
{
    if (!isString())
        return {};
    return m_tree->decode(m_tree->m_nodes[m_index]);
}

// Also reads a string node, but only as an exact integer: "42" gives 42, while " 42" and "4.2"
// give nullopt. A number that is not a plain integer is read as a double and rounded half away
// from zero, so 1.5e3 gives 1500 and 2.5 gives 3; the 9e18 bound keeps it inside qint64.
std::optional<qint64> JsonTree::Node::integer() const
{
    if (!isValid() || (kind() != Kind::Number && kind() != Kind::String))
        return std::nullopt;
    const Entry &entry = m_tree->m_nodes[m_index];
    const char *first = m_tree->m_bytes.constData() + entry.start;
    const char *last = m_tree->m_bytes.constData() + entry.end;
    qint64 value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last)
        return value;
    if (kind() == Kind::Number) {
        const auto real = number();
        if (real && std::isfinite(*real) && std::abs(*real) < 9e18)
            return qint64(std::llround(*real));
    }
    return std::nullopt;
}

std::optional<double> JsonTree::Node::number() const
{
    if (!isValid() || kind() != Kind::Number)
        return std::nullopt;
    const Entry &entry = m_tree->m_nodes[m_index];
    bool ok = false;
    const double value
        = QByteArray(m_tree->m_bytes.constData() + entry.start, entry.end - entry.start).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Keys count as children, so an object's count is halved: {"a":1,"b":2} has a count of 4 and a
// size of 2.
qsizetype JsonTree::Node::size() const
{
    if (!isArray() && !isObject())
        return 0;
    const quint32 count = m_tree->m_nodes[m_index].count;
    return isObject() ? count / 2 : count;
}

JsonTree::Node::Iterator JsonTree::Node::begin() const
{
    if (!isArray() && !isObject())
        return end();
    // For an object the iterator stands on values: skip moves from the first key onto its value,
    // and operator++ adds it to the value's next, which is the next key.
    const quint32 skip = isObject() ? 1 : 0;
    return Iterator(m_tree, m_index + 1 + skip, skip);
}

JsonTree::Node::Iterator JsonTree::Node::end() const
{
    if (!isArray() && !isObject())
        return Iterator(m_tree, 0, 0);
    const quint32 skip = isObject() ? 1 : 0;
    // The position operator++ reaches after the last child; a non-container gives the same
    // iterator from begin() and end().
    return Iterator(m_tree, m_tree->m_nodes[m_index].next + skip, skip);
}

JsonTree::Node::Iterator &JsonTree::Node::Iterator::operator++()
{
    m_index = m_tree->m_nodes[m_index].next + m_skip;
    return *this;
}

// Reads whichever node comes just before this one, so the result is a key only for a value inside
// an object; index 0 is the document's root, which has none.
QString JsonTree::Node::keyText() const
{
    if (!isValid() || m_index == 0)
        return {};
    return m_tree->decode(m_tree->m_nodes[m_index - 1]);
}

} // namespace Brimlow
