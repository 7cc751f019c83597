/*
 * Reads a chat export's messages JSON into one chat. The group's name comes from a group_info.json
 * beside the messages, and the owner from a user_info.json in a Users folder up to three levels
 * above. Times go through timeOf, which first tries an English pattern with a regular expression
 * and only on a miss falls back to LocalisedDates, a set of ICU full-date and medium-time formats
 * for many languages. LocalisedDates is built once, on the first fallback, and remembers which
 * language matched last. ownerFor caches what it finds for each Users folder in context.lookups,
 * so each folder is scanned once across the chats.
 */
#include "googlechatreader.h"

#include "chatbuilder.h"
#include "chatfile.h"
#include "chattime.h"
#include "failure.h"
#include "jsontree.h"
#include "mediakind.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <vector>

namespace Brimlow {

namespace {

using Node = JsonTree::Node;

std::optional<JsonTree> jsonBeside(
    const QString &root, const QString &folder, const QString &name, const ChatLogReader::Context &context)
{
    // An empty path from ChatFile::inside means there is no file to read.
    const QString path = ChatFile::inside(root, folder, name);
    if (path.isEmpty())
        return std::nullopt;
    // A Failure while reading or parsing becomes nullopt, so an unreadable side file only leaves
    // the name or the owner unset.
    try {
        return JsonTree::parse(ChatFile::bytes(path), context.longestText());
    } catch (const Failure &) {
        return std::nullopt;
    }
}

// The Takeout's own user, from "Users/User …/user_info.json" beside
// "Groups", read once per Takeout.
QString ownerFor(const QString &messagesFile, ChatLogReader::Context &context)
{
    const QString top = QFileInfo(context.root).absoluteFilePath();
    QDir dir = QFileInfo(messagesFile).absoluteDir();
    // Climbs at most three levels from the messages file's folder, stopping at the root or where
    // cdUp fails, and at each level looks for a Users folder there.
    for (int level = 0; level < 3; ++level) {
        if (dir.absolutePath() == top || !dir.cdUp())
            break;
        const QString users = dir.filePath(QStringLiteral("Users"));
        auto cached = context.lookups.constFind(users);
        // Each Users path is looked up in context.lookups first. On a miss, its user folders are
        // scanned in name order, and the first non-empty user name, or an empty one, is stored
        // under the empty key.
        if (cached == context.lookups.constEnd()) {
            QString owner;
            const QStringList folders = QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &folder : folders) {
                const auto info = jsonBeside(
                    top, QDir(users).filePath(folder), QStringLiteral("user_info.json"), context);
                if (info)
                    owner = info->root()["user"]["name"].string();
                if (!owner.isEmpty())
                    break;
            }
            // An empty result is cached too, so a level without an owner is not scanned again for
            // the next chat.
            cached = context.lookups.insert(users, { { QString(), owner } });
        }
        // Only a non-empty cached name ends the climb; an empty one moves on to the next level up.
        if (!cached->value(QString()).isEmpty())
            return cached->value(QString());
    }
    return {};
}

// A Takeout date in the account's language, through ICU's patterns for
// it: "Sonntag, 15. Februar 2015 um 21:54:36 UTC", "2015. február 15.,
// vasárnap 21:54:36 UTC". The day and the time are read apart: the words
// between them ("um", "à", "a las") vary with ICU's version of a language.
class LocalisedDates
{
public:
    LocalisedDates()
    {
        // The languages Takeout is written in.
        static const char *const languages[] = { "de", "fr", "es", "it", "pt", "pt_PT", "nl", "sv", "da",
            "nb", "fi", "is", "pl", "cs", "sk", "hu", "ro", "hr", "sr", "sr_Latn", "sl", "bg", "ru", "uk",
            "be", "el", "tr", "lt", "lv", "et", "ca", "eu", "gl", "ja", "ko", "zh_CN", "zh_TW", "zh_HK", "vi",
            "th", "id", "ms", "fil", "he", "ar", "fa", "ur", "hi", "bn", "ta", "te", "mr", "gu", "kn", "ml",
            "sw", "af", "zu", "am", "ka", "hy", "az", "kk", "uz", "mn", "en_GB", "en_IN", "es_419", "fr_CA" };
        for (const char *language : languages) {
            const icu::Locale locale(language);
            std::unique_ptr<icu::DateFormat> day(
                icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
            std::unique_ptr<icu::DateFormat> time(
                icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
            // A language for which ICU cannot create either format is left out.
            if (!day || !time)
                continue;
            // Both formats read in GMT, so the day's midnight and the time of day add up to UTC
            // milliseconds.
            day->setTimeZone(*icu::TimeZone::getGMT());
            time->setTimeZone(*icu::TimeZone::getGMT());
            m_formats.push_back({ std::move(day), std::move(time) });
        }
    }

    // Milliseconds since 1970 in UTC; nullopt when no language reads it.
    std::optional<qint64> read(const QString &raw)
    {
        QString text = raw.trimmed();
        // A trailing UTC or GMT is cut off before parsing; both are checked in turn.
        for (const QLatin1String zone : { QLatin1String("UTC"), QLatin1String("GMT") }) {
            if (text.endsWith(zone))
                text = text.chopped(zone.size()).trimmed();
        }
        const icu::UnicodeString value(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
        for (size_t i = 0; i < m_formats.size(); ++i) {
            // The language that read the last one most likely reads this.
            const size_t at = (m_last + i) % m_formats.size();
            if (const auto read = readWith(m_formats.at(at), value)) {
                m_last = at;
                return read;
            }
        }
        return std::nullopt;
    }

private:
    struct Formats
    {
        std::unique_ptr<icu::DateFormat> day;
        std::unique_ptr<icu::DateFormat> time;
    };

    static std::optional<qint64> readWith(const Formats &formats, const icu::UnicodeString &value)
    {
        icu::ParsePosition dayEnd(0);
        const UDate day = formats.day->parse(value, dayEnd);
        // The day is parsed from the start of the text; a parse that reports an error or reads
        // nothing rules out the language.
        if (dayEnd.getErrorIndex() >= 0 || dayEnd.getIndex() == 0)
            return std::nullopt;
        // The time is tried from each position up to 12 characters past the day's end, skipping
        // whatever words join the two parts, and it must run to the very end of the text.
        for (int32_t start = dayEnd.getIndex(); start < value.length() && start <= dayEnd.getIndex() + 12;
             ++start) {
            icu::ParsePosition timeEnd(start);
            const UDate time = formats.time->parse(value, timeEnd);
            // The time of day parses relative to the epoch's day, so adding it to the day's
            // midnight gives the moment.
            if (timeEnd.getErrorIndex() < 0 && timeEnd.getIndex() == value.length())
                return qint64(day) + qint64(time);
        }
        return std::nullopt;
    }

    std::vector<Formats> m_formats;
    // Index of the format that read the last date; it stays 0 until a read succeeds.
    size_t m_last = 0;
};

} // namespace

QString GoogleChatReader::service() const
{
    return QStringLiteral("Google Chat");
}

bool GoogleChatReader::recognises(const QByteArray &head) const
{
    // Requires created_date or updated_date along with creator and messages for a JSON head to be
    // taken as this export.
    return ChatFile::firstChar(head) == '{' && head.contains("\"messages\"") && head.contains("\"creator\"")
        && (head.contains("\"created_date\"") || head.contains("\"updated_date\""));
}

QString GoogleChatReader::timeOf(const QString &raw)
{
    // Captures 1 and 2 hold "Month day" and 3 and 4 hold "day Month"; 5 is the year, 6 to 8 the
    // time, 9 an optional AM/PM, 10 UTC or GMT, and 11 an offset. A leading weekday with its comma
    // is skipped.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:\w+,\s)?(?:(\w+)\s(\d{1,2})|(\d{1,2})\s(\w+)),?\s(\d{4})(?:,|\sat)\s(\d{1,2}):(\d{2}):(\d{2})\s?([AP]M)?)"
        R"(\s*(UTC|GMT)?([+-]\d{1,2}(?::?\d{2})?)?$)"));
    QString text = raw;
    // Narrow and ordinary no-break spaces are made plain spaces first, and the fallback below is
    // also given this cleaned text.
    text.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    const auto found = pattern.match(text.trimmed());
    if (!found.hasMatch()) {
        // Built only when first needed, because it creates ICU formats for every listed language.
        static LocalisedDates localised;
        const auto read = localised.read(text);
        return read ? ChatTime::fromUnixMilliseconds(*read) : QString();
    }
    const bool monthFirst = !found.captured(1).isEmpty();
    const int month = ChatTime::monthNamed(found.captured(monthFirst ? 1 : 4));
    const int day = found.captured(monthFirst ? 2 : 3).toInt();
    int hour = found.captured(6).toInt();
    // Example: "February 15, 2015 at 9:54:36 PM UTC" gives month 2 and day 15, hour 9 with PM
    // passed to hour24, minute 54 and second 36.
    if (!found.captured(9).isEmpty())
        hour = ChatTime::hour24(hour, found.captured(9) == QLatin1String("PM"));
    const QString local = ChatTime::fromFields(
        found.captured(5).toInt(), month, day, hour, found.captured(7).toInt(), found.captured(8).toInt());
    if (local.isEmpty())
        return {};
    // Takeouts write "UTC", sometimes with an offset after it; a time
    // without either is taken as written.
    QString offset = found.captured(11);
    // A bare hour offset is widened: "+2" gives "+02:00" and "-10" gives "-10:00", while "+0530"
    // and "+05:30" keep their form.
    if (!offset.isEmpty() && !offset.contains(QLatin1Char(':')) && offset.size() <= 3)
        offset
            = QStringLiteral("%1%2:00").arg(offset.at(0)).arg(offset.mid(1).toInt(), 2, 10, QLatin1Char('0'));
    // With neither UTC or GMT nor an offset, the local time is returned as it is.
    if (offset.isEmpty() && found.captured(10).isEmpty())
        return local;
    // UTC alone appends Z, and an offset is appended in place of Z; the combined text is read back
    // through ChatTime::fromIso.
    return ChatTime::fromIso(local + (offset.isEmpty() ? QStringLiteral("Z") : offset));
}

QList<ChatLogReader::Chat> GoogleChatReader::read(const QString &path, Context &context) const
{
    const auto tree = JsonTree::parse(ChatFile::bytes(path), context.longestText());
    if (!tree || !tree->root().isObject())
        throw Failure(ChatFile::damaged(path));
    const QString folder = QFileInfo(path).absolutePath();
    ChatBuilder builder(context.detail);
    for (const Node message : tree->root()["messages"]) {
        QList<Transcript::Attachment> attachments;
        for (const Node file : message["attached_files"]) {
            // export_name gives the file's path in the export folder; original_name is used only
            // to choose the media kind when export_name is empty.
            const QString name = file["export_name"].string();
            attachments.append(
                { MediaKind::fromFileName(name.isEmpty() ? file["original_name"].string() : name),
                    ChatFile::inside(context.root, folder, name), {} });
        }
        // created_date goes through timeOf, so an unreadable date reaches the builder as an empty
        // time.
        builder.add(timeOf(message["created_date"].string()), message["creator"]["name"].string(),
            message["text"].string(), attachments);
    }
    // Without a readable group_info.json beside the messages, the chat gets no name here.
    if (const auto info = jsonBeside(context.root, folder, QStringLiteral("group_info.json"), context))
        builder.chat().transcript.name = info->root()["name"].string();
    // ownerFor is called once, after every message has been added, and its result, which may be
    // empty, becomes the owner.
    builder.chat().owner = ownerFor(path, context);
    QList<Chat> chats;
    builder.takeInto(chats);
    return chats;
}

} // namespace Brimlow
