// The wizard's cover step in the window, every tab, with real typst renders
// and real paintings from the stand-in; and the step before any picture.
#include "app/mainwindow.h"
#include "flow/bookflow.h"
#include "gallery.h"
#include "project/project.h"
#include "samplewindow.h"
#include "service/coverart.h"
#include "uitestsupport.h"
#include "wizard/coverphoto.h"
#include "wizard/coverpreview.h"
#include "wizard/covertest.h"
#include "wizard/covertitlefields.h"
#include "wizard/wizardview.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using Gallery::atEverySize;

namespace {

// Writes one picture for each sky and hill colour pair into the folder that CoverArt::mine gives
// for the project folder, so the photo tab has pictures to offer.
void putPhotos(const QString &folder)
{
    const QString mine = CoverArt::mine(folder);
    const QList<std::pair<QColor, QColor>> colours { { QColor(0x8e, 0xb8, 0xd8), QColor(0x4f, 0x7a, 0x4a) },
        { QColor(0xf0, 0xb0, 0x80), QColor(0x6b, 0x3a, 0x2e) },
        { QColor(0x30, 0x3a, 0x60), QColor(0x15, 0x18, 0x24) },
        { QColor(0xd8, 0xc8, 0xe8), QColor(0x7a, 0x60, 0x8a) } };
    // n numbers the files: "0000000%1" with 0 to 3 gives cover-photo-00000000.jpg through
    // cover-photo-00000003.jpg.
    int n = 0;
    for (const auto &[sky, hill] : colours)
        TestSupport::writeFile(
            mine + QStringLiteral("/cover-photo-0000000%1.jpg").arg(n++), CoverTest::picture(sky, hill));
}

// The wizard of the sample book on its cover step, its pictures drawn.
CoverStep *coverStep(SampleWindow &sample)
{
    WizardView *wizard = sample.wizard();
    // Null with no wizard; EveryTab's ASSERT_TRUE on the result stops the test.
    if (!wizard)
        return nullptr;
    WizardModel *model = wizard->model();
    // Stepping onto the cover draws it, as Continue does.
    wizard->go(int(WizardModel::Step::Cover) - int(model->step()));
    // EXPECT, not ASSERT, so a timeout is recorded and the function still returns; a null result
    // is caught by the caller.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return qobject_cast<CoverStep *>(wizard->stepView()); }))
        << "the cover step shown";
    // Returns only when neither render is running, a front exists and the gallery holds ten
    // designs, waiting up to three minutes.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return !model->isRenderingCover() && !model->isRenderingGallery() && model->coverFront()
                && model->gallery().size() == 10;
        },
        180000))
        << "the cover and its ten designs drawn";
    return qobject_cast<CoverStep *>(wizard->stepView());
}

// True once the front differs from the one captured before the change and no render is running;
// callers capture before just ahead of each change.
bool redrawn(WizardModel *model, const std::optional<QString> &before)
{
    return TestSupport::waitUntil(
        [&] { return model->coverFront() != before && !model->isRenderingCover(); }, 120000);
}

// The menus a panel of the step offers (title ideas, tips, painting
// ideas), each open.
void openEachMenu(QWidget *window, QWidget *panel, const QString &state)
{
    // The first menu's shot takes the bare state name and later ones get a suffix: n++ is 0 for
    // the first, so no suffix, then 1 for the second, which is formatted after the increment as
    // "-2".
    int n = 0;
    for (QToolButton *button : panel->findChildren<QToolButton *>()) {
        // Buttons without a menu, or hidden within the panel, are passed over.
        if (!button->menu() || !button->isVisibleTo(panel))
            continue;
        // Each menu is dropped before its shot and closed by Gallery::closePopups after it, so the
        // next button starts from a closed menu.
        atEverySize(
            window, QStringLiteral("cover"), state + (n++ ? QStringLiteral("-%1").arg(n) : QString()),
            [&] { Gallery::dropDown(button, button->menu()); }, Gallery::closePopups);
    }
}

} // namespace

TEST(CoverScreens, EveryTab)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        MainWindow *window = sample.window();
        // open must succeed first, since the project's folder is reached through the flow's
        // wizard.
        ASSERT_TRUE(sample.open());
        // The pictures go in before the cover step is reached, so the photo tab finds them.
        putPhotos(sample.flow()->wizard()->project()->folder());
        CoverStep *cover = coverStep(sample);
        ASSERT_TRUE(cover);
        WizardModel *model = cover->model();
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("designs"));
        openEachMenu(window, cover->findChild<CoverTitleFields *>(), QStringLiteral("title-ideas"));

        auto *preview = cover->findChild<CoverPreview *>();
        // The whole sheet is drawn as a preview, so the shot waits for coverPreview, not
        // coverFront.
        preview->setWholeSheet(true);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model->coverPreview().has_value(); }, 120000))
            << "the whole sheet drawn";
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("spine-and-back"));
        preview->setWholeSheet(false);

        // before is captured ahead of each change so that redrawn can tell the new front from the
        // old.
        std::optional<QString> before = model->coverFront();
        cover->setTab(CoverStep::Tab::Own);
        ASSERT_TRUE(redrawn(model, before));
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("own"));

        cover->setTab(CoverStep::Tab::Photo);
        // The first photo is used both as the picked cover and, later, as the painting's
        // reference.
        const QString first = CoverArt::photos(model->project()->book(), model->project()->folder()).first();
        before = model->coverFront();
        cover->pick(first);
        ASSERT_TRUE(redrawn(model, before));
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("photo"));
        openEachMenu(window, cover->findChild<CoverPhoto *>(), QStringLiteral("photo-tips"));
        cover->setTab(CoverStep::Tab::Own);
        // The Own tab shot again, now that a picture has been picked.
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("own-with-picture"));

        cover->setTab(CoverStep::Tab::Paint);
        auto *paint = cover->findChild<CoverPaint *>();
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("paint-empty"));
        openEachMenu(window, cover->findChild<CoverPaint *>(), QStringLiteral("painting-ideas"));
        paint->setPrompt(QStringLiteral("Two coffee cups on a rainy windowsill"));
        paint->setUsingReferences(true);
        cover->toggleReference(first);
        before = model->coverFront();
        // The painting shot is taken while painting is under way; painting() reaching 0 and a
        // redrawn front then give the painted shot.
        paint->paintButton()->click();
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("painting"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model->painting() == 0; }, 120000));
        ASSERT_TRUE(redrawn(model, before));
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("painted"));

        // A picture gone from the disk: the cover can't be drawn, and says so.
        Design design = model->design();
        // The design points at a file in the project folder that nothing wrote, so the cover
        // render has to fail.
        design.cover.image = model->project()->folder() + QStringLiteral("/gone.jpg");
        model->setDesign(design);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model->coverFailure().has_value(); }, 120000));
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("failed"));
    });
}

TEST(CoverScreens, ABookWithoutPicturesYet)
{
    Gallery::inBothAppearances([] {
        SampleWindow sample;
        MainWindow *window = sample.window();
        WizardView *wizard = sample.wizard();
        ASSERT_TRUE(wizard);
        // Renders that don't end while the pictures are taken.
        WizardTest::FakeRenders renders;
        // With hold set, the fake renders never end, so the model stays in the rendering state for
        // the waiting shots.
        renders.hold = true;
        WizardModel *model = wizard->model();
        // The renderer is replaced before stepping onto the cover, so the cover's renders go
        // through the fake.
        model->setRenderer(renders.renderer());
        wizard->go(int(WizardModel::Step::Cover) - int(model->step()));
        // Only 5 s: with the fake renderer the gallery render should start at once.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return model->isRenderingGallery(); }, 5000))
            << "the designs being drawn";
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return !wizard->findChild<QWidget *>(QStringLiteral("stepTransition")); }))
            << "the cover step slid in";
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("waiting"));
        auto *cover = qobject_cast<CoverStep *>(wizard->stepView());
        ASSERT_TRUE(cover);
        // putPhotos is never called here, so the photo tab has no pictures to show.
        cover->setTab(CoverStep::Tab::Photo);
        atEverySize(window, QStringLiteral("cover"), QStringLiteral("photo-empty"));
    });
}
