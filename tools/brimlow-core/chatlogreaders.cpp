/*
 * Gathers every chat-export reader into one list, built once and handed out by reference. Each
 * reader is a function-local static, so all of them and the list are built on the first call to
 * all(), and later calls return the same list.
 */
#include "chatlogreaders.h"

#include "colloquyreader.h"
#include "discordreader.h"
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
#include "whatsappdbreader.h"
#include "whatsappreader.h"

namespace Brimlow::ChatLogReaders {

const QList<const ChatLogReader *> &all()
{
    // Function-local statics are built thread-safely on first use and last until the program
    // exits, so the pointers in the list below never dangle.
    static const WhatsAppDbReader whatsAppDb;
    static const SmsBackupReader sms;
    static const ColloquyReader colloquy;
    static const TelegramJsonReader telegramJson;
    static const TelegramHtmlReader telegramHtml;
    static const MessengerReader messenger;
    static const DiscordReader discord;
    static const SlackReader slack;
    static const GoogleChatReader googleChat;
    static const SnapchatReader snapchat;
    static const SkypeReader skype;
    static const SignalJsonReader signalJson;
    static const MailReader mail;
    static const SignalTextReader signalText;
    static const LineReader line;
    static const KakaoTalkReader kakaoTalk;
    static const IrcReader irc;
    static const WhatsAppReader whatsApp;
    // One pointer per reader declared above; the order here is the order callers walking the list
    // meet them.
    static const QList<const ChatLogReader *> readers = { &whatsAppDb, &sms, &colloquy, &telegramJson,
        &telegramHtml, &messenger, &discord, &slack, &googleChat, &snapchat, &skype, &signalJson, &mail,
        &signalText, &line, &kakaoTalk, &irc, &whatsApp };
    return readers;
}

} // namespace Brimlow::ChatLogReaders
