/*
 * Checks the card renderer through its static helpers and its pixels: content() builds a card from
 * the shared sample with chosen settings and animation progress, WrappedCardView::render turns it
 * into an image, and the counters below measure colours in areas of that image. A story render is
 * 1080×1920 and a post 1080×1080, and the widget's size hint is a third of the story, so positions
 * here are in render pixels. The CardText tests use a tiny QImage only as a paint device for
 * measuring fonts and layout.
 */
#include "uitestsupport.h"
#include "wrapped/cardtext.h"
#include "wrapped/ribbon.h"
#include "wrapped/wrappedcardview.h"
#include "wrappedfixture.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using Format = WrappedSettings::Format;

// Each call builds a fresh sample, so a test can edit the returned card freely; id must name a
// card of the sample, since card(id) is dereferenced.
WrappedCardView::Content content(const QString &id, WrappedSettings settings = {}, double progress = 1)
{
    const Wrapped wrapped = sampleWrapped();
    return { *wrapped.card(id), wrapped, settings, u"FRIEND-7Q2K"_s, std::nullopt, progress };
}

// Red, green and blue must each be within tolerance, and alpha is ignored; for example (250,10,10)
// is near (252,8,12) at the default 3.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of a colour in a rectangle of the picture.
int count(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    // QRect's right() and bottom() are inclusive, so the loops visit width×height pixels, and each
    // true test adds one.
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += test(image.pixelColor(x, y));
    return found;
}

// The rows of a rectangle that hold a colour.
int rowsWith(const QImage &image, const QRect &area, QColor colour)
{
    // Each row is checked as a one-pixel-high strip, and a row adds one if any pixel in it is near
    // the colour, however many are.
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        rows += count(image, QRect(area.left(), y, area.width(), 1), [&](QColor c) {
            return near(c, colour);
        }) > 0;
    return rows;
}

// The separate runs of rows that hold a colour, top to bottom.
int bandsWith(const QImage &image, const QRect &area, QColor colour)
{
    // Counts rising edges: a band starts where a row holds the colour and the row above did not,
    // so rows found as 0,1,1,0,1 give two bands. Colours up to 12 off per channel count here,
    // looser than the default 3.
    int bands = 0;
    bool inside = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool found = count(image, QRect(area.left(), y, area.width(), 1), [&](QColor c) {
            return near(c, colour, 12);
        }) > 0;
        bands += found && !inside;
        inside = found;
    }
    return bands;
}

} // namespace

TEST(WrappedCardView, TheFigureCountsUpThenShowsTheDocumentsText)
{
    // busiest's count becomes 200 and its text becomes words, so a number shown mid-animation can
    // only come from counting up to count.
    WrappedCardView::Content card = content(u"busiest"_s);
    card.card.count = 200;
    card.card.big = u"two hundred"_s;
    card.progress = 0.5;
    // At progress 0.5 the figure already shows 175 of 200, and at 0.9 it shows 2,002 of 2,004,
    // rounded and with a thousands separator; these values are consistent with 1−(1−p)³
    // (0.875×200, 0.999×2004).
    EXPECT_EQ(WrappedCardView::shownBig(card), u"175"_s);
    card.progress = -1;
    // Progress below zero shows 0, not a negative figure.
    EXPECT_EQ(WrappedCardView::shownBig(card), u"0"_s);
    card.card.count = 2004;
    card.progress = 0.9;
    EXPECT_EQ(WrappedCardView::shownBig(card), u"2,002"_s);
    card.progress = 1;
    // Only at full progress does the card's own text replace the number.
    EXPECT_EQ(WrappedCardView::shownBig(card), u"two hundred"_s);

    WrappedSettings full;
    full.names = WrappedSettings::Names::Full;
    // A {me} figure is written as the full name under Names::Full and as initials under the
    // default settings.
    EXPECT_EQ(WrappedCardView::shownBig(content(u"talks"_s, full)), u"Sam Lee"_s);
    EXPECT_EQ(WrappedCardView::shownBig(content(u"talks"_s)), u"S.L."_s);
}

TEST(WrappedCardView, RowsFadeInOneAfterAnother)
{
    // At half progress on nine rows, rows 0 to 4 are fully shown and row 5 has not begun; on three
    // rows, row 0 is already full at 0.3 while row 1 is still 0 at 0.25. The exact comparisons
    // with 1.0 and 0.0 require clamped results, not merely close ones.
    EXPECT_EQ(WrappedCardView::rowProgress(0.5, 0, 9), 1.0);
    EXPECT_EQ(WrappedCardView::rowProgress(0.5, 4, 9), 1.0);
    EXPECT_EQ(WrappedCardView::rowProgress(0.5, 5, 9), 0.0);
    EXPECT_DOUBLE_EQ(WrappedCardView::rowProgress(0.25, 1, 3), 0.0);
    EXPECT_DOUBLE_EQ(WrappedCardView::rowProgress(0.3, 0, 3), 1.0);
    EXPECT_EQ(WrappedCardView::rowProgress(1, 8, 9), 1.0);
}

TEST(WrappedCardView, TheRibbonSitsOnAThirtyTwoUnitGrid)
{
    // In an 18-point square one grid unit is 18/32 = 0.5625, so 5.625 and 12.375 are units 10 and
    // 22 across, and 1.6875 is unit 3 down. In the 64×32 rectangle a unit is 1, so the expected
    // box is 12 units wide and 26 tall.
    const QPainterPath ribbon = Ribbon::path(QRectF(0, 0, 18, 18));
    ASSERT_EQ(ribbon.elementCount(), 6);
    EXPECT_EQ(QPointF(ribbon.elementAt(0)), QPointF(5.625, 1.6875));
    EXPECT_EQ(QPointF(ribbon.elementAt(1)), QPointF(12.375, 1.6875));
    EXPECT_EQ(QPointF(ribbon.elementAt(3)), QPointF(9, 13.1625));
    // Centred in a wide rectangle by its smaller side.
    EXPECT_EQ(Ribbon::path(QRectF(0, 0, 64, 32)).boundingRect(), QRectF(10, 3, 12, 26));
}

TEST(WrappedCardView, DrawsOnTheThemesBackgroundWithTheRibbonInTheAccent)
{
    // Every preset theme gets a background string that QColor can't parse, and the preset's own
    // palette background still fills all four corners.
    for (const WrappedSettings::Theme theme : WrappedSettings::themes()) {
        WrappedSettings settings;
        settings.theme = theme;
        settings.background = u"#12345"_s;
        const WrappedSettings::Palette palette = settings.palette();
        const QImage story = WrappedCardView::render(content(u"cover"_s, settings));
        ASSERT_EQ(story.size(), QSize(1080, 1920));
        for (const QPoint corner : { QPoint(0, 0), QPoint(1079, 0), QPoint(0, 1919), QPoint(1079, 1919) })
            EXPECT_EQ(story.pixelColor(corner), palette.background)
                << WrappedSettings::themeName(theme).toStdString();
        // The ribbon: 18 points at the footer's start, above the bottom padding.
        EXPECT_GT(count(story, QRect(90, 1920 - 102 - 80, 54, 80),
                      [&](QColor c) { return near(c, palette.accent); }),
            400);
    }
    // Under Custom the same unparseable string gives white.
    WrappedSettings custom;
    custom.theme = WrappedSettings::Theme::Custom;
    custom.background = u"#12345"_s;
    EXPECT_EQ(WrappedCardView::render(content(u"cover"_s, custom)).pixelColor(0, 0), QColor(Qt::white));
}

TEST(WrappedCardView, WordsHaveNoShareBars)
{
    // These are default settings, and rowBand is 900 wide from the 90-pixel side padding.
    // busiest's bars paint over 2,000 accent pixels there, while words and superlatives, whose
    // rows carry text, paint none.
    const WrappedSettings settings;
    const QColor accent = settings.palette().accent;
    const QRect rowBand(90, 960, 900, 700);
    const auto bars = [&](const QString &id) {
        return count(WrappedCardView::render(content(id, settings)), rowBand,
            [&](QColor c) { return near(c, accent); });
    };
    EXPECT_GT(bars(u"busiest"_s), 2000);
    EXPECT_EQ(bars(u"words"_s), 0);
    EXPECT_EQ(bars(u"superlatives"_s), 0);
}

TEST(WrappedCardView, AStoryShowsSevenRowsAndAPostFour)
{
    // Nine rows alternate between the two people, valued 9 down to 1, and each has a share of 1.0,
    // so every bar is full length.
    WrappedCardView::Content many = content(u"busiest"_s);
    many.card.rows.clear();
    for (int i = 0; i < 9; ++i)
        many.card.rows.append({ i % 2 ? u"me"_s : u"nobody"_s, QString::number(9 - i), 1.0 });
    const QColor accent = many.settings.palette().accent;
    // Each full bar crosses a column near the right edge.
    const auto barRows = [&](const QImage &image) {
        // A one-pixel column at mid-width crosses every full bar. The bottom 130 rows are left
        // out, which keeps the footer's accent ribbon from counting as a bar.
        return bandsWith(image, QRect(image.width() / 2, 0, 1, image.height() - 130), accent);
    };
    const QImage story = WrappedCardView::render(many);
    EXPECT_EQ(barRows(story), 7);
    many.format = Format::Post;
    const QImage post = WrappedCardView::render(many);
    EXPECT_EQ(barRows(post), 4);
}

TEST(WrappedCardView, APostCardKeepsTheFooterOfItsSettings)
{
    // Only the card's format is Post here; its settings still say Story, so the footer stays the
    // story's on a 1080×1080 image.
    WrappedCardView::Content card = content(u"busiest"_s);
    card.format = Format::Post;
    const QImage storyFooter = WrappedCardView::render(card);
    ASSERT_EQ(storyFooter.size(), QSize(1080, 1080));
    card.settings.format = Format::Post;
    const QImage postFooter = WrappedCardView::render(card);
    const QColor accent = card.settings.palette().accent;
    // The ribbon's column: 26 of 32 units of an 18- or 15-point square.
    const auto ribbon = [&](const QImage &image) { return rowsWith(image, QRect(72, 940, 60, 139), accent); };
    // The ribbon's height is 26 of 32 units of its square at three pixels a point. That gives
    // 18×3×26/32 = 43 in integer arithmetic for the story footer and 15×3×26/32 = 36 once the
    // settings say Post, each within 4.
    EXPECT_NEAR(ribbon(storyFooter), 18 * 3 * 26 / 32, 4);
    EXPECT_NEAR(ribbon(postFooter), 15 * 3 * 26 / 32, 4);
}

TEST(WrappedCardView, ALongNameShrinksIntoTheCard)
{
    // Under Full names the figure {them} puts the long name in whole, and the detail is cleared.
    Wrapped wrapped = sampleWrapped();
    wrapped.people[1].name = u"Bartholomew Featherstonehaugh-Worthington"_s;
    WrappedSettings full;
    full.names = WrappedSettings::Names::Full;
    WrappedCardView::Content card { *wrapped.card(u"love"_s), wrapped, full, std::nullopt, std::nullopt, 1 };
    card.card.big = u"{them}"_s;
    card.card.detail.clear();
    const QImage image = WrappedCardView::render(card);
    const QColor background = full.palette().background;
    // Ink is any pixel more than 8 off the background in some channel. Columns 0–83 and 996–1079
    // are the 84-pixel side paddings and must stay bare, while the 912 columns between them must
    // hold over 1,000 ink pixels, so the name is drawn but stays inside.
    const auto outside = [&](QColor c) { return !near(c, background, 8); };
    // The figure's band, between the header and the unit: ink only inside
    // the side paddings.
    EXPECT_EQ(count(image, QRect(0, 300, 84, 900), outside), 0);
    EXPECT_EQ(count(image, QRect(996, 300, 84, 900), outside), 0);
    EXPECT_GT(count(image, QRect(84, 300, 912, 900), outside), 1000);
}

TEST(WrappedCardView, EmojiAreInColour)
{
    // A pixel counts as yellow with red above 200, green above 150 and blue below 90, and over
    // 5,000 of them must appear.
    const QImage image = WrappedCardView::render(content(u"emoji"_s));
    // The laughing face is yellow, a colour of no theme.
    EXPECT_GT(count(image, QRect(90, 300, 600, 600),
                  [](QColor c) { return c.red() > 200 && c.green() > 150 && c.blue() < 90; }),
        5000);
}

TEST(WrappedCardView, WidgetDrawsTheSameCardFittedToItsSize)
{
    // The size hint is a third of a story's 1080×1920. At 400×640 the card keeps its 9:16 shape
    // and is 360 wide at full height, so the top-middle pixel is its background while column 2
    // lies among the 40 spare columns.
    WrappedCardView view;
    view.setContent(content(u"cover"_s));
    EXPECT_EQ(view.sizeHint(), QSize(360, 640));
    view.resize(400, 640);
    const QImage shown = view.grab().toImage();
    const QColor background = view.content().settings.palette().background;
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, 2), background);
    // The card keeps its shape: the widget's spare width stays outside it.
    EXPECT_NE(shown.pixelColor(2, shown.height() / 2), background);
}

TEST(CardText, DigitsHaveEqualWidths)
{
    // With tabular digits "1,111" and "8,808" measure the same, while with the default digits
    // "1111" and "8808" differ.
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QFont font = CardText::font(&device, u"Instrument Serif"_s, 150);
    using CardText::Digits;
    EXPECT_DOUBLE_EQ(CardText::width(&device, font, u"1,111"_s, Digits::Tabular),
        CardText::width(&device, font, u"8,808"_s, Digits::Tabular));
    EXPECT_NE(CardText::width(&device, font, u"1111"_s), CardText::width(&device, font, u"8808"_s));
    // One font pixel is one card point whatever the device's resolution.
    QImage dense(10, 10, QImage::Format_ARGB32_Premultiplied);
    // This sets a denser resolution than the image's default, and the width of "2,004" must stay
    // within one point of the default device's.
    dense.setDotsPerMeterX(11811);
    dense.setDotsPerMeterY(11811);
    EXPECT_NEAR(CardText::width(&dense, CardText::font(&dense, u"Instrument Serif"_s, 150), u"2,004"_s),
        CardText::width(&device, font, u"2,004"_s), 1.0);
}

// Names and messages on a card or in a video frame may be in any script:
// each is drawn by a face made for it, never the monospaced face the
// system found first for Arabic, nor as empty boxes; Arabic beside a serif
// in a Naskh.
TEST(CardText, EveryScriptIsDrawnInAFaceMadeForIt)
{
    const QStringList samples { u"مرحبا نور"_s, u"שלום נועה"_s, u"नमस्ते"_s, u"নমস্কার"_s, u"வணக்கம்"_s,
        u"నమస్కారం"_s, u"નમસ્તે"_s, u"ਸਤਿ ਸ੍ਰੀ ਅਕਾਲ"_s, u"ನಮಸ್ಕಾರ"_s, u"നമസ്കാരം"_s, u"ආයුබෝවන්"_s, u"សួស្តី"_s,
        u"ສະບາຍດີ"_s, u"မင်္ဂလာပါ"_s, u"გამარჯობა"_s, u"Բարեւ"_s, u"ሰላም"_s, u"Γειά σου"_s, u"Привет"_s };
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    // The families tested are the sans face and every typeface's family, each at 20 points against
    // every sample.
    QStringList families { WrappedSettings::sansFamily() };
    for (const WrappedSettings::Typeface typeface : WrappedSettings::typefaces())
        families.append(WrappedSettings::family(typeface));
    for (const QString &family : families) {
        const QFont font = CardText::font(&device, family, 20);
        for (const QString &sample : samples) {
            QTextLayout laid(sample, font, &device);
            laid.beginLayout();
            laid.createLine().setLineWidth(10000);
            laid.endLayout();
            const QList<QGlyphRun> runs = laid.glyphRuns();
            // Non-letters such as spaces and marks are skipped. Each letter must be supported by
            // some glyph run's raw font, since none would leave it without a face, and that face
            // must not be fixed-pitch.
            for (const char32_t c : sample.toUcs4()) {
                if (!QChar::isLetter(c))
                    continue;
                const auto run = std::find_if(runs.cbegin(), runs.cend(),
                    [c](const QGlyphRun &run) { return run.rawFont().supportsCharacter(c); });
                ASSERT_NE(run, runs.cend()) << family.toStdString() << ": " << sample.toStdString();
                const QString face = run->rawFont().familyName();
                EXPECT_FALSE(QFontDatabase::isFixedPitch(face))
                    << family.toStdString() << ": " << sample.toStdString() << " in " << face.toStdString();
                // Arabic must come in Noto Naskh Arabic beside every family except the sans.
                if (QChar::script(c) == QChar::Script_Arabic && family != WrappedSettings::sansFamily())
                    EXPECT_EQ(face, u"Noto Naskh Arabic"_s) << family.toStdString();
            }
        }
    }
}

TEST(CardText, LongTextsShrinkThenAreCutAtTheirLastLine)
{
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    const QFont font = CardText::font(&device, u"Instrument Serif"_s, 34, QFont::Normal, true);
    const QString text = u"the words keep going long after anyone would read them on a card"_s;
    // At 300 wide and two lines at most the sentence doesn't fit, so it is cut, and the second
    // line ends in an ellipsis (U+2026).
    const CardText::Paragraph cut = CardText::wrap(&device, font, text, 300, 2);
    EXPECT_TRUE(cut.cut);
    ASSERT_EQ(cut.lines.size(), 2);
    EXPECT_TRUE(cut.lines.last().endsWith(u'\u2026'));

    // Starting at 34, at 230 wide and three lines at most, the result is a smaller size that holds
    // the whole sentence. It has no cut, and its lines rejoined with spaces give back the text
    // word for word.
    const CardText::Paragraph shrunk = CardText::shrinkToFit(&device, font, 34, text, 230, 3, 0.6);
    EXPECT_FALSE(shrunk.cut);
    EXPECT_LE(shrunk.lines.size(), 3);
    EXPECT_LT(shrunk.font.pointSizeF(), font.pointSizeF());
    EXPECT_EQ(shrunk.lines.join(u' '), text);
}

TEST(WrappedCardView, EveryCardDrawsInBothShapes)
{
    const Wrapped wrapped = sampleWrapped();
    // Each card gets a 380-pixel column. At a render scale of 1 a column holds a 360×640 story
    // above a 360×360 post: 20 + 640 + 20 + 360 + 20 = 1060, the sheet's height.
    QImage sheet(int(wrapped.cards.size()) * 380 + 20, 1060, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < wrapped.cards.size(); ++i) {
        int y = 20;
        for (const Format format : { Format::Story, Format::Post }) {
            const WrappedSettings settings = variedSettings(i, format);
            const QImage image = WrappedCardView::render(
                { wrapped.cards[i], wrapped, settings, u"FRIEND-7Q2K"_s, {}, 1 }, 1);
            // Each image must match WrappedCardView::size for its format at this scale.
            ASSERT_EQ(image.size(), WrappedCardView::size(format).toSize());
            painter.drawImage(20 + int(i) * 380, y, image);
            y += image.height() + 20;
        }
    }
    painter.end();
}
