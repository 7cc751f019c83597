#include "jsontree.h"
#include "printers.h"
#include "textlines.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Brimlow;

// Taking a part ends the line whatever the part's length, so that a reader
// that keeps a view past it fails on every line, not on long ones alone.
TEST(TextLines, TakingAPartEndsTheLineAtEveryLength)
{
    for (const qsizetype length : { 0, 1, 40, (64 << 10) - 1, 64 << 10, 300 << 10 }) {
        const QString text(length, QLatin1Char('x'));
        TextLines lines(QStringLiteral("12:00 <sam> ") + text + QStringLiteral("\nnext\n"));
        lines.lastPass();
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.take(lines.line().sliced(12)), text) << length;
        EXPECT_TRUE(lines.line().isEmpty()) << length;
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.line(), QStringLiteral("next")) << length;
    }
}

// Each reading keeps its own limit: two readings of one file with different
// limits, side by side, don't change each other's.
TEST(TextLines, LongestTextBelongsToEachReading)
{
    const QByteArray accents = QByteArray("é").repeated(10);
    TextLines whole(accents + "\nend\n");
    TextLines cut(accents + "\nend\n");
    cut.setLongestLine(5); // inside the third "é": it stops before it
    ASSERT_TRUE(cut.next());
    ASSERT_TRUE(whole.next());
    EXPECT_EQ(cut.line(), QStringLiteral("éé"));
    EXPECT_EQ(whole.line(), QString::fromUtf8(accents));

    const QByteArray json = "[\"" + accents + "\", \"\\u00e9\\u00e9\"]";
    const auto cutTree = JsonTree::parse(json, 8); // inside the second escape: it stops before it
    const auto wholeTree = JsonTree::parse(json);
    ASSERT_TRUE(cutTree && wholeTree);
    QStringList cutTexts;
    QStringList wholeTexts;
    for (const JsonTree::Node text : cutTree->root())
        cutTexts.append(text.string());
    for (const JsonTree::Node text : wholeTree->root())
        wholeTexts.append(text.string());
    EXPECT_EQ(cutTexts, (QStringList { "éééé", "é" }));
    EXPECT_EQ(wholeTexts, (QStringList { QString::fromUtf8(accents), "éé" }));
}
