#include "ircreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "textlines.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <tuple>

namespace Brimlow {

namespace {

// More of a line than any day, time and nick before its text.
constexpr qsizetype StartOfALine = 1 << 20;

// Nick prefixes of channel modes: op, voice, half-op, owner, admin.
QStringView plainNick(QStringView nick)
{
    nick = nick.trimmed();
    while (!nick.isEmpty() && QStringView(u"@+%~&!").contains(nick.front()))
        nick = nick.mid(1);
    return nick.trimmed();
}

const QRegularExpression &irssiLine()
{
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d{2}):(\d{2})(?::(\d{2}))? (?:<([^>]+)> (.*)|\s?\* (\S+) (.*))$)"));
    return line;
}

const QRegularExpression &bracketLine()
{
    static const QRegularExpression line(QStringLiteral(
        R"(^\[(?:(\d{4})-(\d{2})-(\d{2})[ T])?(\d{1,2}):(\d{2})(?::(\d{2}))?\] (?:<([^>]+)> (.*)|\* (\S+) (.*))$)"));
    return line;
}

// dircproxy's "[24 Dec 09:05] <sam!~sam@example.com> hey": a day without
// its year, the sender with the user and host they wrote from.
const QRegularExpression &dircproxyLine()
{
    static const QRegularExpression line(QStringLiteral(
        R"(^\[(\d{1,2}) ([A-Za-z]{3}) (\d{2}):(\d{2})\] (?:<([^>!]+)(?:![^>]*)?> (.*)|\* (\S+) (.*))$)"));
    return line;
}

// "2005-01-08T23:33:54  <sam> hey", as some bouncers and bots log.
const QRegularExpression &isoLine()
{
    static const QRegularExpression line(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?(?:Z|[+-]\d{2}:?\d{2})?\s+(?:<([^>]+)>\s?(.*)|\*\s+(\S+)\s?(.*))$)"));
    return line;
}

// HexChat's and XChat's "Dec 24 23:58:00 <sam>\they": the day without
// its year, which the log's "**** BEGIN LOGGING AT" header gives, and a
// tab after the sender.
const QRegularExpression &hexChatLine()
{
    static const QRegularExpression line(
        QStringLiteral(R"(^([A-Z][a-z]{2}) +(\d{1,2}) (\d{2}):(\d{2}):(\d{2}) ([^\t]*)\t(.*)$)"));
    return line;
}

const QRegularExpression &weechatLine()
{
    static const QRegularExpression line(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\t([^\t]*)\t(.*)$)"));
    return line;
}

// A day a header line gives: "Sun Jan 31 21:40:00 2021" and "Mon Feb 01
// 2021", in irssi's, mIRC's and HexChat's headers. mIRC writes "Session
// Time:" at each midnight of a session: a day without talk is still a day.
struct HeaderDay
{
    QDate day;
    bool midnight = false; // the day began here: what came before is the day before's
};

HeaderDay dayInHeader(QStringView line)
{
    if (!line.startsWith(QLatin1String("---")) && !line.startsWith(QLatin1String("Session"))
        && !line.startsWith(QLatin1String("****")))
        return {};
    static const QRegularExpression header(QStringLiteral(
        R"((Log opened|Day changed|Session Start:|Session Time:|BEGIN LOGGING AT)\s+\w{3},?\s+(\w{3})\s+(\d{1,2})(?:\s+[\d:]+)?\s+(\d{4}))"));
    const auto found = header.match(line);
    if (!found.hasMatch())
        return {};
    return { QDate(found.captured(4).toInt(), ChatTime::monthNamed(found.captured(2)),
                 found.captured(3).toInt()),
        found.capturedView(1) == QLatin1String("Day changed")
            || found.capturedView(1) == QLatin1String("Session Time:") };
}

QDate dayInName(const QString &name)
{
    static const QRegularExpression date(QStringLiteral(R"((\d{4})-?(\d{2})-?(\d{2}))"));
    const auto found = date.match(name);
    return found.hasMatch()
        ? QDate(found.captured(1).toInt(), found.captured(2).toInt(), found.captured(3).toInt())
        : QDate();
}

// The year a file's name gives, as a whole date or alone ("#rust.2019.log"); 0 if none.
int yearInName(const QString &name)
{
    if (const QDate day = dayInName(name); day.isValid())
        return day.year();
    static const QRegularExpression year(QStringLiteral(R"((?:^|\D)((?:19|20)\d{2})(?:\D|$))"));
    const auto found = year.match(name);
    return found.hasMatch() ? found.captured(1).toInt() : 0;
}

QString channelIn(const QString &path)
{
    static const QRegularExpression channel(QStringLiteral(R"((#[^./\\\s]+))"));
    const auto found = channel.match(path);
    return found.hasMatch() ? found.captured(1) : QString();
}

// One line of talk; nick and text are views into the log's text.
struct Line
{
    QDate day; // valid when the line carries its own day
    int month = 0; // of a day written without its year, and its day of the month
    int monthDay = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    QStringView nick;
    QStringView text;
    bool action = false; // "* sam waves"
    // A line dircproxy wrote: freenode's identify-msg mark may begin its text.
    bool mayBeMarked = true;

    // Adds the line to builder, its text taken from lines: a long one takes
    // the line's own buffer rather than a copy of it.
    void addTo(ChatBuilder &builder, TextLines &lines) const
    {
        const QString sender = nick.toString();
        QString message = lines.take(text);
        if (action) {
            message.prepend(QLatin1Char('*'));
            message.append(QLatin1Char('*'));
        }
        builder.add(ChatTime::fromFields(day.year(), day.month(), day.day(), hour, minute, second), sender,
            std::move(message));
    }
};

// mIRC's own lines, written like a person's action: "* Now talking in
// #kavine", "* Topic is '…'", "* Set by rasa on …", "* Joins: jonas (…)",
// "* rasa is now known as rasa_away". No nick holds a colon.
bool isClientNotice(QStringView nick, QStringView text)
{
    static const QList<std::pair<QLatin1StringView, QLatin1StringView>> own = {
        { QLatin1StringView("Now"), QLatin1StringView("talking in ") },
        { QLatin1StringView("Now"), QLatin1StringView("talking on ") },
        { QLatin1StringView("Topic"), QLatin1StringView("is ") },
        { QLatin1StringView("Topic"), QLatin1StringView("for ") },
        { QLatin1StringView("Set"), QLatin1StringView("by ") },
        { QLatin1StringView("Attempting"), QLatin1StringView("to rejoin") },
        { QLatin1StringView("Rejoined"), QLatin1StringView("channel ") },
        { QLatin1StringView("Retrieving"), QLatin1StringView("") },
    };
    static const QList<QLatin1StringView> aboutSomeone
        = { QLatin1StringView("is now known as "), QLatin1StringView("sets mode: "),
              QLatin1StringView("was kicked by "), QLatin1StringView("changes topic to ") };
    if (nick.endsWith(QLatin1Char(':')))
        return true;
    for (const auto &[word, next] : own) {
        if (nick == word && text.startsWith(next))
            return true;
    }
    return std::any_of(aboutSomeone.cbegin(), aboutSomeone.cend(),
        [&](QLatin1StringView words) { return text.startsWith(words); });
}

// An action's nick and words from its text: "sam waves" of "* sam waves".
std::pair<QStringView, QStringView> actionIn(QStringView body)
{
    const qsizetype space = body.indexOf(QLatin1Char(' '));
    return space < 0 ? std::pair(body, QStringView()) : std::pair(body.left(space), body.mid(space + 1));
}

// "2005-01-08T23:33:54  <sam> hey". Joins, parts, quits and nick changes
// ("*** sam has joined") match no talk and are left out.
std::optional<Line> isoTalk(QStringView text)
{
    const auto iso = isoLine().match(text);
    if (!iso.hasMatch())
        return std::nullopt;
    const bool action = iso.capturedLength(7) == 0;
    return Line { QDate(
                      iso.capturedView(1).toInt(), iso.capturedView(2).toInt(), iso.capturedView(3).toInt()),
        0, 0, iso.capturedView(4).toInt(), iso.capturedView(5).toInt(), iso.capturedView(6).toInt(),
        plainNick(action ? iso.capturedView(9) : iso.capturedView(7)),
        action ? iso.capturedView(10) : iso.capturedView(8), action };
}

// weechat's "2021-01-31 21:41:02<TAB>sam<TAB>hey".
std::optional<Line> weechatTalk(QStringView text)
{
    const auto w = weechatLine().match(text);
    if (!w.hasMatch())
        return std::nullopt;
    const QStringView prefix = w.capturedView(7);
    QStringView nick = plainNick(prefix);
    QStringView body = w.capturedView(8);
    const bool action = prefix.trimmed() == QLatin1String("*");
    if (action)
        std::tie(nick, body) = actionIn(body);
    else if (nick.isEmpty() || prefix.contains(QLatin1String("--")) || prefix.contains(QLatin1String("=!=")))
        return std::nullopt; // joins, parts, network notices
    return Line { QDate(w.capturedView(1).toInt(), w.capturedView(2).toInt(), w.capturedView(3).toInt()), 0,
        0, w.capturedView(4).toInt(), w.capturedView(5).toInt(), w.capturedView(6).toInt(), nick, body,
        action };
}

// HexChat's "Dec 24 23:58:00 <sam><TAB>hey".
std::optional<Line> hexChatTalk(QStringView text)
{
    const auto h = hexChatLine().match(text);
    const int month = h.hasMatch() ? ChatTime::monthNamed(h.capturedView(1)) : 0;
    if (month == 0)
        return std::nullopt;
    const QStringView prefix = h.capturedView(6).trimmed();
    QStringView body = h.capturedView(7);
    QStringView nick;
    const bool action = prefix == QLatin1String("*");
    if (action) {
        std::tie(nick, body) = actionIn(body);
        // "* sam (~sam@example.com) has joined #kahvila", where HexChat
        // writes joins like actions.
        if (isClientNotice(nick, body)
            || (body.startsWith(QLatin1Char('(')) && body.contains(QLatin1String(") has "))))
            return std::nullopt;
    } else if (prefix.startsWith(QLatin1Char('<')) && prefix.endsWith(QLatin1Char('>'))) {
        nick = plainNick(prefix.sliced(1, prefix.size() - 2));
    } else {
        return std::nullopt; // joins, parts, quits and notices: "-->", "<--", "-*-"
    }
    if (nick.isEmpty())
        return std::nullopt;
    return Line { QDate(), month, h.capturedView(2).toInt(), h.capturedView(3).toInt(),
        h.capturedView(4).toInt(), h.capturedView(5).toInt(), nick, body, action, false };
}

// dircproxy's "[24 Dec 09:05] <sam!~sam@example.com> hey".
std::optional<Line> dircproxyTalk(QStringView text)
{
    const auto d = dircproxyLine().match(text);
    const int month = d.hasMatch() ? ChatTime::monthNamed(d.capturedView(2)) : 0;
    if (month == 0)
        return std::nullopt;
    const bool action = d.capturedLength(5) == 0;
    QStringView nick = plainNick(action ? d.capturedView(7) : d.capturedView(5));
    return Line { QDate(), month, d.capturedView(1).toInt(), d.capturedView(3).toInt(),
        d.capturedView(4).toInt(), 0, nick, action ? d.capturedView(8) : d.capturedView(6), action };
}

// "[21:41] <sam> hey" and "[2021-01-31 21:41:02] <sam> hey".
std::optional<Line> bracketTalk(QStringView text)
{
    const auto b = bracketLine().match(text);
    if (!b.hasMatch())
        return std::nullopt;
    const bool action = b.capturedLength(7) == 0;
    if (action && isClientNotice(b.capturedView(9), b.capturedView(10)))
        return std::nullopt;
    const QDate day = b.capturedLength(1) == 0
        ? QDate()
        : QDate(b.capturedView(1).toInt(), b.capturedView(2).toInt(), b.capturedView(3).toInt());
    return Line { day, 0, 0, b.capturedView(4).toInt(), b.capturedView(5).toInt(), b.capturedView(6).toInt(),
        plainNick(action ? b.capturedView(9) : b.capturedView(7)),
        action ? b.capturedView(10) : b.capturedView(8), action };
}

// irssi's "21:41 <sam> hey", the most common line, read without a pattern;
// its actions ("21:41  * sam waves") and the rest through one.
std::optional<Line> irssiTalk(QStringView text)
{
    const qsizetype timeEnd = text.at(5) == QLatin1Char(' ')
        ? 5
        : (text.at(5) == QLatin1Char(':') && text.size() > 9 && text.at(8) == QLatin1Char(' ') ? 8 : -1);
    const qsizetype close = timeEnd > 0 && text.at(timeEnd + 1) == QLatin1Char('<')
        ? text.indexOf(QLatin1String("> "), timeEnd + 3)
        : -1;
    if (close > 0) {
        bool ok[3] = { false, false, true };
        const int hour = text.left(2).toInt(&ok[0]);
        const int minute = text.mid(3, 2).toInt(&ok[1]);
        const int second = timeEnd == 8 ? text.mid(6, 2).toInt(&ok[2]) : 0;
        if (ok[0] && ok[1] && ok[2])
            return Line { QDate(), 0, 0, hour, minute, second,
                plainNick(text.mid(timeEnd + 2, close - timeEnd - 2)), text.mid(close + 2), false };
    }
    const auto i = irssiLine().match(text);
    if (!i.hasMatch())
        return std::nullopt;
    const bool action = i.capturedLength(4) == 0;
    return Line { QDate(), 0, 0, i.capturedView(1).toInt(), i.capturedView(2).toInt(),
        i.capturedView(3).toInt(), plainNick(action ? i.capturedView(6) : i.capturedView(4)),
        action ? i.capturedView(7) : i.capturedView(5), action };
}

// A line of talk in whichever style wrote it; nullopt for anything else.
std::optional<Line> lineIn(QStringView text)
{
    // Each style has its own first characters; only one pattern may match.
    if (text.size() < 8)
        return std::nullopt;
    const bool dated = text.at(0).isDigit() && text.at(4) == QLatin1Char('-');
    const bool bracket = text.at(0) == QLatin1Char('[');
    if (dated)
        return text.size() > 10 && text.at(10) == QLatin1Char('T') ? isoTalk(text) : weechatTalk(text);
    if (text.at(0).isUpper() && text.at(3) == QLatin1Char(' '))
        return hexChatTalk(text);
    // "[24 Dec": a day before the time.
    if (bracket && (text.at(2) == QLatin1Char(' ') || text.at(3) == QLatin1Char(' ')))
        return dircproxyTalk(text);
    if (bracket)
        return bracketTalk(text);
    if (text.at(0).isDigit() && text.at(2) == QLatin1Char(':'))
        return irssiTalk(text);
    return std::nullopt;
}

// freenode's identify-msg mark before a text: "+" for an identified nick,
// "-" for the others.
bool hasIdentifyMark(QStringView text)
{
    return text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
}

// Someone joining, leaving or changing nick, in the styles that log it, and
// dircproxy's notices, CTCPs and its own lines ("*** You connected").
bool isNotice(QStringView line)
{
    static const QRegularExpression notice(
        QStringLiteral(R"(^(?:\d{4}-\d{2}-\d{2}T[\d:.+\-Z]+\s+\*\*\* |\[?\d{2}:\d{2}(?::\d{2})?\]? -!- |)"
                       R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\t(?:-->|<--|--)\t|)"
                       R"(\[\d{1,2} [A-Za-z]{3} \d{2}:\d{2}\] (?:-->|<--|---|\*\*\*|-\S+-|\[\S+\]) |)"
                       R"(\[\d{2}:\d{2}(?::\d{2})?\] \* (?:\S+:|Now talking in|Topic is|Set by) |)"
                       R"(\[\d{2}:\d{2}(?::\d{2})?\] \*\*\* |)"
                       R"([A-Z][a-z]{2} +\d{1,2} \d{2}:\d{2}:\d{2} (?:-->|<--|-\*-|\*|---)\t|)"
                       R"(\*\*\*\* (?:BEGIN|ENDING) LOGGING AT |)"
                       R"(Session (?:Start|Close|Ident|Time): ))"));
    return notice.match(line).hasMatch();
}

// Walks the log's talk with the day each line falls on: from headers, from
// lines that carry their own day, from days without their year, counted
// from year on, and from times that go back past midnight, starting on day.
struct DayWalk
{
    QDate day;
    int year = 0; // of days written without one; 0 while it is not known
    bool headerSeen = false;
    int rollovers = 0;
    // Days without their year: how often they went on from December into
    // January, and the last of them.
    int newYears = 0;
    int lastMonth = 0;
    int lastMonthDay = 0;
    // Lines of times alone before the log first gives a day (its first
    // header unknown, or its start lost): how often their times went back
    // past midnight, and the day the first of them falls on, as what the
    // log says next makes it.
    int undated = 0;
    int undatedRollovers = 0;
    QDate beforeFirst;

    // The lines before were on lastDay: the first of them on that day less
    // the midnights between them.
    void placeTheUndated(const QDate &lastDay)
    {
        if (undated > 0 && !beforeFirst.isValid())
            beforeFirst = lastDay.addDays(-undatedRollovers);
    }

    template<typename Talk> void run(TextLines &lines, Talk &&talk)
    {
        int lastMinute = -1;
        lines.rewind();
        while (lines.next()) {
            const QStringView rawLine = lines.line();
            const HeaderDay headerDay = dayInHeader(rawLine);
            const QDate header = headerDay.day;
            if (header.isValid()) {
                placeTheUndated(headerDay.midnight ? header.addDays(-1) : header);
                day = header;
                year = header.year();
                lastMonth = header.month();
                headerSeen = true;
                lastMinute = -1;
                continue;
            }
            auto line = lineIn(rawLine);
            if (!line)
                continue;
            const int minute = line->hour * 60 + line->minute;
            if (line->day.isValid()) {
                placeTheUndated(lastMinute > minute ? line->day.addDays(-1) : line->day);
                day = line->day;
            } else if (line->month > 0) {
                if (line->month < lastMonth) {
                    ++newYears;
                    year += year > 0 ? 1 : 0;
                }
                lastMonth = line->month;
                lastMonthDay = line->monthDay;
                line->day = year > 0 ? QDate(year, line->month, line->monthDay) : QDate();
                day = line->day.isValid() ? line->day : day;
            } else {
                if (lastMinute >= 0 && minute < lastMinute) {
                    day = day.isValid() ? day.addDays(1) : day;
                    ++rollovers;
                    undatedRollovers += day.isValid() ? 0 : 1;
                }
                undated += day.isValid() ? 0 : 1;
                line->day = day;
            }
            lastMinute = minute;
            talk(*line);
        }
    }
};

} // namespace

QString IrcReader::service() const
{
    return QStringLiteral("IRC");
}

bool IrcReader::recognises(const QByteArray &head) const
{
    const QString text = ChatFile::decode(head);
    int lines = 0;
    int others = 0;
    int notices = 0;
    // The format shows in the lines that are talk: a channel's log often
    // begins with more joins and quits than the first lines hold.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView plain = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (plain.startsWith(QLatin1String("--- Log opened ")))
            return true;
        if (lineIn(plain))
            ++lines;
        else if (isNotice(plain))
            ++notices;
        else if (!plain.trimmed().isEmpty())
            ++others;
        if (lines + others >= 80)
            break;
    }
    // Logs rotated by day may hold a line or two, and nothing else.
    return lines >= 3 || (lines > 0 && others == 0) || (notices >= 3 && others == 0);
}

QList<ChatLogReader::Chat> IrcReader::read(const QString &path, Context &context) const
{
    const QFileInfo info(path);
    const QDate modified = info.lastModified().date();
    // Old logs hold what each client sent: UTF-8 from some, Windows-1252 from others.
    TextLines lines(ChatFile::bytes(path), TextLines::Fallback::Windows1252);
    lines.setLongestLine(context.longestText());
    QList<Chat> chats = parse(lines, info.absoluteFilePath(), modified, context.detail);
    // Logs rotated by day continue one channel in one folder.
    const QString channel
        = channelIn(info.fileName()).isEmpty() ? channelIn(info.absolutePath()) : channelIn(info.fileName());
    if (!channel.isEmpty() || dayInName(info.fileName()).isValid()) {
        for (Chat &chat : chats)
            chat.joinKey = QStringLiteral("irc:") + info.absolutePath() + QLatin1Char('/') + channel;
    }
    return chats;
}

QList<ChatLogReader::Chat> IrcReader::parse(
    TextLines &lines, const QString &fileName, const QDate &lastDay, Detail detail)
{
    const QDate named = dayInName(QFileInfo(fileName).fileName());
    const int namedYear = yearInName(QFileInfo(fileName).fileName());
    // A first pass counts the days the log spans; a log of times alone, or
    // of days without their year, then ends on the day its file was last
    // written. Where most texts of dircproxy's lines begin with an
    // identify-msg mark, the mark is no part of any.
    DayWalk count { named, namedYear };
    int talk = 0;
    int marked = 0;
    // It looks at the starts of lines alone: a message of one long line
    // isn't decoded whole until it is read.
    const qsizetype longestLine = lines.longestLine();
    lines.setLongestLine(StartOfALine);
    count.run(lines, [&](const Line &line) {
        if (line.month > 0 && !line.action && line.mayBeMarked) {
            ++talk;
            marked += hasIdentifyMark(line.text) ? 1 : 0;
        }
    });
    lines.setLongestLine(longestLine);
    const bool identifyMarks = marked * 2 > talk;
    QDate start = named.isValid() ? named : count.beforeFirst;
    if (!start.isValid() && !count.headerSeen && lastDay.isValid())
        start = lastDay.addDays(-count.rollovers);
    int startYear = namedYear;
    if (startYear == 0 && !count.headerSeen && count.lastMonth > 0 && lastDay.isValid()) {
        const bool endsTheYearBefore
            = std::pair(count.lastMonth, count.lastMonthDay) > std::pair(lastDay.month(), lastDay.day());
        startYear = lastDay.year() - (endsTheYearBefore ? 1 : 0) - count.newYears;
    }

    ChatBuilder builder(detail);
    DayWalk walk { start, startYear };
    lines.lastPass();
    // Talk that no day can be found for is left out, and the chat says so.
    qint64 talked = 0;
    qint64 undated = 0;
    walk.run(lines, [&](Line line) {
        ++talked;
        if (!line.day.isValid()) {
            ++undated;
            return;
        }
        if (identifyMarks && line.month > 0 && !line.action && line.mayBeMarked && hasIdentifyMark(line.text))
            line.text = line.text.mid(1);
        line.addTo(builder, lines);
    });
    builder.chat().transcript.name = channelIn(QFileInfo(fileName).fileName());
    if (builder.chat().transcript.name.isEmpty())
        builder.chat().transcript.name = channelIn(QFileInfo(fileName).absolutePath());
    if (undated > 0)
        builder.chat().notice
            = QStringLiteral("Not all of this log could be read: %1 of its %2 messages were read.")
                  .arg(talked - undated)
                  .arg(talked);
    QList<Chat> chats;
    builder.takeInto(chats);
    return chats;
}

} // namespace Brimlow
