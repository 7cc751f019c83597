// The ebook command of the staged executable, checked by epubcheck.
#include "testsupport.h"
#include "toolrunner.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Entries of a zip archive, by name, in the archive's order.
struct Archive
{
    // Entry names in the order the archive lists them.
    QStringList names;
    // Each entry's uncompressed bytes, by name.
    QHash<QString, QByteArray> entries;
    // Each entry's compression method, by name, such as ZIP_CM_STORE for an entry kept
    // uncompressed.
    QHash<QString, zip_uint16_t> methods;
};

Archive readArchive(const QString &path)
{
    // An archive that won't open gives an empty Archive, so the tests fail on their expectations;
    // otherwise each entry is read whole by index.
    Archive archive;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return archive;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // The buffer is sized from the entry's uncompressed size given by zip_stat_index, and
        // zip_fread fills it.
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        const QString name = QString::fromUtf8(stat.name);
        archive.names.append(name);
        archive.entries.insert(name, bytes);
        archive.methods.insert(name, stat.comp_method);
    }
    zip_close(zip);
    return archive;
}

// The idrefs of the package's spine, in reading order.
QStringList spineOf(const Archive &archive)
{
    QStringList idrefs;
    // Only package.opf is read; a missing entry gives an empty string and so an empty spine.
    const QString opf = QString::fromUtf8(archive.entries.value(QStringLiteral("OEBPS/package.opf")));
    // Each idref is taken in the order the file has it, which is the spine's reading order.
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("<itemref idref=\"([^\"]+)\"")).globalMatch(opf);
    while (it.hasNext())
        idrefs.append(it.next().captured(1));
    return idrefs;
}

// The side of the page a speaker's messages keep to in a chapter of the
// ebook, by the margins that the style sheet gives the element of the
// message through the rules whose classes it carries: "left", "right", or
// "flush right" where its lines would end at the right edge and start
// wherever they fall.
QString sideOf(const Archive &archive, const QString &chapter, const QString &name)
{
    const QString html = QString::fromUtf8(archive.entries.value(QStringLiteral("OEBPS/") + chapter));
    // Finds the first message div whose "who" span holds the name, allowing any tags between them;
    // the name is escaped so characters such as + or . match as written.
    const QRegularExpressionMatch message = QRegularExpression(
        QStringLiteral("<div class=\"(message[^\"]*)\">(?:<[^>]*>)*<span class=\"who\"[^>]*>%1<")
            .arg(QRegularExpression::escape(name)))
                                                .match(html);
    if (!message.hasMatch())
        return QStringLiteral("no message of %1").arg(name);
    // The div's classes, which pick the rules below.
    const QStringList classes = message.captured(1).split(QLatin1Char(' '));
    QString side = QStringLiteral("left");
    const QString css = QString::fromUtf8(archive.entries.value(QStringLiteral("OEBPS/book.css")));
    // Every rule of book.css is visited in file order, so a later matching rule sets the side over
    // an earlier one.
    QRegularExpressionMatchIterator rules
        = QRegularExpression(QStringLiteral("([^{}]+)\\{([^}]*)\\}")).globalMatch(css);
    while (rules.hasNext()) {
        const QRegularExpressionMatch rule = rules.next();
        const QString selector = rule.captured(1).trimmed();
        // Only selectors made of classes alone, such as .message.them, are weighed; element
        // selectors and ones with a descendant part are passed over.
        if (!selector.startsWith(QLatin1Char('.')) || selector.contains(QLatin1Char(' ')))
            continue;
        // A rule counts only when the element carries every class the selector names.
        const QStringList needed = selector.mid(1).split(QLatin1Char('.'));
        if (!std::all_of(
                needed.cbegin(), needed.cend(), [&](const QString &c) { return classes.contains(c); }))
            continue;
        // The side is where the message stands: the margin it leaves on
        // the other side; its lines start at one edge, ragged right.
        const QRegularExpressionMatch margin
            = QRegularExpression(QStringLiteral("margin:\\s*(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+([^;\\s]+)"))
                  .match(rule.captured(2));
        // Units and signs are dropped, so only the numbers compare: "30%" counts as 30.
        const auto amount = [&](int i) {
            return margin.captured(i).remove(QRegularExpression(QStringLiteral("[^0-9.]"))).toDouble();
        };
        // The shorthand's four values run top, right, bottom, left; with margin: 0 0 0 30% the
        // left margin is 30 and the right 0, so the side is right.
        if (margin.hasMatch())
            side = amount(4) > amount(2) ? QStringLiteral("right") : QStringLiteral("left");
        // text-align: right in a matching rule wins over that rule's margins.
        if (QRegularExpression(QStringLiteral("text-align:\\s*right")).match(rule.captured(2)).hasMatch())
            side = QStringLiteral("flush right");
    }
    return side;
}

QByteArray png()
{
    // A 50 by 80 picture of one colour, encoded anew on each call, so the cover stored in the
    // ebook can be compared with it byte for byte.
    QImage image(50, 80, QImage::Format_RGB32);
    image.fill(QColor(0x6b, 0x1f, 0x24));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char *const resolvedBook = R"({
  "title": "You & Sam <3",
  "colophon": "March – April 2024",
  "dedication": ["For Sam", ""],
  "language": "en",
  "author": "Pat",
  "chapters": [
    { "title": "March", "days": [
      { "day": "2024-03-01", "label": "Friday, March 1, 2024", "messages": [
        { "name": "Sam", "me": false, "time": "9:41", "text": "Hi! \u0001Are you up? \ud83d\ude00" },
        { "name": "Pat", "me": true, "text": [ { "text": "Yes, " }, { "text": "always", "bold": true } ],
          "media": ["photo"] },
        { "page": "An epigraph\nof our own" }
      ] } ] },
    { "days": [
      { "day": "2024-04-02", "messages": [ { "name": "Sam", "text": null, "media": ["voice memo"] } ] } ] }
  ]
})";

class EbookTest : public ::testing::Test
{
protected:
    EbookTest()
    {
        // Each test starts with the book above and the cover written into its own temporary
        // folder; a test may write a different resolved book before calling make.
        writeFile(resolved(), resolvedBook);
        writeFile(cover(), png());
    }

    QString resolved() const { return m_dir.filePath(QStringLiteral("Book.resolved.json")); }
    QString cover() const { return m_dir.filePath(QStringLiteral("cover.png")); }
    QString out() const { return m_dir.filePath(QStringLiteral("You & Sam.epub")); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // The ASSERT returns only from this function, so a failed open leaves the test running
        // with the old file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ToolRun make(const QStringList &extra = {})
    {
        // ebook is run with each flag it needs, --resolved, --id and --out, and extra is appended
        // after them.
        return runTool(
            QStringList { "ebook", "--resolved", resolved(), "--id", "mac:+15550100", "--out", out() }
            + extra);
    }

    // Holds every file the test writes and is removed with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(EbookTest, WithACoverTheEbookPassesEpubcheckAndOpensOnTheCover)
{
    const ToolRun run = make({ "--cover", cover() });
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // A good run prints nothing on standard output, and epubcheck reports no error.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(TestSupport::epubcheckErrors(out()), QString());

    const Archive archive = readArchive(out());
    ASSERT_FALSE(archive.names.isEmpty());
    // EPUB wants mimetype first and stored uncompressed, so a reader can tell the format from the
    // archive's opening bytes.
    EXPECT_EQ(archive.names.first(), "mimetype");
    EXPECT_EQ(archive.methods.value("mimetype"), ZIP_CM_STORE);
    EXPECT_EQ(archive.entries.value("mimetype"), "application/epub+zip");
    EXPECT_EQ(archive.entries.value("OEBPS/cover.png"), png());
    // With a cover, the spine begins on it, before the title page.
    EXPECT_EQ(spineOf(archive), (QStringList { "cover", "title", "chapter-1", "chapter-2" }));
    EXPECT_TRUE(archive.entries.value("OEBPS/package.opf").contains("properties=\"cover-image\""));
    const QByteArray march = archive.entries.value("OEBPS/chapter-1.xhtml");
    EXPECT_TRUE(march.contains("<b>always</b>"));
    EXPECT_TRUE(march.contains("An epigraph<br/>of our own"));
    EXPECT_FALSE(march.contains('\x01'));
    // No file by the ebook's name plus ".part" is left beside it.
    EXPECT_FALSE(QFile::exists(out() + ".part"));
}

// The ebook put the user's messages on the right, where the printed book
// has the other side's.
TEST_F(EbookTest, TheUsersMessagesKeepToTheLeftAndTheOthersToTheRightAsInPrint)
{
    const ToolRun run = make();
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const Archive archive = readArchive(out());
    // Pat, who is me, keeps to the left; Sam keeps to the right in both chapters.
    EXPECT_EQ(sideOf(archive, QStringLiteral("chapter-1.xhtml"), QStringLiteral("Pat")), "left");
    EXPECT_EQ(sideOf(archive, QStringLiteral("chapter-1.xhtml"), QStringLiteral("Sam")), "right");
    EXPECT_EQ(sideOf(archive, QStringLiteral("chapter-2.xhtml"), QStringLiteral("Sam")), "right");
}

// A right-to-left name ran into the time after it ("8:41نور حداد am"), and a
// Hebrew or Arabic message was set left to right. Each message reads in the
// direction of its first letter, or as the description says where it has
// none ("👍" from an Arabic writer printed left to right); its name and time
// are isolated runs. The dedication reads in its own direction.
TEST_F(EbookTest, NamesAndTimesAreRunsOfTheirOwnAndARightToLeftMessageReadsFromTheRight)
{
    // Six messages, one rule each: Arabic and Hebrew text read from the right, even where "7 "
    // comes before the first letter; English from an Arabic name reads left to right; Pat's
    // "...שלום" reads from the right, since its dots are no letters; "ok" reads left to right; and
    // the lone emoji takes its direction from "rtl".
    writeFile(resolved(), R"({"title": "Pat & نور", "dedication": ["إلى نور،"], "language": "en", "chapters": [{ "days": [
      { "day": "2024-03-01", "messages": [
        { "name": "نور حداد", "time": "8:41 am", "text": "يلا نلتقي الساعة السابعة" },
        { "name": "נועה", "time": "8:42 am", "text": [ { "text": "7 " }, { "text": "בערב", "bold": true } ] },
        { "name": "نور حداد", "time": "8:43 am", "text": "see you at 7" },
        { "name": "Pat", "me": true, "time": "8:44 am", "text": "...שלום" },
        { "name": "+1 555 0100", "time": "8:45 am", "text": "ok" },
        { "name": "نور حداد", "rtl": true, "time": "8:46 am", "text": "👍" } ] } ] }]})");
    const ToolRun run = make();
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(TestSupport::epubcheckErrors(out()), QString());
    const Archive archive = readArchive(out());
    const QString html = QString::fromUtf8(archive.entries.value("OEBPS/chapter-1.xhtml"));
    // Captures the div's optional dir="rtl", the name and the time, so each message becomes
    // "name|time|direction".
    const QRegularExpression said(
        QStringLiteral("<div class=\"said\"( dir=\"rtl\")?><p><span class=\"who\" "
                       "dir=\"auto\">([^<]*)</span><span class=\"time\" dir=\"ltr\">([^<]*)<"));
    QStringList seen;
    for (QRegularExpressionMatchIterator it = said.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seen.append(QStringList { m.captured(2), m.captured(3), m.hasCaptured(1) ? "rtl" : "ltr" }.join('|'));
    }
    EXPECT_EQ(seen,
        (QStringList { "نور حداد|8:41 am|rtl", "נועה|8:42 am|rtl", "نور حداد|8:43 am|ltr", "Pat|8:44 am|rtl",
            "+1 555 0100|8:45 am|ltr", "نور حداد|8:46 am|rtl" }));
    const QString title = QString::fromUtf8(archive.entries.value("OEBPS/title.xhtml"));
    // The dedication is Arabic, so its div reads right to left, while the & of the title is
    // escaped as &amp;.
    EXPECT_TRUE(title.contains(QStringLiteral("<div class=\"dedication\" dir=\"rtl\">"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("<h1>Pat &amp; نور</h1>"))) << title.toStdString();
    // Their sides stay as in print.
    EXPECT_EQ(sideOf(archive, "chapter-1.xhtml", "Pat"), "left");
    // The Hebrew writer is not me, so their messages keep to the right.
    EXPECT_EQ(sideOf(archive, "chapter-1.xhtml", "נועה"), "right");
}

TEST_F(EbookTest, WithoutACoverTheEbookOpensOnTheTitlePage)
{
    const ToolRun run = make();
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(TestSupport::epubcheckErrors(out()), QString());
    const Archive archive = readArchive(out());
    // Without a cover the spine starts on the title page, and package.opf says nothing of a cover.
    EXPECT_EQ(spineOf(archive), (QStringList { "title", "chapter-1", "chapter-2" }));
    EXPECT_FALSE(archive.entries.contains("OEBPS/cover.png"));
    EXPECT_FALSE(archive.entries.value("OEBPS/package.opf").contains("cover"));
}

TEST_F(EbookTest, ABookWithoutChaptersIsStillAValidEbook)
{
    // An empty title and no chapters must still make a book epubcheck passes.
    writeFile(resolved(), R"({"title": "", "chapters": []})");
    const ToolRun run = make();
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(TestSupport::epubcheckErrors(out()), QString());
}

TEST_F(EbookTest, WhatCantBeReadFailsWithASentenceAndLeavesNoFile)
{
    struct Case
    {
        QByteArray resolved;
        QStringList extra;
        QString line;
    };
    // A file with a .jpg name whose bytes are not a PNG, used as the cover in the last case.
    writeFile(m_dir.filePath("cover.jpg"), "\xff\xd8\xff\xe0 not a png");
    const QList<Case> cases {
        { "[]", {}, "Error: The resolved book can't be read: the top level is not an object." },
        { R"({"title": "T"})", {},
            "Error: The resolved book can't be read: the book has no list of chapters." },
        { R"({"title": "T", "chapters": [{"days": [{"messages": []}]}]})", {},
            "Error: The resolved book can't be read: day 1 of chapter 1 has no text “day”." },
        { R"({"title": "T", "chapters": []})", { "--cover", m_dir.filePath("cover.jpg") },
            QStringLiteral("Error: The cover picture %1 is not a PNG picture.")
                .arg(m_dir.filePath("cover.jpg")) },
    };
    // Each case overwrites the resolved book and runs; it must end with code 1, its own last error
    // line and no ebook.
    for (const Case &c : cases) {
        writeFile(resolved(), c.resolved);
        const ToolRun run = make(c.extra);
        EXPECT_EQ(run.exitCode, 1) << c.resolved.constData();
        EXPECT_EQ(run.lastErrorLine(), c.line);
        EXPECT_FALSE(QFile::exists(out()));
    }
    // Without --id the command refuses with code 2 and names the flags it needs.
    const ToolRun missing = runTool({ "ebook", "--resolved", resolved(), "--out", out() });
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.lastErrorLine(), "Error: ebook needs --resolved, --id and --out.");
}

} // namespace
