/*
 * Makes the small widgets the book's home page is built from: layout helpers (a hairline divider,
 * a margin-free vertical column, a headline label), a cover picture, a clickable row for an extra,
 * and a row for an add-on. CoverPicture takes its size from a chosen picture width at a 5:8 front,
 * keeping shadowRoom on each side and pictureTop above the picture for the shadow. Until
 * setPicture gives an image it shows a spinner centred on that frame; afterwards it paints the
 * image scaled, shadowed and clipped to round corners. ExtraRow is a button whose child labels let
 * the mouse through, so the whole row takes the click, and it paints its own hover wash and focus
 * ring. AddonRow turns a checkbox click into its toggled signal, and setState writes the checked
 * state and price it should show.
 */
#include "bookhomeparts.h"

#include "bookpage.h"
#include "ui/controlpainter.h"
#include "ui/hairline.h"
#include "ui/icons.h"
#include "ui/softshadow.h"
#include "ui/spinner.h"
#include "ui/style.h"
#include "ui/textwrap.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace BookHomeParts {

QWidget *divider(QWidget *parent)
{
    return new Hairline(Qt::Horizontal, parent);
}

// Installs the layout on owner at once, so callers only add to the returned column; margins are
// zero so the parent's layout alone decides the spacing around it.
QVBoxLayout *column(QWidget *owner, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return Style::label(text, Style::Text::Headline, Style::Tone::Primary, parent);
}

} // namespace BookHomeParts

namespace {

// A front panel is 5 inches wide and 8 high.
constexpr double frontAspect = 5.0 / 8.0;
// The shadow fades out within the room the widget keeps around the
// picture: its blur reaches one and a half times its radius.
constexpr qreal shadowRadius = 12;
// Offsets the shadow this many pixels downward, so it shows mostly below the picture's bottom
// edge.
constexpr qreal shadowDrop = 6;

} // namespace

// The spinner is made in the initializer list because setPictureWidth, called right below, already
// moves it.
CoverPicture::CoverPicture(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(Spinner::Size::Regular, this))
{
    // The size is fixed by setPictureWidth from the picture width, so layouts never stretch or
    // squeeze the widget.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPictureWidth(fullWidth);
}

// Each new width refixes the whole widget and recentres the spinner on the new frame: a width of
// 200 gives a frame 200 by round(200 / 0.625) = 320, and a widget 2 × shadowRoom larger in each
// direction.
void CoverPicture::setPictureWidth(int width)
{
    m_width = width;
    setFixedSize(sizeHint());
    const QRect box = frame();
    m_spinner->move(
        box.center() - QPoint(m_spinner->sizeHint().width() / 2, m_spinner->sizeHint().height() / 2));
    update();
}

QSize CoverPicture::sizeHint() const
{
    // The frame's size plus shadowRoom on both sides and both ends, so the blurred shadow is
    // painted inside the widget.
    return { m_width + 2 * shadowRoom, int(std::round(m_width / frontAspect)) + 2 * shadowRoom };
}

QRect CoverPicture::frame() const
{
    // The picture's own rectangle: shadowRoom from the left, pictureTop from the top; arrange
    // measures the page's margins and gaps from this, not from the widget.
    return { shadowRoom, pictureTop, m_width, int(std::round(m_width / frontAspect)) };
}

void CoverPicture::setPicture(const std::optional<QImage> &picture)
{
    m_picture = picture;
    // An empty optional brings the spinner back along with the placeholder.
    m_spinner->setVisible(!picture);
    update();
}

void CoverPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect box = frame();
    // With no picture a flat rounded rectangle fills the frame, under the spinner.
    if (!m_picture) {
        p.setPen(Qt::NoPen);
        p.setBrush(Style::color(Style::Tone::Quaternary));
        p.drawRoundedRect(box, 4, 4);
        return;
    }
    // Scaled to fit the frame, proportions kept, sitting on its bottom edge.
    QSize size = m_picture->size().scaled(box.size(), Qt::KeepAspectRatio);
    // Example: a 400 × 600 image in a 200 × 320 frame scales to 200 × 300, sits 0 px in from the
    // left, and its top is box.bottom() + 1 − 300, which is 20 px below the frame's top; the +1 is
    // needed because QRect::bottom() is one pixel short of the edge.
    const QRect target(
        QPoint(box.left() + (box.width() - size.width()) / 2, box.bottom() + 1 - size.height()), size);
    // Painted before the clip is set, as the shadow lies outside the target the clip keeps.
    SoftShadow::paint(p, target, 3, shadowRadius, QPointF(0, shadowDrop), QColor(0, 0, 0, 72));
    QPainterPath clip;
    clip.addRoundedRect(target, 3, 3);
    // The clip uses the same 3 px radius as the shadow, so the corners of both match.
    p.setClipPath(clip);
    p.drawImage(target, *m_picture);
}

// The labels are children, so a screen reader gets the row's title as the button's own name.
ExtraRow::ExtraRow(const QString &symbol, const QString &title, const QString &detail, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(new QLabel(this))
    , m_title(Style::label(title, Style::Text::Body, Style::Tone::Primary, this))
    , m_detail(Style::label(detail, Style::Text::Caption, Style::Tone::Secondary, this))
    , m_chevron(new QLabel(this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    m_symbol->setPixmap(Icons::pixmap(symbol, 18, Style::brand()));
    m_symbol->setFixedWidth(22);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_chevron->setPixmap(
        Icons::pixmap(QStringLiteral("chevron.right"), 12, Style::color(Style::Tone::Tertiary)));
    TextWrap::keep(m_detail, TextWrap::Lines::NoLoneWord);
    // Mouse events pass through every label to the button underneath, so hover, press and click
    // work anywhere on the row.
    for (QLabel *label : { m_symbol, m_title, m_detail, m_chevron }) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would take the button's text colour, and
        // the detail would lose its tone.
        label->setForegroundRole(QPalette::WindowText);
    }

    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 4, 4);
    row->setSpacing(12);
    row->addWidget(m_symbol);
    row->addLayout(text, 1);
    row->addWidget(m_chevron);
}

void ExtraRow::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    TextWrap::keep(m_detail, TextWrap::Lines::NoLoneWord);
}

QString ExtraRow::title() const
{
    return m_title->text();
}

QString ExtraRow::detail() const
{
    return m_detail->text();
}

// Sized by the row layout built in the constructor, which holds the icon, the two lines of text
// and the chevron.
QSize ExtraRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize ExtraRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void ExtraRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The wash is stronger while pressed (0.16) than while hovered (0.07), and it starts 6 px left
    // of the row, because the row's layout has no left margin and the icon would otherwise touch
    // its edge.
    if (m_hovered || isDown()) {
        p.setPen(Qt::NoPen);
        QColor wash = Style::color(Style::Tone::Quaternary);
        wash.setAlphaF(isDown() ? 0.16 : 0.07);
        p.setBrush(wash);
        p.drawRoundedRect(rect().adjusted(-6, 0, 0, 0), 6, 6);
    }
    // The ring shows only when the focus came by keyboard, not after a mouse click.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        ControlPainter::focusRing(&p, rect(), 6, ControlPainter::colors(palette()));
}

// The hover flag is read by paintEvent; the base class still gets the event.
void ExtraRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ExtraRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Whether the add-on can be chosen now decides the whole row: a checkbox and primary tones if it
// can, a clock and dimmer tones if not, in which case m_box is never set.
AddonRow::AddonRow(const Pricing::Addon &addon, QWidget *parent)
    : QWidget(parent)
    , m_addon(addon)
    , m_price(new QLabel(this))
{
    const bool available = BookPage::isAvailable(addon);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    if (available) {
        auto *box = new QCheckBox(this);
        box->setAccessibleName(addon.name);
        // The box shows the book's order, not its own idea of a click.
        connect(box, &QCheckBox::clicked, this, &AddonRow::toggled);
        m_box = box;
        row->addWidget(box, 0, Qt::AlignTop);
    } else {
        auto *clock = new QLabel(this);
        clock->setPixmap(Icons::pixmap(QStringLiteral("clock"), 14, Style::color(Style::Tone::Tertiary)));
        clock->setFixedWidth(16);
        clock->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        clock->setContentsMargins(0, 2, 0, 0);
        row->addWidget(clock, 0, Qt::AlignTop);
    }
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(Style::label(
        addon.name, Style::Text::Body, available ? Style::Tone::Primary : Style::Tone::Secondary, this));
    text->addWidget(Style::label(addon.detail, Style::Text::Caption, Style::Tone::Secondary, this));
    row->addLayout(text, 1);
    // The price is dimmed to tertiary for an add-on that can't be chosen yet.
    Style::setStyle(m_price, Style::Text::Callout, available ? Style::Tone::Primary : Style::Tone::Tertiary);
    m_price->setAlignment(Qt::AlignRight | Qt::AlignTop);
    row->addWidget(m_price, 0, Qt::AlignTop);
}

// The price is always rewritten; the checked state only where the row has a box.
void AddonRow::setState(bool on, const QString &price)
{
    if (m_box)
        m_box->setChecked(on);
    m_price->setText(price);
}
