/*
 * Helpers for the app's screen tests. A single fake desktop lives for the whole process, and
 * DesktopSwap puts another in its place for a scope. Flags record whether the run sits on a
 * private keyring or a bare bus. Switches cover the palette and the dialog button layout, with
 * colour measures, polling waits, lookups of visible text, focus-ring measurement and a tab-order
 * walk. runScreenTests is the screen binaries' entry point: it fixes the environment and a
 * temporary home, builds the styled QApplication, installs the fake desktop and adds a listener
 * that restores it before every test.
 */
#include "uitestsupport.h"

#include "model/helpers.h"
#include "ui/accessibility.h"
#include "ui/appstyle.h"
#include "ui/desktop.h"
#include "ui/style.h"
#include "wizard/bookfonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QProxyStyle>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace TestSupport {

FakeDesktop &desktop()
{
    // A function-local static, built on first use and shared by every test in the process.
    static FakeDesktop fake;
    return fake;
}

DesktopSwap::DesktopSwap(Desktop *desktop)
{
    Desktop::setInstance(desktop);
}

DesktopSwap::~DesktopSwap()
{
    // Always goes back to the shared fake, not to whatever desktop was installed before the swap.
    Desktop::setInstance(&TestSupport::desktop());
}

namespace {
// Set only by runScreenTests from the environment.
bool privateKeyring = false;
bool bareBus = false;
} // namespace

bool onPrivateKeyring()
{
    return privateKeyring;
}

void setOnPrivateKeyring(bool onIt)
{
    privateKeyring = onIt;
}

void PrivateKeyringRequired::SetUp()
{
    if (onPrivateKeyring())
        return;
    // Ends the whole process with status 2 instead of failing one test, since every test of the
    // fixture would need the keyring.
    std::fprintf(stderr,
        "These tests use a keyring: run them through tests/support/with-keyring.sh, which gives them a "
        "private one.\n");
    std::exit(2);
}

bool onBareBus()
{
    return bareBus;
}

void setOnBareBus(bool onIt)
{
    bareBus = onIt;
}

void inBothAppearances(const std::function<void(const QString &appearance)> &check)
{
    const QPalette before = QApplication::palette();
    // The check runs for light, then dark; the palette from before is put back afterwards.
    for (const bool dark : { false, true }) {
        Style::usePalette(dark ? Style::darkPalette() : Style::lightPalette());
        check(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    }
    Style::usePalette(before);
}

namespace {

class LayoutStyle : public QProxyStyle
{
public:
    // Wraps a fresh AppStyle, which QProxyStyle takes ownership of.
    explicit LayoutStyle(int layout)
        : QProxyStyle(new AppStyle)
        , m_layout(layout)
    { }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *answer) const override
    {
        // Only the dialog button layout is overridden; layout is a QDialogButtonBox::ButtonLayout
        // value.
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }

private:
    int m_layout;
};

} // namespace

DialogButtonLayout::DialogButtonLayout(int layout)
    : m_palette(QApplication::palette())
{
    QApplication::setStyle(new LayoutStyle(layout));
    // Changing the application style resets the palette, so the one saved before is applied again;
    // the destructor does the same after going back to AppStyle.
    Style::usePalette(m_palette);
}

DialogButtonLayout::~DialogButtonLayout()
{
    QApplication::setStyle(new AppStyle);
    Style::usePalette(m_palette);
}

double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &color) {
        auto channel = [](double value) {
            // Linearises an sRGB channel before weighting it into relative luminance.
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
            + 0.0722 * channel(color.blueF());
    };
    const double one = luminance(a);
    const double two = luminance(b);
    // Ratio from 1 to 21: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and a colour against
    // itself gives 1.
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

int colorDistance(const QColor &a, const QColor &b)
{
    // Sum of absolute channel differences, from 0 to 765; alpha is ignored.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor inkOf(QWidget *widget)
{
    // Rendered at twice the widget's size, with device pixel ratio 2, onto its window colour.
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    const QColor ground = widget->palette().color(QPalette::Window);
    image.fill(ground);
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Pixels more than 90 from the background count as ink, tallied by exact colour, so
            // the single most frequent ink colour wins.
            if (colorDistance(QColor(pixel), ground) > 90)
                ++counts[pixel];
        }
    }
    // With no ink pixel at all the background colour comes back.
    QRgb most = ground.rgb();
    int seen = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > seen) {
            most = it.key();
            seen = it.value();
        }
    }
    return QColor(most);
}

int columnDistance(QWidget *widget, int x, const QColor &color)
{
    const QImage drawn = widget->grab().toImage();
    // x is in logical pixels, scaled by the grab's pixel ratio; the result is the largest distance
    // from color anywhere down that column.
    const int column = int(x * drawn.devicePixelRatio());
    int most = 0;
    for (int y = 0; y < drawn.height(); ++y)
        most = std::max(most, colorDistance(drawn.pixelColor(column, y), color));
    return most;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before any wait, so one already true returns at once; events run
    // for 10 ms between checks.
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    // Returns whether the window became active within QTest's default timeout.
    return QTest::qWaitForWindowActive(window);
}

namespace {

QString textOf(QWidget *widget)
{
    // Only labels, buttons and group boxes give text; any other widget gives an empty string.
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    return {};
}

} // namespace

QWidget *findText(QWidget *root, const QString &text)
{
    // Returns the first match in findChildren order. Visibility is judged relative to root, so a
    // hidden root still counts. Looking for an empty string matches the first visible widget
    // without text.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->isVisibleTo(root) && textOf(widget) == text)
            return widget;
    }
    return nullptr;
}

QStringList visibleTexts(QWidget *root)
{
    QStringList texts;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root))
            continue;
        const QString text = textOf(widget);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

namespace {

// Every test starts on the tests' own desktop with nothing asked of it,
// whatever ran before it in the same process (ctest runs each test alone; a
// person running a whole binary, or the gallery, does not).
class FreshDesktop : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        // Reinstalled as well as reset, in case a test swapped in another desktop and left it.
        Desktop::setInstance(&TestSupport::desktop());
        TestSupport::desktop().reset();
    }
};

} // namespace

int strongFocusPixels(QWidget *window, QWidget *control, QWidget *elsewhere)
{
    // Makes styles draw focus as they do after keyboard navigation.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // Reached by the keys once, the control is scrolled into view.
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Focus goes away and comes back, so before shows the control unfocused but already scrolled
    // into place.
    elsewhere->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // A 6-pixel margin, clipped to the window, also catches a ring drawn outside the control.
    const QRect around
        = QRect(control->mapTo(window, QPoint()), control->size()).adjusted(-6, -6, 6, 6) & window->rect();
    const QImage before = window->grab(around).toImage();
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage after = window->grab(around).toImage();
    int strong = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            // A pixel counts when its colour changed by a contrast ratio of at least 3.
            if (contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3)
                ++strong;
        }
    }
    return strong;
}

int runScreenTests(int argc, char **argv, const QByteArray &platform)
{
    fixTheMachine();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quorvel-test-home-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    // System data and runtime folders also live inside the temporary home.
    qputenv("XDG_DATA_DIRS", root + "/.local/share-system");
    qputenv("XDG_RUNTIME_DIR", root + "/.runtime");
    QDir().mkpath(home.path() + QStringLiteral("/.runtime"));
    // Owner-only permissions, as required of an XDG runtime folder.
    QFile::setPermissions(home.path() + QStringLiteral("/.runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("QT_QPA_PLATFORM", platform);
    // with-keyring.sh names the private keyring it started; the switches go
    // below, so remember whether this is it.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Read before the loop below clears every QUORVEL_ variable; each flag holds only when its
    // variable names the current bus.
    setOnPrivateKeyring(!bus.isEmpty() && qgetenv("QUORVEL_PRIVATE_KEYRING") == bus);
    setOnBareBus(!bus.isEmpty() && qgetenv("QUORVEL_BARE_BUS") == bus);
    // Every development and test switch of the app is off unless a test
    // sets it.
    for (const QString &name : QProcessEnvironment::systemEnvironment().keys()) {
        if (name.startsWith(QLatin1String("QUORVEL_")))
            qunsetenv(name.toUtf8().constData());
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Built after all environment changes, so Qt and the app read the fixed values.
    QApplication app(argc, argv);
    Helpers::setPackageRoot(stage());
    BookFonts::registerFonts();
    Style::apply();
    Accessibility::install();
    Desktop::setInstance(&desktop());

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDesktop);
    // Listeners are in place before the tests run.
    return runAllTests(home.path());
}

QList<QWidget *> tabStops(int most)
{
    QList<QWidget *> stops;
    for (int i = 0; i < most; ++i) {
        QWidget *focus = QApplication::focusWidget();
        // Stops when nothing has focus or focus comes back to the first stop, so one full cycle is
        // collected; most caps the walk.
        if (!focus || (!stops.isEmpty() && focus == stops.first()))
            break;
        stops.append(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}

} // namespace TestSupport
