#include "forgetting.h"

#include "model/backups.h"
#include "model/bookfile.h"
#include "model/defaults.h"
#include "model/folderlock.h"
#include "model/helpers.h"
#include "model/json.h"
#include "model/library.h"
#include "project.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QSet>

namespace {

// Beside a kept book: the conversation it was made from, with its source.
const QString recordName = QStringLiteral("conversation.json");

// What the settings keep per conversation, each followed by its identifier.
const QStringList settingPrefixes { QStringLiteral("consent:"), QStringLiteral("consent-wrapped:"),
    QStringLiteral("me:"), QStringLiteral("wrapped:") };

struct Journal
{
    Source source;
    // The source's conversations as the library listed them, which name
    // the books the record of each is written from.
    QList<Conversation> conversations;
};

QString journalOf(const QString &id)
{
    return Forgetting::journalFolder() + QLatin1Char('/') + id + QStringLiteral(".json");
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) >= 0 && file.commit();
}

QJsonObject recordOf(const Conversation &conversation)
{
    return { { QStringLiteral("conversation"), conversation.toJson() },
        { QStringLiteral("source"), conversation.source.toJson() } };
}

Conversation conversationOf(const QJsonObject &record)
{
    Conversation conversation = Conversation::fromJson(Json::requiredObject(record, "conversation"));
    conversation.source = Source::fromJson(Json::requiredObject(record, "source"));
    return conversation;
}

void writeJournal(const Journal &journal)
{
    QJsonArray listed;
    for (const Conversation &conversation : journal.conversations)
        listed.append(conversation.toJson());
    QDir().mkpath(Forgetting::journalFolder());
    // Without a journal the forget still runs; only a run ended midway
    // would then leave part of it for good.
    writeFile(journalOf(journal.source.id),
        compact({ { QStringLiteral("source"), journal.source.toJson() },
            { QStringLiteral("conversations"), listed } }));
}

std::optional<Journal> readJournal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const QJsonObject object = Json::parseObject(file.readAll());
        Journal journal { Source::fromJson(Json::requiredObject(object, "source")), {} };
        for (const QJsonValue &value : Json::requiredArray(object, "conversations")) {
            Conversation conversation = Conversation::fromJson(Json::toObject(value));
            conversation.source = journal.source;
            journal.conversations.append(conversation);
        }
        return journal;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The folders of the books folder that belong to the source's conversations.
QStringList foldersOf(const Source &source)
{
    QStringList folders;
    QDirIterator found(Project::booksFolder(),
        { Project::folderName(source.id + QLatin1Char(':')) + QLatin1Char('*') },
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    while (found.hasNext()) {
        const QString folder = found.next();
        if (!QFileInfo(folder).isSymLink())
            folders.append(folder);
    }
    return folders;
}

std::optional<BookFile> bookIn(const QString &folder)
{
    QFile file(folder + QStringLiteral("/book.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return BookFile::fromJson(file.readAll());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// A book made: the wizard gave it its look.
bool isMade(const std::optional<BookFile> &book)
{
    return book && book->design.has_value();
}

// The conversation a kept book came from, when the library didn't list it
// any more: told by the book itself, and by the identifier its settings are
// kept under (the folder's name writes every mark of it as "-").
Conversation guessed(const Source &source, const QString &folder, const BookFile &book)
{
    const QString ofSource = source.id + QLatin1Char(':');
    const QString name = QFileInfo(folder).fileName();
    Conversation conversation;
    conversation.key = name.mid(Project::folderName(ofSource).size());
    for (const QString &key : Defaults::standard().keys()) {
        for (const QString &prefix : settingPrefixes) {
            const QString id = key.mid(prefix.size());
            if (key.startsWith(prefix + ofSource) && Project::folderName(id) == name)
                conversation.key = id.mid(ofSource.size());
        }
    }
    conversation.group = book.people.size() > 2;
    for (const BookFile::Person &person : book.people) {
        if (!person.me) {
            conversation.name = person.name;
            break;
        }
    }
    conversation.messages = int(book.messages.size());
    if (!book.messages.isEmpty()) {
        conversation.first = book.messages.first().at.left(10);
        conversation.last = book.messages.last().at.left(10);
    }
    conversation.source = source;
    return conversation;
}

// Removes a conversation's book folder that holds no book made. Whether it
// is gone: a folder another window is exporting into stays, for the next
// start to finish.
bool removeUnmade(const QString &folder)
{
    FolderLock claim = FolderLock::claim(folder);
    if (!claim.isHeld())
        return !QFileInfo::exists(folder);
    // Claimed, nothing can put a book in place now.
    if (isMade(bookIn(folder)))
        return true;
    claim.removeFolder();
    return !QFileInfo::exists(folder);
}

// Sorts the source's book folders: a record beside each made book, every
// other one removed, then the settings of every conversation that left no
// book. Whether all of it is done.
bool settle(const Journal &journal)
{
    bool done = true;
    // The books kept, by their folders' names.
    QSet<QString> kept;
    for (const QString &folder : foldersOf(journal.source)) {
        const std::optional<BookFile> book = bookIn(folder);
        if (!isMade(book)) {
            done = removeUnmade(folder) && done;
            continue;
        }
        const QString name = QFileInfo(folder).fileName();
        kept.insert(name);
        const QString record = folder + QLatin1Char('/') + recordName;
        std::optional<Conversation> conversation;
        for (const Conversation &listed : journal.conversations) {
            if (Project::folderName(listed.id()) == name)
                conversation = listed;
        }
        // A record written before, when the source was last forgotten, stays.
        if (!conversation && QFileInfo::exists(record))
            continue;
        if (!conversation)
            conversation = guessed(journal.source, folder, *book);
        done = writeFile(record, compact(recordOf(*conversation))) && done;
    }

    Defaults &settings = Defaults::standard();
    const QString ofSource = journal.source.id + QLatin1Char(':');
    for (const QString &key : settings.keys()) {
        for (const QString &prefix : settingPrefixes) {
            if (!key.startsWith(prefix + ofSource))
                continue;
            if (!kept.contains(Project::folderName(key.mid(prefix.size()))))
                settings.remove(key);
            break;
        }
    }
    return done;
}

// The journal is left in place while anything remains to be done.
void conclude(const Journal &journal, bool done)
{
    if (done)
        QFile::remove(journalOf(journal.source.id));
}

} // namespace

namespace Forgetting {

QString journalFolder()
{
    return Helpers::support() + QStringLiteral("/Forgetting");
}

QCoro::Task<void> forget(Library *library, Source source)
{
    if (source.id == Source::mac().id || !Backups::isFolderName(source.id))
        co_return;
    const Journal journal { source, library->lists().value(source.id) };
    writeJournal(journal);
    QPointer<Library> held(library);
    co_await library->forget(source);
    const bool done = settle(journal);
    conclude(journal, done);
    if (held)
        listKept(held);
}

QCoro::Task<void> resume()
{
    QList<Journal> journals;
    const QStringList names = QDir(journalFolder()).entryList({ QStringLiteral("*.json") }, QDir::Files);
    for (const QString &name : names) {
        const std::optional<Journal> journal = readJournal(journalFolder() + QLatin1Char('/') + name);
        // One that can't be read names nothing to finish.
        if (!journal || journal->source.id == Source::mac().id
            || !Backups::isFolderName(journal->source.id)) {
            QFile::remove(journalFolder() + QLatin1Char('/') + name);
            continue;
        }
        Backups::drop(journal->source.id);
        journals.append(*journal);
    }
    // What is on disk first, before anything lists it; the keyring after.
    QList<bool> done;
    for (const Journal &journal : journals)
        done.append(settle(journal));
    for (qsizetype n = 0; n < journals.size(); ++n) {
        co_await Backups::forget(journals[n].source);
        conclude(journals[n], done[n]);
    }
}

bool isKept(const QString &folder)
{
    return QFileInfo::exists(folder + QLatin1Char('/') + recordName);
}

void listKept(Library *library)
{
    library->setKept(kept());
}

void bookDeleted(Library *library, const QString &conversationId)
{
    const auto isIt = [&](const Conversation &conversation) { return conversation.id() == conversationId; };
    QList<Conversation> left = library->kept();
    if (!left.removeIf(isIt))
        return;
    library->setKept(left);
    const QList<Conversation> listed = library->conversations();
    if (std::any_of(listed.cbegin(), listed.cend(), isIt))
        return;
    for (const QString &prefix : settingPrefixes)
        Defaults::standard().remove(prefix + conversationId);
}

QList<Conversation> kept()
{
    QList<Conversation> found;
    const QStringList folders = QDir(Project::booksFolder())
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : folders) {
        const QString folder = Project::booksFolder() + QLatin1Char('/') + name;
        QFile record(folder + QLatin1Char('/') + recordName);
        if (!QFileInfo::exists(folder + QStringLiteral("/book.json")) || !record.open(QIODevice::ReadOnly))
            continue;
        try {
            found.append(conversationOf(Json::parseObject(record.readAll())));
        } catch (const std::exception &) {
            // A record that can't be read lists nothing.
        }
    }
    return found;
}

} // namespace Forgetting
