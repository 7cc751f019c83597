/*
 * Builds the sample exports that the core's tests read: a fixed photo payload, helpers that write
 * bytes or UTF-8 text to a path inside a folder, an ICU-based encoder into a named code page, and
 * the table of every format's sample. Each Sample pairs its expected chat key, people and counts
 * with a write function. A test calls write on an empty folder and hands the returned path to the
 * reader as --log. fileWriter wraps writeFile, so a sample that is one file needs no function of
 * its own.
 */
#include "chatexports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unicode/ucnv.h>

namespace ChatExports {

QByteArray photoBytes()
{
    // Ten bytes: the four escaped ones and the six of "summit". The explicit length takes exactly
    // these, not the literal's closing zero.
    return QByteArray("\xFF\xD8\xFF\xE0"
                      "summit",
        10);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates any missing parent folders first, so a sample can name a path deep inside a fresh
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate matters where a test rewrites an existing file with fewer bytes, as the
    // damaged-page tests do with half a file: no tail of the old content is left behind.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

std::function<QString(const QString &folder)> fileWriter(const QString &name, const QByteArray &bytes)
{
    // Captures name and bytes by value, so the writer stays usable after the caller's arguments
    // are gone. It writes to the joined path and returns that same path.
    return [=](const QString &folder) {
        writeFile(folder + QLatin1Char('/') + name, bytes);
        return folder + QLatin1Char('/') + name;
    };
}

std::function<QString(const QString &folder)> fileWriter(const QString &name, const QString &text)
{
    return fileWriter(name, text.toUtf8());
}

QByteArray inCodePage(const QString &text, const char *codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(codePage, &status);
    // Room for four bytes per UTF-16 code unit. "hey" reserves 12 bytes and, in a single-byte code
    // page, keeps 3 after the truncation below.
    QByteArray bytes(text.size() * 4, Qt::Uninitialized);
    const int32_t length = ucnv_fromUChars(converter, bytes.data(), int32_t(bytes.size()),
        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &status);
    ucnv_close(converter);
    // A failure status, whether from opening the converter or from converting, yields an empty
    // array rather than partial bytes.
    bytes.truncate(U_SUCCESS(status) ? length : 0);
    return bytes;
}

QList<Sample> samples()
{
    // Robin is the user; where the export names its owner, Robin (or the
    // word the export uses for the user) is listed first.
    const QStringList robinFirst = { "Robin", "Sam" };
    const QStringList samFirst = { "Sam", "Robin" };
    // Counts line up with people by position. In the shared chat Sam sends two messages and Robin
    // one, so Robin-first lists pair with {1, 2} and Sam-first ones with {2, 1}.
    const QList<qint64> ownerCounts = { 1, 2 };
    const QList<qint64> samCounts = { 2, 1 };
    // Each row gives format, service, key, people, counts, user and photo, then the writer.
    // Wherever user is empty, the people are listed with Sam first.
    return {
        { "Telegram JSON, one chat", "Telegram", "Sam", robinFirst, ownerCounts, "Robin", true,
            telegramChat },
        { "Telegram JSON, whole account", "Telegram", "Sam", robinFirst, ownerCounts, "Robin", true,
            telegramAccount },
        { "Telegram HTML", "Telegram", "Sam", samFirst, samCounts, {}, true, telegramHtml },
        { "Android SMS backup", "SMS", "Sam", { "Me", "Sam" }, ownerCounts, "Me", true, smsBackup },
        { "signal-export Markdown", "Signal", "Sam", { "Me", "Sam" }, ownerCounts, "Me", true,
            signalMarkdown },
        { "signal-export JSON", "Signal", "Sam", { "Me", "Sam" }, ownerCounts, "Me", true, signalDataJson },
        { "sigtop text", "Signal", "Sam", { "You", "Sam" }, ownerCounts, "You", false, sigtopText },
        { "sigtop JSON", "Signal", "Sam", { "Me", "Sam" }, ownerCounts, "Me", false, sigtopJson },
        { "Instagram", "Instagram", "Sam", robinFirst, ownerCounts, "Robin", true, instagram },
        { "Instagram, without a header", "Instagram", "Sam & Robin", samFirst, samCounts, {}, true,
            instagramHeaderless },
        { "Messenger", "Messenger", "Sam & Robin", samFirst, samCounts, {}, true, messengerNewer },
        { "Discord JSON", "Discord", "Sam & Robin", samFirst, samCounts, {}, true, discordJson },
        { "Discord CSV", "Discord", "sam & robin", { "sam", "robin" }, samCounts, {}, false, discordCsv },
        { "Slack", "Slack", "#general", samFirst, samCounts, {}, false, slack },
        { "Google Chat", "Google Chat", "Sam", robinFirst, ownerCounts, "Robin", true, googleChat },
        { "Snapchat", "Snapchat", "sam", { "robin", "sam" }, ownerCounts, "robin", false, snapchat },
        { "Snapchat, older", "Snapchat", "sam", { "Me", "sam" }, ownerCounts, "Me", false, snapchatOlder },
        { "LINE", "LINE", "Sam & Robin", samFirst, samCounts, {}, false, line },
        { "KakaoTalk PC", "KakaoTalk", "Sam & Robin", samFirst, samCounts, {}, false, kakaoTalkPc },
        { "KakaoTalk phone", "KakaoTalk", "Sam & Robin", samFirst, samCounts, {}, false, kakaoTalkPhone },
        { "KakaoTalk CSV", "KakaoTalk", "Sam & Robin", samFirst, samCounts, {}, false, kakaoTalkCsv },
        { "Skype", "Skype", "Sam", { "Me", "Sam" }, ownerCounts, "Me", false, skype },
        { "mbox", "Email", "Sam", robinFirst, ownerCounts, "Robin", true, mbox },
        { "eml files", "Email", "Sam & Robin", samFirst, samCounts, {}, true, emlFolder },
        { "irssi", "IRC", "#hiking", { "sam", "robin" }, samCounts, {}, false, irssi },
        { "weechat", "IRC", "#hiking", { "sam", "robin" }, samCounts, {}, false, weechat },
        { "IRC, a log per day", "IRC", "#hiking", { "sam", "robin" }, samCounts, {}, false, bracketedIrc },
        { "IRC, ISO times", "IRC", "#hiking", { "sam", "robin" }, samCounts, {}, false, isoIrc },
        { "WhatsApp database", "WhatsApp", "Sam", { "Me", "Sam" }, ownerCounts, "Me", true,
            whatsAppDatabase },
        { "WhatsApp database, older", "WhatsApp", "+15550100", { "Me", "+15550100" }, ownerCounts, "Me",
            false, whatsAppOlderDatabase },
    };
}

} // namespace ChatExports
