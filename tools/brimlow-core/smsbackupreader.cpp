#include "smsbackupreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "failure.h"
#include "htmlscanner.h"
#include "mediakind.h"

#include <QMap>
#include <map>
#include <phonenumbers/phonenumberutil.h>
#include <set>
#include <vector>

namespace Brimlow {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const QString Owner = QStringLiteral("Me");

// PDU address types of an MMS: who sent it.
constexpr int AddressFrom = 137;

struct Raw
{
    QString at;
    bool sent = false;
    QString from; // the sender's address, for received group messages
    QStringList addresses; // everyone else in the thread
    QStringList names; // contact names in the order of the addresses
    QString text;
    QList<Transcript::Attachment> attachments;
};

// One element of the backup's flat XML: its name and attributes, as views
// into the file. QXmlStreamReader takes seconds over a large backup; the
// backup apps write nothing but elements with attributes.
struct Tag
{
    QByteArrayView name;
    bool closing = false; // </mms>
    bool empty = false; // <sms … />
    QList<std::pair<QByteArrayView, QByteArrayView>> attributes;

    QByteArrayView raw(QByteArrayView key) const
    {
        for (const auto &[name, value] : attributes) {
            if (name == key)
                return value;
        }
        return {};
    }

    // A value with its references decoded; the apps write "null" for none.
    QString text(QByteArrayView key) const
    {
        const QByteArrayView value = raw(key);
        if (value == "null")
            return {};
        const QString decoded = QString::fromUtf8(value);
        return value.contains('&') ? HtmlScanner::decodeEntities(decoded) : decoded;
    }

    qint64 number(QByteArrayView key) const { return raw(key).toByteArray().toLongLong(); }
};

// Thrown where the backup ends inside an element: the file was cut short.
struct CutShort
{
};

class TagReader
{
public:
    explicit TagReader(QByteArrayView xml)
        : m_xml(xml)
    { }

    // The next element tag; nullopt at the end, and where the file ends
    // inside a tag (then cut() says so). Throws std::runtime_error on other
    // broken markup.
    std::optional<Tag> next()
    {
        try {
            return read();
        } catch (const CutShort &) {
            m_cut = true;
            return std::nullopt;
        }
    }

    // Whether the file ended inside a tag: it was cut short.
    bool cut() const { return m_cut; }

private:
    std::optional<Tag> read()
    {
        while (true) {
            const qsizetype open = m_xml.indexOf('<', m_at);
            if (open < 0)
                return std::nullopt;
            m_at = open + 1;
            const QByteArrayView rest = m_xml.sliced(qMin(m_at, m_xml.size()));
            if (rest.startsWith("!--")) {
                skipPast("-->");
                continue;
            }
            if (rest.startsWith("?") || rest.startsWith("!")) {
                skipPast(">");
                continue;
            }
            return tag();
        }
    }

    void skipPast(QByteArrayView end)
    {
        const qsizetype found = m_xml.indexOf(end, m_at);
        if (found < 0)
            throw CutShort();
        m_at = found + end.size();
    }

    Tag tag()
    {
        Tag tag;
        if (m_at < m_xml.size() && m_xml.at(m_at) == '/') {
            tag.closing = true;
            ++m_at;
        }
        tag.name = word();
        if (tag.name.isEmpty())
            broken("nameless");
        while (true) {
            skipSpace();
            if (m_at >= m_xml.size())
                throw CutShort();
            const char c = m_xml.at(m_at);
            if (c == '>') {
                ++m_at;
                return tag;
            }
            if (c == '/' && m_at + 1 < m_xml.size() && m_xml.at(m_at + 1) == '>') {
                m_at += 2;
                tag.empty = true;
                return tag;
            }
            const QByteArrayView key = word();
            skipSpace();
            if (key.isEmpty() || m_at >= m_xml.size() || m_xml.at(m_at) != '=')
                broken("attribute");
            ++m_at;
            skipSpace();
            if (m_at >= m_xml.size() || (m_xml.at(m_at) != '"' && m_xml.at(m_at) != '\''))
                broken("value");
            const char quote = m_xml.at(m_at++);
            const qsizetype end = m_xml.indexOf(quote, m_at);
            if (end < 0)
                throw CutShort();
            tag.attributes.append({ key, m_xml.sliced(m_at, end - m_at) });
            m_at = end + 1;
        }
    }

    QByteArrayView word()
    {
        const qsizetype start = m_at;
        while (m_at < m_xml.size()) {
            const char c = m_xml.at(m_at);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                    || c == '-' || c == ':'))
                break;
            ++m_at;
        }
        return m_xml.sliced(start, m_at - start);
    }

    // Markup that breaks off at the file's end was cut; elsewhere it is damaged.
    [[noreturn]] void broken(const char *what) const
    {
        if (m_at >= m_xml.size())
            throw CutShort();
        throw std::runtime_error(what);
    }

    void skipSpace()
    {
        while (m_at < m_xml.size()
            && (m_xml.at(m_at) == ' ' || m_xml.at(m_at) == '\n' || m_xml.at(m_at) == '\r'
                || m_xml.at(m_at) == '\t'))
            ++m_at;
    }

    QByteArrayView m_xml;
    qsizetype m_at = 0;
    bool m_cut = false;
};

// The people of a backup by their numbers. One person written differently
// ("+358 40 1234567", "0401234567", "040-123 4567") is one key: numbers
// are read in the phone's region, the one most of the numbers written
// with a country code are of. A number written without its country code
// that the region makes a number written nowhere else is a number of
// another country, written as its own country writes it
// ("5551230001" beside "+15551230001" on a British phone).
class Numbers
{
public:
    void count(const QString &address)
    {
        if (!address.trimmed().startsWith(QLatin1Char('+'))) {
            m_local.append(address);
            return;
        }
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        PhoneNumber number;
        std::string region;
        if (util.Parse(address.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
            return;
        util.GetRegionCodeForNumber(number, &region);
        std::string e164;
        util.Format(number, PhoneNumberUtil::E164, &e164);
        // Each person once, however many ways their number is written.
        if (!m_counted.insert(e164).second)
            return;
        std::string national;
        util.GetNationalSignificantNumber(number, &national);
        m_byNational[national].push_back(number);
        if (!region.empty() && region != "ZZ" && region != "001")
            ++m_regions[region];
    }

    // The region the counted numbers are most of; none before, and then
    // numbers are told apart by their last ten digits.
    void settle()
    {
        int most = 0;
        for (const auto &[region, times] : m_regions) {
            if (times > most) {
                most = times;
                m_region = region;
            }
        }
        // How many spellings the region reads as each number.
        for (const QString &address : std::as_const(m_local)) {
            const std::string read = inRegion(address);
            if (!read.empty())
                ++m_spellings[read];
        }
        m_local.clear();
    }

    QString key(const QString &address)
    {
        const auto known = m_keys.constFind(address);
        if (known != m_keys.constEnd())
            return *known;
        return *m_keys.insert(address, keyOf(address));
    }

private:
    QString keyOf(const QString &address) const
    {
        QString digits;
        for (const QChar c : address) {
            if (c.isDigit())
                digits.append(c);
        }
        if (digits.size() < 3 || digits.size() * 2 < address.trimmed().size())
            return address.trimmed().toLower();
        if (m_region.empty())
            return digits.right(10);
        const std::string e164 = inRegion(address);
        const auto spellings = m_spellings.find(e164);
        const bool seenElsewhere
            = m_counted.count(e164) || (spellings != m_spellings.end() && spellings->second > 1);
        if (!seenElsewhere && !address.trimmed().startsWith(QLatin1Char('+'))) {
            if (const std::string abroad = writtenNationally(digits.toStdString()); !abroad.empty())
                return QString::fromStdString(abroad);
        }
        return e164.empty() ? digits.right(10) : QString::fromStdString(e164);
    }

    // The number address is when read in the phone's region; empty when
    // it is none.
    std::string inRegion(const QString &address) const
    {
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        PhoneNumber number;
        std::string e164;
        if (util.Parse(address.toStdString(), m_region, &number) == PhoneNumberUtil::NO_PARSING_ERROR
            && util.IsPossibleNumber(number))
            util.Format(number, PhoneNumberUtil::E164, &e164);
        return e164;
    }

    // The number written with its country code that digits are, as that
    // country writes its numbers at home (with its trunk prefix or
    // without); empty when none or more than one is.
    std::string writtenNationally(const std::string &digits) const
    {
        const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
        std::string found;
        // The national number, after a trunk prefix of up to two digits.
        for (size_t prefix = 0; prefix <= 2 && prefix < digits.size(); ++prefix) {
            const auto numbers = m_byNational.find(digits.substr(prefix));
            if (numbers == m_byNational.end())
                continue;
            for (const PhoneNumber &candidate : numbers->second) {
                std::string region;
                util.GetRegionCodeForCountryCode(candidate.country_code(), &region);
                PhoneNumber read;
                if (util.Parse(digits, region, &read) != PhoneNumberUtil::NO_PARSING_ERROR
                    || util.IsNumberMatch(read, candidate) != PhoneNumberUtil::EXACT_MATCH)
                    continue;
                std::string e164;
                util.Format(candidate, PhoneNumberUtil::E164, &e164);
                if (!found.empty() && found != e164)
                    return {};
                found = e164;
            }
        }
        return found;
    }

    std::map<std::string, int> m_regions;
    std::set<std::string> m_counted; // every number written with its country code, E.164
    std::map<std::string, std::vector<PhoneNumber>> m_byNational; // the same, by national number
    QStringList m_local; // the numbers written without a country code
    std::map<std::string, int> m_spellings; // of each of those, by how the region reads it
    std::string m_region;
    QHash<QString, QString> m_keys;
};

bool isUnknownName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("(Unknown)");
}

// The parts and addresses of an MMS, up to its end tag; pictures' bytes
// only when messages are kept. False where the file ends first.
bool readMms(TagReader &tags, Raw &raw, ChatLogReader::Detail detail)
{
    QStringList texts;
    bool ended = false;
    while (auto tag = tags.next()) {
        if (tag->closing && tag->name == "mms") {
            ended = true;
            break;
        }
        if (tag->closing)
            continue;
        if (tag->name == "part") {
            const QString type = tag->text("ct").toLower();
            QString name = tag->text("cl");
            if (name.isEmpty())
                name = tag->text("name");
            if (type == QLatin1String("text/plain"))
                texts.append(tag->text("text"));
            else if (type.startsWith(QLatin1String("image/")))
                raw.attachments.append({ MediaKind::photo(), name,
                    detail == ChatLogReader::Detail::Messages
                        ? QByteArray::fromBase64(tag->raw("data").toByteArray())
                        : QByteArray() });
            else if (type != QLatin1String("application/smil"))
                raw.attachments.append(
                    { MediaKind::fromStore(type, {}, name, MediaKind::Flag::None), {}, {} });
        } else if (tag->name == "addr" && tag->number("type") == AddressFrom) {
            raw.from = tag->text("address");
        }
    }
    raw.text = texts.join(QLatin1Char('\n'));
    return ended;
}

// How much of a backup was there to read.
enum class Reach { Whole, CutShort };

// Walks the messages of a backup, each as it comes, up to where the file
// was cut, if it was: every whole message before a cut is the user's.
// Throws std::runtime_error when the markup is broken.
template<typename Take>
Reach forEachMessage(const QByteArray &bytes, ChatLogReader::Detail detail, Take &&take)
{
    TagReader tags(bytes);
    bool inside = false;
    bool closed = false;
    while (auto tag = tags.next()) {
        if (tag->name == "smses") {
            inside = !tag->closing;
            closed = closed || tag->closing;
            continue;
        }
        const bool sms = tag->name == "sms";
        if (!inside || tag->closing || (!sms && tag->name != "mms"))
            continue;
        Raw raw;
        raw.at = ChatTime::fromUnixMilliseconds(tag->number("date"));
        // Inbox 1 and sent 2; outbox and queued count as sent, drafts and
        // failures were never between two people.
        const qint64 box = tag->number(sms ? "type" : "msg_box");
        raw.sent = box == 2 || box == 4 || box == 6;
        const bool keep = box == 1 || raw.sent;
        raw.addresses = tag->text("address").split(QLatin1Char('~'), Qt::SkipEmptyParts);
        raw.names = tag->text("contact_name").split(QLatin1String(", "));
        if (sms) {
            raw.text = tag->text("body");
        } else if (!tag->empty && !readMms(tags, raw, detail)) {
            return Reach::CutShort;
        }
        take(raw, keep);
    }
    return closed && !tags.cut() ? Reach::Whole : Reach::CutShort;
}

// The contact names a backup gives, by address key.
QHash<QString, QString> namesIn(const QByteArray &bytes, Numbers &numbers)
{
    QHash<QString, QString> named;
    QStringList order; // the addresses as they come, so that the last name given wins
    TagReader tags(bytes);
    // Where the file was cut, the names of the messages before it are all
    // there is.
    while (auto tag = tags.next()) {
        if (tag->closing || (tag->name != "sms" && tag->name != "mms"))
            continue;
        const QStringList addresses = tag->text("address").split(QLatin1Char('~'), Qt::SkipEmptyParts);
        const QStringList contacts = tag->text("contact_name").split(QLatin1String(", "));
        for (const QString &address : addresses) {
            if (!named.contains(address)) {
                numbers.count(address);
                named.insert(address, QString());
                order.append(address);
            }
        }
        if (addresses.size() != contacts.size())
            continue;
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            if (!isUnknownName(contacts.at(i)))
                named.insert(addresses.at(i), contacts.at(i).trimmed());
        }
    }
    numbers.settle();
    QHash<QString, QString> names;
    for (const QString &address : std::as_const(order)) {
        if (const QString name = named.value(address); !name.isEmpty())
            names.insert(numbers.key(address), name);
    }
    return names;
}

// One chat per phone number or group of numbers, the people named by
// names: a first walk over the backup finds those, a second the messages.
QList<ChatLogReader::Chat> threadsIn(const QByteArray &bytes, const QHash<QString, QString> &names,
    Numbers &numbers, ChatLogReader::Detail detail)
{
    const auto nameOf
        = [&](const QString &address) { return names.value(numbers.key(address), address.trimmed()); };
    QMap<QString, ChatBuilder> threads;
    const Reach reach = forEachMessage(bytes, detail, [&](const Raw &raw, bool keep) {
        if (!keep || raw.addresses.isEmpty())
            return;
        QStringList keys;
        for (const QString &address : raw.addresses)
            keys.append(numbers.key(address));
        keys.sort();
        keys.removeDuplicates();
        ChatBuilder &thread = ChatBuilder::in(threads, keys.join(QLatin1Char('~')), detail);
        if (thread.chat().members.isEmpty()) {
            thread.chat().owner = Owner;
            for (const QString &address : raw.addresses)
                thread.chat().members.append(nameOf(address));
            thread.chat().members.append(Owner);
        }
        QString sender = Owner;
        if (!raw.sent)
            sender
                = nameOf(raw.from.isEmpty() || raw.addresses.size() == 1 ? raw.addresses.first() : raw.from);
        thread.add(raw.at, sender, raw.text, raw.attachments);
    });
    QList<ChatLogReader::Chat> chats;
    for (ChatBuilder &thread : threads)
        thread.takeInto(chats);
    for (ChatLogReader::Chat &chat : chats)
        chat.endsEarly = reach == Reach::CutShort;
    return chats;
}

} // namespace

QString SmsBackupReader::service() const
{
    return QStringLiteral("SMS");
}

bool SmsBackupReader::recognises(const QByteArray &head) const
{
    return head.contains("<smses");
}

QList<ChatLogReader::Chat> SmsBackupReader::read(const QString &path, Context &context) const
{
    const QByteArray bytes = ChatFile::bytes(path);
    // A backup cut short gives the messages before the cut, and says so
    // (ChatLogReader::Chat::endsEarly): a book that silently ends early
    // would look complete.
    try {
        Numbers numbers;
        const QHash<QString, QString> names = namesIn(bytes, numbers);
        QList<Chat> chats = threadsIn(bytes, names, numbers, context.detail);
        if (chats.isEmpty() && !QByteArrayView(bytes).trimmed().endsWith("</smses>"))
            throw Failure(ChatFile::damaged(path));
        return chats;
    } catch (const std::runtime_error &) {
        throw Failure(ChatFile::damaged(path));
    }
}

} // namespace Brimlow
