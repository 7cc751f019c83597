// One book's road through the window, as a person goes it over the sample
// conversation: the sidebar, the consent screen, every step of the wizard,
// the making screen and the book's page.
#include "app/contentview.h"
#include "app/mainwindow.h"
#include "fakedesktop.h"
#include "flow/bookflow.h"
#include "flow/bookhomeview.h"
#include "flow/consentview.h"
#include "gallery.h"
#include "insights/insights.h"
#include "project/project.h"
#include "samplewindow.h"
#include "ui/card.h"
#include "uitestsupport.h"
#include "wizard/timeline.h"
#include "wizard/wizardmodel.h"
#include "wizard/wizardview.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

using Gallery::atEverySize;

namespace {

// The wizard's step shown, once its slide in has ended.
void settleStep(WizardView *wizard)
{
    // The overlay named stepTransition is the widget that holds the slide's animation
    // (TheWizardBetweenTwoSteps finds it right after go), so waiting for it to vanish means the
    // step has finished sliding; EXPECT rather than ASSERT lets a caller that times out still go
    // on and take its shot.
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return !wizard->findChild<QWidget *>(QStringLiteral("stepTransition")); }))
        << "the step slid in";
    // Gallery::settle runs only after the slide has ended, so no shot catches a step halfway in.
    Gallery::settle();
}

// Gives the lowercase word that the screenshot names use for each step; EveryStepOfTheWizard joins
// it to the step's number, so step 1 being What gives "wizard-1-what".
const char *stepName(WizardModel::Step step)
{
    switch (step) {
    case WizardModel::Step::Found:
        return "found";
    case WizardModel::Step::What:
        return "what";
    case WizardModel::Step::Fit:
        return "fit";
    case WizardModel::Step::Typeface:
        return "typeface";
    case WizardModel::Step::Chapters:
        return "chapters";
    case WizardModel::Step::Cover:
        return "cover";
    case WizardModel::Step::Touches:
        return "touches";
    case WizardModel::Step::Binding:
        return "binding";
    case WizardModel::Step::Shipping:
        return "shipping";
    case WizardModel::Step::Review:
        return "review";
    }
    // Reached only for a value outside the listed cases, and then the name ends in a bare dash.
    return "";
}

} // namespace

// Shoots the sidebar before anyone is chosen, then the consent screen that picking someone leads
// to when no consent is held.
TEST(BookScreens, TheSidebarAndTheConsentScreen)
{
    // The body runs once for each appearance, so every shot below is taken in both.
    Gallery::inBothAppearances([] {
        // Consent::None means nothing is agreed yet, so picking someone opens the consent screen
        // and not the wizard.
        SampleWindow sample(SampleWindow::Consent::None);
        MainWindow *window = sample.window();
        // The sidebar is shot only once the content view has reached its split route; until then
        // there is no sidebar-and-detail layout to capture.
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return sample.content()->route() == ContentView::Route::Split; }));
        // A longer settle than the default, taken once before the first shot of the window.
        Gallery::settle(500);
        atEverySize(window, QStringLiteral("sidebar"), QStringLiteral("choose-someone"));
        // pick selects the sample's person; if it fails, ASSERT ends this appearance's run before
        // the consent shots.
        ASSERT_TRUE(sample.pick());
        atEverySize(window, QStringLiteral("consent"), QStringLiteral("with-website"));
    });
}

// The sample year with someone known only by a UK number and no contact:
// the sidebar, the consent screen, the book's page with its cover and the
// title page name them by the number as written.
TEST(BookScreens, ABookWithSomeoneKnownByANumber)
{
    // A copy of the sample book, changed before any window opens so that every screen reads the
    // changed names.
    BookFile book = SampleWindow::sampleBook();
    for (BookFile::Person &person : book.people) {
        // Every person except the one marked as me is renamed, so whoever the other side is, they
        // show up as the number.
        if (!person.me)
            person.name = QStringLiteral("+44 7700 900123");
    }
    Gallery::inBothAppearances([&] {
        SampleWindow sample(SampleWindow::Consent::None, QSize(1280, 820), book);
        MainWindow *window = sample.window();
        ASSERT_TRUE(sample.pick());
        atEverySize(window, QStringLiteral("consent"), QStringLiteral("number"));
        // The detail pane must be the consent view at this point; qobject_cast gives null for any
        // other widget, and the assert stops the run there.
        auto *consent = qobject_cast<ConsentView *>(sample.content()->detailWidget());
        ASSERT_TRUE(consent);
        // Ticking the print box comes before the read button, so the consent that leads to the
        // book's page includes printing.
        consent->okToPrint()->click();
        consent->readButton()->click();
        ASSERT_TRUE(sample.home());
        atEverySize(window, QStringLiteral("book-page"), QStringLiteral("number"));
        // pages opens the book's pages; the extra 1500 ms settle lets the title page be drawn
        // before it is shot.
        ASSERT_TRUE(sample.pages());
        Gallery::settle(1500);
        atEverySize(window, QStringLiteral("pages"), QStringLiteral("number-title-page"));
    });
}

// The sample with a long first "I love you": the found step's card keeps
// the whole sentence, its answer included.
TEST(BookScreens, TheFoundStepWithALongFirstLoveYou)
{
    BookFile book = SampleWindow::sampleBook();
    // The insights are read from the unchanged book only to learn which message the first-love
    // moment points at.
    const Insights insights = Insights::read(book);
    const auto love = std::find_if(insights.moments.cbegin(), insights.moments.cend(),
        [](const Insights::Moment &moment) { return moment.id == u"first-love"; });
    // Without a first-love moment there is nothing to lengthen, so the test stops here.
    ASSERT_NE(love, insights.moments.cend());
    // Only the text changes and the message ids stay the same, so the moment still points at the
    // same message, now with the long sentence.
    for (BookFile::Message &message : book.messages) {
        if (message.id == love->messageID)
            message.text = QStringLiteral("I love you, and I have wanted to say it since the night we missed "
                                          "the last train home together");
    }
    Gallery::inBothAppearances([&] {
        // Consent::Book means consent is already held, so the window opens straight into the
        // wizard.
        SampleWindow sample(SampleWindow::Consent::Book, QSize(1280, 820), book);
        WizardView *wizard = sample.wizard();
        ASSERT_TRUE(wizard);
        // The found step is shot only once the model says its findings are ready, waiting up to 20
        // s.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return wizard->model()->isFoundReady(); }, 20000));
        settleStep(wizard);
        atEverySize(sample.window(), QStringLiteral("wizard-0-found"), QStringLiteral("long-love"));
    });
}

// Half way from the first step to the second: the new step slides in from
// the trailing edge, fading in, over the first going out.
TEST(BookScreens, TheWizardBetweenTwoSteps)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        WizardView *wizard = sample.wizard();
        ASSERT_TRUE(wizard);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return wizard->model()->isFoundReady(); }, 20000));
        settleStep(wizard);
        // Shared between the setup and the undo lambdas: the first sets it for each size, the
        // second drives the same animation to its end.
        QVariantAnimation *slide = nullptr;
        // The first lambda sets up each size's shot and the second undoes it, so every size starts
        // again from the first step.
        atEverySize(
            sample.window(), QStringLiteral("wizard-1-what"), QStringLiteral("sliding-in"),
            [&] {
                settleStep(wizard);
                wizard->go(1);
                // The transition widget exists right after go(1); the QVariantAnimation inside it
                // drives the slide.
                slide = wizard->findChild<QWidget *>(QStringLiteral("stepTransition"))
                            ->findChild<QVariantAnimation *>();
                // Pausing and then setting the time to 45 ms fixes one frame, so every size shows
                // the slide at the same moment.
                slide->pause();
                slide->setCurrentTime(45);
            },
            [&] {
                // Running the slide to its end lets the transition finish before go(-1) returns to
                // the first step for the next size.
                slide->setCurrentTime(slide->duration());
                wizard->go(-1);
            });
    });
}

TEST(BookScreens, EveryStepOfTheWizard)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        MainWindow *window = sample.window();
        WizardView *wizard = sample.wizard();
        ASSERT_TRUE(wizard);
        WizardModel *model = wizard->model();
        // Prices are needed first, because the Fit and Binding branches copy them and put them
        // back.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model->pricing().has_value(); }));
        for (int number = 0; number < WizardModel::stepCount; ++number) {
            // stepAt is dereferenced without a check, which holds for each number below stepCount.
            const WizardModel::Step step = *WizardModel::stepAt(number);
            settleStep(wizard);
            // The cover step is shot only after its preview exists, waiting up to two minutes for
            // it to be drawn.
            if (step == WizardModel::Step::Cover)
                ASSERT_TRUE(TestSupport::waitUntil([&] { return model->coverPreview().has_value(); }, 120000))
                    << "the cover drawn";
            const QString screen
                = QStringLiteral("wizard-%1-%2").arg(number).arg(QLatin1String(stepName(step)));
            atEverySize(window, screen, QStringLiteral("first"));
            // The day card can only be opened when there is a celebration; the first one is opened
            // before each size and closed by Gallery::closePopups after it.
            if (step == WizardModel::Step::Found && !model->insights()->celebrations.isEmpty()) {
                auto *timeline = wizard->stepView()->findChild<Timeline *>();
                ASSERT_TRUE(timeline);
                atEverySize(
                    window, screen, QStringLiteral("day-card"),
                    [&] { timeline->openCard(model->insights()->celebrations.first()); },
                    Gallery::closePopups);
            } else if (step == WizardModel::Step::What) {
                // Clicks the first card in the step view and shoots the result as own-dates;
                // nothing is undone before the wizard moves on.
                wizard->stepView()->findChildren<Card *>().first()->click();
                atEverySize(window, screen, QStringLiteral("own-dates"));
            } else if (step == WizardModel::Step::Fit) {
                // A copy of the real prices with 30 pages a volume is shown, and the real prices
                // are put back right after so that later steps see them.
                const Pricing prices = *model->pricing();
                Pricing small = prices;
                small.pagesPerVolume = 30;
                model->setPricing(small);
                atEverySize(window, screen, QStringLiteral("volumes"));
                model->setPricing(prices);
            } else if (step == WizardModel::Step::Touches && model->firstLove()) {
                // The first love is pinned 89 pages after the page it would land on, for the
                // pin-later shot.
                model->setPinLove(true);
                model->setPinPage(model->loveLanding() + 89);
                atEverySize(window, screen, QStringLiteral("pin-later"));
                // A pin the book has a few pages after the first "I love
                // you", pushed off its page by it.
                const QString loveDay = model->firstLove()->day();
                // Held as a shared pointer so the project can be pinned directly while the model
                // is changed around it.
                std::shared_ptr<Project> project = model->project();
                // The love pin is switched off while another message is chosen and pinned.
                model->setPinLove(false);
                // Takes the first message with text after the love's day that lands at least 5
                // pages past the love's page, and pins it 3 pages later; with the love landing on
                // 40, a message on 43 is skipped and one on 47 is pinned to 50.
                for (const BookFile::Message &message : project->book().messages) {
                    if (message.text && message.day() > loveDay) {
                        const int lands = model->insights()->landingPage(
                            model->from(), message.day(), model->pageModel());
                        if (lands < model->loveLanding() + 5)
                            continue;
                        project->pin(message, lands + 3);
                        break;
                    }
                }
                model->setPinLove(true);
                // The love is pinned again, 60 pages past its landing, and movedPin must report
                // that this pin moves the other one.
                model->setPinPage(model->loveLanding() + 60);
                EXPECT_TRUE(model->movedPin());
                atEverySize(window, screen, QStringLiteral("pin-moves-another"));
                model->setPinLove(false);
                // A stretch that begins after the first "I love you": the
                // row says why there is nothing to pin.
                const QString from = model->from();
                // The book's start is set to the day after the love's day, so the love falls
                // before the book; the old start is put back afterwards.
                model->setFrom(QDate::fromString(loveDay, Qt::ISODate).addDays(1).toString(Qt::ISODate));
                atEverySize(window, screen, QStringLiteral("love-before-book"));
                model->setFrom(from);
            } else if (step == WizardModel::Step::Binding) {
                // Same as the Fit step: 30 pages a volume for the three-books shot, then the real
                // prices restored.
                const Pricing prices = *model->pricing();
                Pricing small = prices;
                small.pagesPerVolume = 30;
                model->setPricing(small);
                atEverySize(window, screen, QStringLiteral("three-books"));
                model->setPricing(prices);
            } else if (step == WizardModel::Step::Shipping) {
                // The recipient is changed on a copy of the order, which is then set back on the
                // model.
                Order order = model->order();
                order.recipient = QStringLiteral("someone");
                model->setOrder(order);
                atEverySize(window, screen, QStringLiteral("someone"));
            }
            // Moves on after every step except the last, and the next pass's settleStep waits for
            // that slide.
            if (number + 1 < WizardModel::stepCount)
                wizard->go(1);
        }
    });
}

// "Change Setup" on a book made with "Make It for Me": the first step
// shows the stretch the book has.
TEST(BookScreens, TheWizardReopenedOnAMadeBook)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        MainWindow *window = sample.window();
        BookHomeView *home = sample.home();
        ASSERT_TRUE(home);
        // findText returns a widget; the cast is null unless it is a push button, which the assert
        // checks.
        auto *setup
            = qobject_cast<QPushButton *>(TestSupport::findText(home, QStringLiteral("Change Setup")));
        ASSERT_TRUE(setup);
        setup->click();
        // The wizard's model is made after the click, so the wait first checks that it exists and
        // then that its insights have been counted.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            WizardModel *model = sample.flow()->wizard();
            return model && model->insights().has_value();
        }));
        // Found through the window, since the wizard here is opened from the book's page.
        WizardView *wizard = window->findChild<WizardView *>();
        ASSERT_TRUE(wizard);
        settleStep(wizard);
        // Shot under the what step's name, in the reopened state.
        atEverySize(window, QStringLiteral("wizard-1-what"), QStringLiteral("reopened"));
    });
}

TEST(BookScreens, TheMakingScreenAndTheBooksPage)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        MainWindow *window = sample.window();
        // The flow must still be in Making mode when shot, or the typesetting screen would not be
        // on show.
        ASSERT_TRUE(sample.making());
        ASSERT_EQ(sample.flow()->mode(), BookFlow::Mode::Making);
        atEverySize(window, QStringLiteral("making"), QStringLiteral("typesetting"));

        // home waits for the book's page that follows the making screen.
        BookHomeView *home = sample.home();
        ASSERT_TRUE(home);
        atEverySize(window, QStringLiteral("book-page"), QStringLiteral("top"));
    });
}

TEST(BookScreens, TheBooksPageWhileItsEbookIsMade)
{
    Gallery::inBothAppearances([] {
        FakeDesktop desktop;
        // The fake desktop is swapped in before the window is made, so the save below goes through
        // it.
        const TestSupport::DesktopSwap swap(&desktop);
        SampleWindow sample;
        ASSERT_TRUE(sample.making());
        BookHomeView *home = sample.home();
        ASSERT_TRUE(home);
        // The save button gets focus before its menu action is triggered.
        home->saveButton()->setFocus();
        // The action is found by its menu text, ellipsis character included.
        home->saveAction(QStringLiteral("Save Ebook File…"))->trigger();
        // The ebook must still be in the making when the shot is taken.
        ASSERT_TRUE(home->isMakingEbook());
        atEverySize(sample.window(), QStringLiteral("book-page"), QStringLiteral("making-ebook"));
        // Waits up to two minutes for the ebook to be finished, so the run does not end while it
        // is still being made.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !home->isMakingEbook(); }, 120000))
            << "the ebook made";
    });
}
