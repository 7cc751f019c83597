/*
 * Registers each chat format the fuzz targets exercise as a target name, one shared reader and the
 * functions that write sample exports of it, then feeds fuzz input through that reader. On a
 * target's first input, sampleFor writes the format's first sample into a scratch folder and loads
 * every file of it into memory. Each input then takes the place of the main file's bytes, ChatFile
 * is pointed at that map, and the chat is read both by the reader directly and through ChatLog.
 * Every transcript that comes back has its senders checked, and a Failure thrown by either read is
 * ignored.
 */
#include "chatformats.h"

#include "chatexports.h"
#include "chatfile.h"
#include "chatlog.h"
#include "colloquyreader.h"
#include "discordreader.h"
#include "exportshapes.h"
#include "failure.h"
#include "fuzzing.h"
#include "googlechatreader.h"
#include "ircreader.h"
#include "kakaotalkreader.h"
#include "linereader.h"
#include "mailreader.h"
#include "messengerreader.h"
#include "signaljsonreader.h"
#include "signaltextreader.h"
#include "skypereader.h"
#include "slackreader.h"
#include "smsbackupreader.h"
#include "snapchatreader.h"
#include "telegramhtmlreader.h"
#include "telegramjsonreader.h"
#include "whatsappreader.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdlib>

using namespace Brimlow;

namespace ChatFormats {

namespace {

// As much of a file as the tool shows the readers to choose one.
constexpr qsizetype HeadSize = 64 * 1024;

// WhatsApp's text export has no writer among the tests' exports: the two
// line forms, with a system line, a continued message and attachments.
QString whatsAppIPhone(const QString &folder)
{
    const QString path = folder + QStringLiteral("/WhatsApp Chat - Sam/_chat.txt");
    ChatExports::writeFile(path,
        "[05/03/2024, 21:14:00] Sam: \xE2\x80\x8EMessages and calls are end-to-end encrypted.\n"
        "[05/03/2024, 21:14:10] Sam: hey caf\xC3\xA9\n"
        "[05/03/2024, 21:15:00] Robin: on my way \xF0\x9F\x91\x8B\nsecond line\n"
        "[06/03/2024, 08:00:00] Sam: \xE2\x80\x8E<attached: 00000012-PHOTO-2024-03-06-08-00-00.jpg>\n");
    // The attachment named in the chat's last line is written beside the chat file, so the reader
    // finds it on disk.
    ChatExports::writeFile(
        folder + QStringLiteral("/WhatsApp Chat - Sam/00000012-PHOTO-2024-03-06-08-00-00.jpg"),
        ChatExports::photoBytes());
    return path;
}

// The other line form: date, a 12-hour time and a dash before the sender, with a line that has no
// sender, a caption continued on the next line and omitted media.
QString whatsAppAndroid(const QString &folder)
{
    const QString path = folder + QStringLiteral("/WhatsApp Chat with Sam.txt");
    ChatExports::writeFile(path,
        "3/5/24, 9:14 PM - Messages and calls are end-to-end encrypted.\n"
        "3/5/24, 9:14 PM - Sam: hey caf\xC3\xA9\n"
        "3/5/24, 9:15 PM - Robin: on my way \xF0\x9F\x91\x8B\n"
        "3/6/24, 8:00 AM - Sam: IMG-20240306-WA0001.jpg (file attached)\nthe summit!\n"
        "3/6/24, 8:01 AM - Robin: <Media omitted>\n");
    return path;
}

QString whatsAppTwentyFourHours(const QString &folder)
{
    const QString path = folder + QStringLiteral("/chat.txt");
    ChatExports::writeFile(path,
        "\xEF\xBB\xBF"
        "05.03.24, 21:14 - Sam: hey\n"
        "05.03.24, 21:15 - Robin: on my way\n"
        "13.03.24, 08:00 - Sam: the summit!\n");
    return path;
}

// The exports of other locales and clients the tests read whole.
QList<std::function<QString(const QString &)>> writersOf(const QList<ExportShapes::Shape> &shapes)
{
    // Turns each shape into its write function, so shapes can be added to the hand-written writers
    // of a format.
    QList<std::function<QString(const QString &)>> writers;
    for (const ExportShapes::Shape &shape : shapes)
        writers.append(shape.write);
    return writers;
}

// One static reader per type, made on the first call, so the pointers held in the format table
// stay valid until the program ends.
template<typename Reader> const ChatLogReader *reader()
{
    static const Reader instance;
    return &instance;
}

} // namespace

const QList<Format> &all()
{
    using namespace ChatExports;
    // Built once, on the first call. Each target name is what a fuzz target passes to read, and
    // the first writer of each list is the one sampleFor fuzzes with.
    static const QList<Format> formats = {
        { QStringLiteral("whatsapp"), reader<WhatsAppReader>(),
            QList<std::function<QString(const QString &)>> {
                whatsAppIPhone, whatsAppAndroid, whatsAppTwentyFourHours }
                + writersOf(ExportShapes::whatsAppLocales()) },
        { QStringLiteral("line"), reader<LineReader>(),
            { line, ExportShapes::lineUnquoted().write, ExportShapes::lineWindowsOfAShortName().write,
                ExportShapes::lineWindowsGroupOfOneFirstName().write } },
        { QStringLiteral("kakaotalk"), reader<KakaoTalkReader>(),
            QList<std::function<QString(const QString &)>> { kakaoTalkPc, kakaoTalkPhone, kakaoTalkCsv,
                ExportShapes::kakaoTalkEnglishAndroid().write, ExportShapes::kakaoTalkTwentyFourHours().write,
                ExportShapes::kakaoTalkCsvOfAQuoteLeftOpen().write }
                + writersOf(ExportShapes::kakaoTalkCsvInvitations()) },
        { QStringLiteral("irc"), reader<IrcReader>(),
            { irssi, weechat, bracketedIrc, ExportShapes::ircMixedEncodings().write,
                ExportShapes::dircproxy().write, ExportShapes::ircLogOfAnUnknownOpening().write,
                ExportShapes::hexChatLogOfLinesBeforeItsHeader().write } },
        { QStringLiteral("colloquy"), reader<ColloquyReader>(),
            { ExportShapes::colloquyTranscript().write } },
        { QStringLiteral("signal_text"), reader<SignalTextReader>(), { signalMarkdown, sigtopText } },
        { QStringLiteral("signal_json"), reader<SignalJsonReader>(), { signalDataJson, sigtopJson } },
        { QStringLiteral("mail"), reader<MailReader>(),
            { mbox, emlFolder, ExportShapes::gmailWithSubjectsAlone().write,
                ExportShapes::thunderbirdOfSubjectsAlone().write, ExportShapes::mailDatedByItsServers().write,
                ExportShapes::mailboxWithAnUndatedMail().write } },
        { QStringLiteral("telegram_json"), reader<TelegramJsonReader>(),
            { telegramChat, telegramAccount, ExportShapes::telegramContactsAndPlaces().write } },
        { QStringLiteral("telegram_html"), reader<TelegramHtmlReader>(), { telegramHtml } },
        { QStringLiteral("messenger"), reader<MessengerReader>(),
            { instagram, messengerNewer, ExportShapes::instagramPolls().write,
                ExportShapes::messengerPolls().write } },
        { QStringLiteral("discord"), reader<DiscordReader>(), { discordJson, discordCsv } },
        { QStringLiteral("slack"), reader<SlackReader>(), { slack } },
        { QStringLiteral("google_chat"), reader<GoogleChatReader>(), { googleChat } },
        { QStringLiteral("snapchat"), reader<SnapchatReader>(), { snapchat, snapchatOlder } },
        { QStringLiteral("skype"), reader<SkypeReader>(), { skype } },
        { QStringLiteral("sms_backup"), reader<SmsBackupReader>(),
            { smsBackup, ExportShapes::smsBackupOfAFriendAbroad().write } },
    };
    return formats;
}

QStringList filesOf(const Format &format, const QString &log)
{
    QStringList candidates;
    // A folder is walked through its subfolders and sorted, so the same file comes first on every
    // run and sampleFor always picks the same main file.
    if (QFileInfo(log).isDir()) {
        QDirIterator it(log, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            candidates.append(it.next());
        candidates.sort();
    } else {
        candidates.append(log);
    }
    QStringList files;
    for (const QString &candidate : std::as_const(candidates)) {
        QFile file(candidate);
        // A file that can't be opened, or whose first 64 KiB its reader does not recognise, is
        // silently left out; the result can be empty.
        if (file.open(QIODevice::ReadOnly) && format.reader->recognises(file.read(HeadSize)))
            files.append(candidate);
    }
    return files;
}

namespace {

// State shared by every input of one fuzz target. log is the cleaned absolute path the sample
// writer returned, root is that folder or the folder of that file, and file is the main file the
// inputs replace.
struct Sample
{
    const Format *format = nullptr;
    QString log;
    QString root;
    QString file;
    // Every file of the export, by absolute path, read once: the readers
    // find them here, and each input takes the main file's place.
    QHash<QString, QByteArray> files;
};

Sample sampleFor(const QString &target)
{
    for (const Format &format : all()) {
        if (format.target != target)
            continue;
        // Each target writes into its own folder under the scratch folder, by its name.
        const QString folder = Fuzzing::scratch() + QStringLiteral("/") + target;
        const QString log = format.samples.first()(folder);
        const QStringList files = filesOf(format, log);
        // A sample its own reader does not take would fuzz nothing.
        if (files.isEmpty())
            std::abort();
        const QFileInfo info(log);
        Sample sample { &format, QDir::cleanPath(info.absoluteFilePath()),
            info.isDir() ? info.absoluteFilePath() : info.absolutePath(), files.first(), {} };
        // Read from the disk: the files are not held in memory yet.
        for (const QString &path : ChatFile::filesUnder(sample.root))
            sample.files.insert(QDir::cleanPath(path), ChatFile::bytes(path));
        // Cleaned and absolute, like the keys of files: otherwise the input would be stored as an
        // extra entry and the reader would go on reading the sample's own bytes.
        sample.file = QDir::cleanPath(QFileInfo(sample.file).absoluteFilePath());
        return sample;
    }
    // Reached only when no format has this target name.
    std::abort();
}

// Senders index the participants or are the user; anything else would be
// read out of bounds by whatever prints the chat.
void check(const Transcript &transcript)
{
    for (const Transcript::Message &message : transcript.messages) {
        // Transcript::Me is the lowest allowed value; anything below it or past the last
        // participant aborts, so the fuzzer records the input.
        if (message.sender < Transcript::Me || message.sender >= transcript.participants.size())
            std::abort();
    }
}

} // namespace

void read(const QString &target, const uint8_t *data, size_t size)
{
    // Made on the first input of the process only; a later call with another target would still
    // use this sample.
    static Sample sample = sampleFor(target);
    const QByteArray bytes = Fuzzing::input(data, size);
    // The same 64 KiB head check as filesOf, so inputs the reader would turn away cost no read.
    if (!sample.format->reader->recognises(bytes.left(HeadSize)))
        return;
    // Only the main file changes; the other files of the export keep the bytes the sample writer
    // gave them.
    sample.files[sample.file] = bytes;
    ChatFile::setInMemory(&sample.files);
    // Puts ChatFile back on the disk when read returns, even when an exception other than Failure
    // leaves it.
    const auto onDisk = qScopeGuard([] { ChatFile::setInMemory(nullptr); });
    try {
        // First pass: the format's own reader on the main file, with the export's folder as root.
        ChatLogReader::Context context { sample.root, {}, {} };
        for (const ChatLogReader::Chat &chat : sample.format->reader->read(sample.file, context))
            check(chat.transcript);
    } catch (const Failure &) { }
    // Second pass: the whole export through ChatLog by the log's path, each conversation read
    // without a person, then again as its first person when people are known. A Failure is the
    // expected end of malformed input, so only aborts and other exceptions get reported.
    try {
        ChatLog log(sample.log);
        for (const Conversation &conversation : log.conversations()) {
            check(log.transcript(conversation.key, std::nullopt));
            if (conversation.people && !conversation.people->isEmpty())
                check(log.transcript(conversation.key, conversation.people->first().name));
        }
    } catch (const Failure &) { }
}

} // namespace ChatFormats
