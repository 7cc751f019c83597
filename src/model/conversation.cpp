/*
 * Reads and writes the message tool's conversation records as JSON. Reading first rewrites each
 * object's snake-case keys to camel case, then takes each field through the Json helpers' required
 * and optional readers. Writing puts the snake-case keys back and leaves out absent optional
 * fields, so toJson's output read again through fromJson gives the same fields, with the source
 * set to Source::mac(). The two qHash overloads feed the fields that equality compares into
 * qHashMulti, so records that compare equal hash alike.
 */
#include "conversation.h"

#include "json.h"

#include <QJsonArray>

using namespace Json;

namespace {

// "chat_ids" -> "chatIds". Leading and trailing underscores stay, a key
// without inner underscores stays as it is (it may be camel case already),
// and otherwise the first word is lower-cased and every later word
// capitalised.
QString fromSnakeCase(const QString &key)
{
    // Leading underscores are skipped and kept as a prefix. A key made only of underscores, or an
    // empty key, comes back unchanged. For example, "__chat_ids_" gives begin 2, end 10 and inner
    // "chat_ids", so the result is "__chatIds_".
    qsizetype begin = 0;
    while (begin < key.size() && key.at(begin) == u'_')
        ++begin;
    if (begin == key.size())
        return key;
    qsizetype end = key.size();
    // This cannot run past the start, because the check above proved that some non-underscore
    // character lies at or after begin.
    while (key.at(end - 1) == u'_')
        --end;
    const QStringView inner = QStringView(key).mid(begin, end - begin);
    if (!inner.contains(u'_'))
        return key;
    // SkipEmptyParts drops the empty pieces that doubled underscores leave, so "chat__ids" becomes
    // "chatIds". Each later word has only its first letter raised, so "CHAT_IDS" also becomes
    // "chatIds".
    const QList<QStringView> words = inner.split(u'_', Qt::SkipEmptyParts);
    QString joined = words.first().toString().toLower();
    for (qsizetype i = 1; i < words.size(); ++i)
        joined += words.at(i).left(1).toString().toUpper() + words.at(i).mid(1).toString().toLower();
    return key.left(begin) + joined + key.mid(end);
}

QJsonObject withCamelCaseKeys(const QJsonObject &object)
{
    QJsonObject converted;
    for (auto it = object.begin(); it != object.end(); ++it)
        converted.insert(fromSnakeCase(it.key()), it.value());
    return converted;
}

} // namespace

Conversation::LogPerson Conversation::LogPerson::fromJson(const QJsonObject &snakeCase)
{
    const QJsonObject object = withCamelCaseKeys(snakeCase);
    return { requiredString(object, "name"), requiredInt(object, "messages") };
}

QString Conversation::id() const
{
    // Keys of the "mac" source stay bare. Any other source is prefixed with its id, so source "x"
    // with key "42" gives "x:42".
    if (source.id == u"mac")
        return key;
    return source.id + QLatin1Char(':') + key;
}

Conversation Conversation::fromJson(const QJsonObject &snakeCase)
{
    const QJsonObject object = withCamelCaseKeys(snakeCase);
    Conversation conversation;
    conversation.key = requiredString(object, "key");
    conversation.group = requiredBool(object, "group");
    conversation.name = optionalString(object, "name");
    const QJsonArray chatIds = requiredArray(object, "chatIds");
    conversation.chatIds = within("chatIds", [&] { return mapArray(chatIds, toInt64); });
    conversation.services = requiredStringList(object, "services");
    conversation.messages = requiredInt(object, "messages");
    conversation.first = requiredString(object, "first");
    conversation.last = requiredString(object, "last");
    conversation.people = optionalRecords(object, "people", LogPerson::fromJson);
    conversation.them = optionalString(object, "them");
    conversation.notice = optionalString(object, "notice");
    conversation.source = Source::mac();
    return conversation;
}

QJsonObject Conversation::toJson() const
{
    QJsonArray ids;
    for (const qint64 chatId : chatIds)
        ids.append(chatId);
    // The key is written as "chat_ids" because fromJson's key conversion turns it back into
    // "chatIds".
    QJsonObject object { { QStringLiteral("key"), key }, { QStringLiteral("group"), group },
        { QStringLiteral("chat_ids"), ids },
        { QStringLiteral("services"), QJsonArray::fromStringList(services) },
        { QStringLiteral("messages"), messages }, { QStringLiteral("first"), first },
        { QStringLiteral("last"), last } };
    // Optional fields are written only when present, so an absent field stays absent when read
    // back. A present but empty people list is written as an empty array, which stays distinct
    // from no list.
    if (name)
        object.insert(QStringLiteral("name"), *name);
    if (people) {
        QJsonArray written;
        for (const LogPerson &person : *people)
            written.append(QJsonObject {
                { QStringLiteral("name"), person.name }, { QStringLiteral("messages"), person.messages } });
        object.insert(QStringLiteral("people"), written);
    }
    if (them)
        object.insert(QStringLiteral("them"), *them);
    if (notice)
        object.insert(QStringLiteral("notice"), *notice);
    return object;
}

QList<Conversation> Conversation::listFromJson(const QByteArray &bytes)
{
    return mapArray(parseArray(bytes), [](const QJsonValue &value) { return fromJson(toObject(value)); });
}

size_t qHash(const Conversation::LogPerson &person, size_t seed) noexcept
{
    return qHashMulti(seed, person.name, person.messages);
}

size_t qHash(const Conversation &conversation, size_t seed) noexcept
{
    // Each optional field's has_value flag is hashed along with its value. A missing name and an
    // empty name compare unequal, and the flag keeps their hash inputs apart as well.
    const QList<Conversation::LogPerson> noPeople;
    return qHashMulti(seed, conversation.key, conversation.group, conversation.name.has_value(),
        conversation.name.value_or(QString()), conversation.chatIds, conversation.services,
        conversation.messages, conversation.first, conversation.last, conversation.people.has_value(),
        conversation.people.value_or(noPeople), conversation.them.has_value(),
        conversation.them.value_or(QString()), conversation.notice.value_or(QString()), conversation.source);
}
