#pragma once

#include "chatlogreader.h"

namespace Brimlow {

// Colloquy's transcripts (".colloquyTranscript"), the IRC logs of the Mac's
// best-known client: XML whose envelopes each hold a sender and the
// messages they sent in a row, between events of who came and went.
class ColloquyReader : public ChatLogReader
{
public:
    QString service() const override;
    bool recognises(const QByteArray &head) const override;
    QList<Chat> read(const QString &path, Context &context) const override;
};

} // namespace Brimlow
