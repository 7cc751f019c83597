// The Wrapped in the window over fourteen months of messages: the cards in
// both shapes, a look of one's own, a year chosen, one that fails and one
// that loads after it, the typeface menu and the claim sheets; and the
// cards and the film's frames as they are saved.
#include "app/mainwindow.h"
#include "gallery.h"
#include "samplewindow.h"
#include "uitestsupport.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"
#include "wrapped/claimsheet.h"
#include "wrapped/wrappedcardview.h"
#include "wrapped/wrappedfixture.h"
#include "wrapped/wrappedframe.h"
#include "wrapped/wrappedinspector.h"
#include "wrapped/wrappedvideo.h"
#include "wrapped/wrappedview.h"
#include "wrapped/wrappedviewtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using Gallery::atEverySize;

namespace {

// Finds an inspector button by its tooltip. The first match wins, and nullptr means none matched;
// the callers click the result without checking it.
QAbstractButton *swatch(WrappedView *view, const QString &name)
{
    for (QAbstractButton *button : view->inspector()->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == name)
            return button;
    }
    return nullptr;
}

// Clicks the centre of segment index out of of equal segments in the child widget with objectName
// name. For example, index 1 of 2 on a control 200 pixels wide gives x = 200 * 3 / 4 = 150. The
// ASSERT_TRUE returns only from this helper.
void chooseSegment(WrappedView *view, const QString &name, int index, int of)
{
    QWidget *segments = view->findChild<QWidget *>(name);
    ASSERT_TRUE(segments);
    QTest::mouseClick(segments, Qt::LeftButton, {},
        QPoint(segments->width() * (2 * index + 1) / (2 * of), segments->height() / 2));
}

// Scrolls the panel that holds widget until it is in view.
void scrollTo(QWidget *widget)
{
    // Only the nearest enclosing scroll area is moved. A widget outside any scroll area is left as
    // it is.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            area->ensureWidgetVisible(widget);
            return;
        }
    }
}

void fill(ClaimSheet *sheet, const QString &screenshot)
{
    // Types into each line edit that is picked out by its placeholder text and leaves any other
    // edits empty. Every checkbox is then ticked, and the screenshot path is attached last.
    for (QLineEdit *edit : sheet->findChildren<QLineEdit *>()) {
        if (edit->placeholderText() == QLatin1String("Link to your post"))
            QTest::keyClicks(edit, QStringLiteral("https://social.example/p/1"));
        else if (edit->placeholderText() == QLatin1String("Your email"))
            QTest::keyClicks(edit, QStringLiteral("pat@example.com"));
        else if (edit->placeholderText() == QLatin1String("Views"))
            QTest::keyClicks(edit, QStringLiteral("12,400"));
    }
    for (QCheckBox *box : sheet->findChildren<QCheckBox *>())
        box->setChecked(true);
    sheet->setScreenshot(screenshot);
}

// Every card of a Wrapped in both shapes, each in another look, and
// frames of its film, as two pictures.
void cardsAndFrames(const Wrapped &wrapped, const QString &cardsState, const QString &framesState)
{
    // Each card gets a 380-pixel column after a 20-pixel left margin, so 10 cards make an image
    // 3820 by 1060. Within a column the story shape sits above the post shape.
    QImage cards(int(wrapped.cards.size()) * 380 + 20, 1060, QImage::Format_ARGB32_Premultiplied);
    cards.fill(Qt::gray);
    QPainter painter(&cards);
    for (qsizetype i = 0; i < wrapped.cards.size(); ++i) {
        // y starts 20 pixels down and moves past each rendered image plus a 20-pixel gap.
        int y = 20;
        for (const WrappedSettings::Format format :
            { WrappedSettings::Format::Story, WrappedSettings::Format::Post }) {
            // variedSettings gives each card index and shape its own look.
            const WrappedSettings settings = variedSettings(i, format);
            const QImage image = WrappedCardView::render(
                { wrapped.cards[i], wrapped, settings, QStringLiteral("FRIEND-7Q2K"), {}, 1 }, 1);
            painter.drawImage(20 + int(i) * 380, y, image);
            y += image.height() + 20;
        }
    }
    // The painter is ended so that all its drawing is in the image before the image is saved.
    painter.end();
    Gallery::savePicture(cards, QStringLiteral("wrapped-cards"), cardsState);

    WrappedSettings settings;
    // The film plan is made from these settings, with two cards selected and disclose turned on.
    settings.selection = { QStringLiteral("busiest"), QStringLiteral("love") };
    settings.disclose = true;
    const WrappedVideo::Plan plan = WrappedVideo::plan(wrapped, settings);
    // Eight moments of the film, each of which becomes one frame.
    const QList<double> times { 1.0, 2.0, 3.4, 4.5, 5.25, 6.5, 8.0, 11.0 };
    QImage frames(int(times.size()) * 380 + 20, 680, QImage::Format_ARGB32_Premultiplied);
    frames.fill(Qt::gray);
    QPainter film(&frames);
    for (qsizetype i = 0; i < times.size(); ++i) {
        // Each frame is painted at 1080 by 1920 with the painter scaled by 3, so the painting
        // works in a 360 by 640 space. The frame is then drawn into a 360 by 640 slot.
        QImage frame(1080, 1920, QImage::Format_ARGB32_Premultiplied);
        QPainter at(&frame);
        at.scale(3, 3);
        WrappedFrame::paint(at, times[i], plan, wrapped, settings, QStringLiteral("FRIEND-7Q2K"));
        at.end();
        // The slots are 380 pixels apart after a 20-pixel margin, so eight frames fill an image
        // 3060 by 680.
        film.drawImage(QRect(20 + int(i) * 380, 20, 360, 640), frame);
    }
    film.end();
    Gallery::savePicture(frames, QStringLiteral("wrapped-video"), framesState);
}

} // namespace

// Captures the Wrapped screen in both shapes, with its own look and the typeface menu, the year
// menu and three year states, and a failed save. It then fills and sends both claim sheets, taking
// each one empty, filled and answered.
TEST(WrappedScreens, TheCardsTheirLookAndTheClaims)
{
    Gallery::inBothAppearances([] {
        // A window of 1280 by 820 over the twoYearsOfUs book.
        SampleWindow sample(SampleWindow::Consent::Book, QSize(1280, 820), twoYearsOfUs());
        MainWindow *window = sample.window();
        WrappedView *view = sample.wrapped();
        ASSERT_TRUE(view);
        // This window's service's standing, not one a window before it kept.
        ASSERT_TRUE(TestSupport::waitUntil(
            [] { return !Rewards::shared().loading() && Rewards::shared().status().has_value(); }))
            << "the rewards standing loaded";
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("story"));
        // Switches to the Shape control's second segment for the post shot. The first segment is
        // chosen again afterwards so the later shots are in the story shape.
        chooseSegment(view, QStringLiteral("Shape"), 1, 2);
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("post"));
        chooseSegment(view, QStringLiteral("Shape"), 0, 2);

        // The Names control's third segment stays chosen for the rest of this test.
        chooseSegment(view, QStringLiteral("Names"), 2, 3);
        swatch(view, QStringLiteral("Custom"))->click();
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("own-look"));
        QComboBox *typeface = view->inspector()->typefacePicker();
        atEverySize(
            window, QStringLiteral("wrapped"), QStringLiteral("typeface-menu"),
            [&] {
                // A user scrolls to the field before opening it.
                scrollTo(typeface);
                typeface->showPopup();
            },
            [&] { typeface->hidePopup(); });
        // Goes back to a named swatch once the custom look has been shown.
        swatch(view, QStringLiteral("Oxblood"))->click();

        QComboBox *years = view->inspector()->yearPicker();
        atEverySize(
            window, QStringLiteral("wrapped"), QStringLiteral("year-menu"), [&] { years->showPopup(); },
            [&] { years->hidePopup(); });
        // setCurrentIndex does not emit activated, because QComboBox emits that only on a user's
        // choice. It is emitted here so the view's handler runs.
        years->setCurrentIndex(1);
        emit years->activated(1);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoadingYear(); }));
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("one-year"));
        // The shot after this one is named year-failed.
        view->pickYear(2019);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoadingYear(); }));
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("year-failed"));
        // Another year that loads: the failed one's sentence has gone.
        years->setCurrentIndex(2);
        emit years->activated(2);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoadingYear(); }));
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("year-after-failure"));

        // A save that fails at each size, a file standing where the folder
        // should be, pressed as a user does: the button scrolled into view.
        QTemporaryDir dir;
        // A plain file named taken. The path answered below lies under that file, so it cannot be
        // made into a folder.
        const QString blocked = dir.filePath(QStringLiteral("taken"));
        TestSupport::writeFile(blocked, "a file");
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("save-failed"), [&] {
            auto *save
                = qobject_cast<QPushButton *>(TestSupport::findText(view, QStringLiteral("Save Cards…")));
            scrollTo(save);
            Gallery::settle();
            // An answer is queued inside the lambda, once for each size, since each size presses
            // the button once.
            TestSupport::desktop().answers.append({ blocked + QStringLiteral("/cards") });
            save->click();
            // EXPECT rather than ASSERT, so a failed wait at one size still lets the other sizes
            // run.
            EXPECT_TRUE(TestSupport::waitUntil([&] { return view->error() && !view->exporting(); }))
                << "the cards' save failed";
        });

        const QString screenshot = dir.filePath(QStringLiteral("post.png"));
        // A small dark red picture is written into the temporary folder for the claim sheets to
        // attach.
        QImage picture(40, 70, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        picture.save(screenshot);
        // Runs once for each claim kind, and names its screens claim-sheet-share and
        // claim-sheet-viral.
        for (const auto &[kind, name] : { std::pair { Rewards::Claim::Kind::Share, "share" },
                 std::pair { Rewards::Claim::Kind::Viral, "viral" } }) {
            const QString screen = QStringLiteral("claim-sheet-%1").arg(QLatin1String(name));
            view->claim(kind);
            ClaimSheet *sheet = view->claimSheet();
            ASSERT_TRUE(sheet);
            atEverySize(window, screen, QStringLiteral("empty"));
            fill(sheet, screenshot);
            atEverySize(window, screen, QStringLiteral("filled"));
            // Presses the first button that is the default or carries either of the two sending
            // labels.
            for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
                if (button->isDefault() || button->text() == QLatin1String("Get My Code")
                    || button->text() == QLatin1String("Send for Review")) {
                    button->click();
                    break;
                }
            }
            // Waits for the sheet to hold either a result or an error before the sent shot.
            ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->result() || sheet->error(); }))
                << "the claim answered";
            atEverySize(window, screen, QStringLiteral("sent"));
            sheet->reject();
            // A short wait after rejecting, before the next kind opens its own sheet.
            QTest::qWait(50);
        }
    });
}

// Someone known only by a number kept without spaces: the cards name them
// by its last four digits, and by the number as the window writes it
// when names are shown in full.
TEST(WrappedScreens, SomeoneKnownByANumber)
{
    // The book is changed once, before either appearance, and both appearances use that same book.
    BookFile book = twoYearsOfUs();
    for (BookFile::Person &person : book.people) {
        // Every person not marked me gets this number as their name.
        if (!person.me)
            person.name = QStringLiteral("+447700900123");
    }
    Gallery::inBothAppearances([&] {
        SampleWindow sample(SampleWindow::Consent::Book, QSize(1280, 820), book);
        MainWindow *window = sample.window();
        WrappedView *view = sample.wrapped();
        ASSERT_TRUE(view);
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("number-initials"));
        // The Names control's second segment for the full shot, then the first one again.
        chooseSegment(view, QStringLiteral("Names"), 1, 3);
        atEverySize(window, QStringLiteral("wrapped"), QStringLiteral("number-full"));
        chooseSegment(view, QStringLiteral("Names"), 0, 3);
    });
}

// A chat with someone whose name is written right to left, in Arabic,
// and messages in Arabic and Hebrew: the consent, the typeface step's
// samples, the Wrapped screen, every card and the film's frames.
TEST(WrappedScreens, AChatWrittenRightToLeft)
{
    BookFile book = twoYearsOfUs();
    // people[1] needs the book to hold at least two people.
    book.people[1].name = u"نور حداد"_s;
    for (qsizetype i = 0; i < book.messages.size(); ++i) {
        BookFile::Message &message = book.messages[i];
        // Indexes count across all messages. The other person's messages at an index divisible by
        // 3 get the Arabic line, and mine at an index divisible by 5 get the Hebrew line.
        if (message.from == u"them" && i % 3 == 0)
            message.text = u"يلا نلتقي الساعة السابعة"_s;
        else if (message.from == u"me" && i % 5 == 0)
            message.text = u"מה קורה? 😂"_s;
    }
    // The first two messages get both lines whatever their sender.
    book.messages[0].text = u"يلا نلتقي الساعة السابعة"_s;
    book.messages[1].text = u"מה קורה? 😂"_s;
    Gallery::inBothAppearances([&] {
        // Consent::None keeps the consent screen up, and pick() must succeed before the shot.
        SampleWindow sample(SampleWindow::Consent::None, QSize(1280, 820), book);
        ASSERT_TRUE(sample.pick());
        atEverySize(sample.window(), QStringLiteral("consent"), QStringLiteral("right-to-left"));
    });
    Gallery::inBothAppearances([&] {
        SampleWindow sample(SampleWindow::Consent::Book, QSize(1280, 820), book);
        WizardView *wizard = sample.wizard();
        ASSERT_TRUE(wizard);
        // Waits up to 20000 ms for isFoundReady before moving to the typeface step.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return wizard->model()->isFoundReady(); }, 20000));
        wizard->model()->setStep(WizardModel::Step::Typeface);
        Gallery::settle(800);
        atEverySize(sample.window(), QStringLiteral("wizard-3-typeface"), QStringLiteral("right-to-left"));
    });
    Gallery::inBothAppearances([&] {
        SampleWindow sample(SampleWindow::Consent::Book, QSize(1280, 820), book);
        WrappedView *view = sample.wrapped();
        ASSERT_TRUE(view);
        atEverySize(sample.window(), QStringLiteral("wrapped"), QStringLiteral("right-to-left-initials"));
        chooseSegment(view, QStringLiteral("Names"), 1, 3);
        atEverySize(sample.window(), QStringLiteral("wrapped"), QStringLiteral("right-to-left-full"));
        chooseSegment(view, QStringLiteral("Names"), 0, 3);
        // The view's own Wrapped; both pictures are saved under the state right-to-left.
        cardsAndFrames(view->wrapped(), QStringLiteral("right-to-left"), QStringLiteral("right-to-left"));
    });
}

TEST(WrappedScreens, EveryCardInBothShapesAndTheFilmsFrames)
{
    cardsAndFrames(sampleWrapped(), QStringLiteral("every-card"), QStringLiteral("frames"));
}

// Two people who answer in 5 and 6 minutes, close enough for a tie, as the
// message tool words their reply card: both rows at the tie's time, in
// both shapes.
TEST(WrappedScreens, TheReplyCardOfATie)
{
    // A book built by hand so that the reply times are exact.
    BookFile book;
    book.format = 1;
    book.style = QStringLiteral("novel");
    book.front.title = QStringLiteral("You & Maya");
    book.people = { { QStringLiteral("me"), QStringLiteral("Sam Lee"), true },
        { QStringLiteral("them"), QStringLiteral("Maya Ortiz"), false } };
    QDateTime at(QDate(2024, 3, 1), QTime(9, 0));
    // Sixty messages alternate, from them at even i and from me at odd i. The clock moves 320 s
    // after an even i and 340 s after an odd i. So each of my replies comes 320 s (5 min 20 s)
    // after their message, and each of theirs comes 340 s (5 min 40 s) after mine.
    for (int i = 0; i < 60; ++i) {
        BookFile::Message message;
        message.id = QString::number(i);
        message.at = at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        message.from = i % 2 ? QStringLiteral("me") : QStringLiteral("them");
        message.text = QStringLiteral("see you at the market");
        book.messages.append(message);
        at = at.addSecs(i % 2 ? 340 : 320);
    }
    const Wrapped wrapped = TestSupport::await(Wrapped::make(book));
    // The card whose id is leftOnRead.
    const Wrapped::Card *card = wrapped.card(QStringLiteral("leftOnRead"));
    ASSERT_TRUE(card);
    // Sized for two 360-pixel images with 20-pixel gaps on the left, between them and on the
    // right: 360 + 360 + 60 = 780.
    QImage both(360 + 360 + 60, 680, QImage::Format_ARGB32_Premultiplied);
    both.fill(Qt::gray);
    QPainter painter(&both);
    int x = 20;
    for (const WrappedSettings::Format format :
        { WrappedSettings::Format::Story, WrappedSettings::Format::Post }) {
        WrappedSettings settings;
        settings.format = format;
        // std::nullopt takes the place of the code string used in cardsAndFrames.
        const QImage image = WrappedCardView::render({ *card, wrapped, settings, std::nullopt, {}, 1 }, 1);
        painter.drawImage(x, 20, image);
        x += image.width() + 20;
    }
    painter.end();
    Gallery::savePicture(both, QStringLiteral("wrapped-cards"), QStringLiteral("reply-tie"));
}
