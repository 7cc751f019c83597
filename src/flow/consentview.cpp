/*
 * Builds the consent pane shown before a conversation is read: a title naming the other party,
 * what will be read, an optional "Which one is you?" picker, a required tick box, the read button
 * and optional other ways in, set in a centred column that scrolls. Every button runs its action
 * through act(), which stores the picked person with Consent::setMe just before the callback.
 * Looking alone stores nothing. Changing the picker goes through choose(), which either hands the
 * choice to the caller's choose callback or stores it and renames the texts with setName. The read
 * button follows the tick box, and setMemberNames lets the caller relabel picker items later from
 * the parallel m_messages list.
 */
#include "consentview.h"

#include "flow/handoffslot.h"
#include "model/consent.h"
#include "model/day.h"
#include "model/text.h"
#include "ui/centredcolumn.h"
#include "ui/checklabel.h"
#include "ui/icons.h"
#include "ui/keyboardfocus.h"
#include "ui/style.h"
#include "ui/textwrap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The book symbol on a soft tile of the brand colour.
class BookTile : public QWidget
{
public:
    explicit BookTile(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    // Paints a 12%-alpha brand-coloured rounded tile with the book icon centred on it. In the
    // 56-pixel tile, the 30-pixel icon starts at (56 - 30) / 2 = 13 on each axis.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tile = Style::brand();
        tile.setAlphaF(0.12);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(path, tile);
        const int size = 30;
        painter.drawPixmap(QRect((width() - size) / 2, (height() - size) / 2, size, size),
            Icons::pixmap(QStringLiteral("book.closed"), size, Style::brand()));
    }
};

// A button with its explanation beside it, the text's first line level
// with the button's.
QHBoxLayout *explainedButton(QPushButton *button, const QString &explanation)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel *text = Style::label(explanation, Style::Text::Callout, Style::Tone::Secondary);
    // The top margin lowers the text by half the height difference. For a button 30 tall and a
    // font 16 tall, that is 7 pixels, so the first line sits level with the button's text.
    text->setContentsMargins(0, (button->sizeHint().height() - text->fontMetrics().height()) / 2, 0, 0);
    TextWrap::keep(text, TextWrap::Lines::NoLoneWord);
    // Both widgets are aligned to the top so the margin above decides the offset. The text takes
    // all the stretch and wraps beside the button.
    row->addWidget(button, 0, Qt::AlignTop);
    row->addWidget(text, 1, Qt::AlignTop);
    return row;
}

QString okToPrintText(const QString &name)
{
    return QStringLiteral("I'm in this conversation, and ") + Text::isolated(name)
        + QStringLiteral(" is happy to be in a printed book.");
}

QString pickerItem(const QString &name, int messages)
{
    return Text::isolated(name) + QStringLiteral(" (") + Style::number(messages)
        + QStringLiteral(" messages)");
}

QString readsText(const Conversation &conversation, const QString &name)
{
    // The count and the first day come from the conversation, and only the name changes when
    // setName rebuilds this text.
    return QStringLiteral("To make it, Quorvel reads your messages with ") + Text::isolated(name)
        + QStringLiteral(": ") + Style::number(conversation.messages)
        + QStringLiteral(" of them, going back to ") + longDay(conversation.first)
        + QStringLiteral(". It reads them here, on this computer. Nothing is sent anywhere until you order, "
                         "and then only the finished book.");
}

// The column centred in the pane, scrolling down when a long name makes
// the texts taller than the window.
QScrollArea *centredScrolling(QWidget *column)
{
    auto *page = new QWidget;
    CentredColumn::place(page, column, 100, 48);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab stops at the controls inside, and the column follows them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page is resized to the viewport's width, and with the horizontal bar off, long text
    // wraps instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    return scroll;
}

} // namespace

ConsentView::ConsentView(
    const Conversation &conversation, const QString &name, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_conversation(conversation)
    , m_actions(std::move(actions))
    , m_title(Style::label(QStringLiteral("Make a book with ") + Text::isolated(name), Style::Text::Title))
    , m_reads(Style::label(readsText(conversation, name), Style::Text::Title3, Style::Tone::Secondary))
    , m_okToPrint(new QCheckBox)
    , m_okToPrintLabel(new CheckLabel(okToPrintText(name), m_okToPrint))
    , m_read(new QPushButton(QStringLiteral("Read Our Messages")))
{
    // The column is capped at 640 pixels, so on a wide window the lines stay short.
    auto *column = new QWidget;
    column->setMaximumWidth(640);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(22);

    stack->addWidget(new BookTile);
    QFont titleFont = Style::font(Style::Text::Title, Style::Weight::Bold);
    titleFont.setPixelSize(28);
    m_title->setFont(titleFont);
    stack->addWidget(m_title);
    stack->addWidget(m_reads);
    // The picker is offered only when the conversation lists at least two people.
    if (conversation.people && conversation.people->size() >= 2)
        stack->addLayout(pickerRow());
    // The tick box row comes before the read row, and the other ways and the deletion note follow
    // it.
    stack->addLayout(okToPrintRow());
    stack->addLayout(readRow());
    addOtherWays(stack);
    stack->addWidget(Style::label(
        QStringLiteral(
            "You can delete the book, and everything Quorvel made from these messages, at any time."),
        Style::Text::Callout, Style::Tone::Tertiary));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(centredScrolling(column));
}

QLayout *ConsentView::pickerRow()
{
    // Each item shows a formatted text and keeps the raw name as its data. m_messages is filled in
    // the same order so that setMemberNames can rebuild item i's text.
    m_picker = new QComboBox;
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // As wide as the longest name where there is room; a whole name can
    // be wider than the pane, and the picker then narrows.
    m_picker->setMinimumWidth(160);
    for (const Conversation::LogPerson &person : *m_conversation.people) {
        m_picker->addItem(pickerItem(person.name, person.messages), person.name);
        m_messages.append(person.messages);
    }
    // The stored choice when it still names someone here, else the one
    // beside the person the export says the chat is with, else the other
    // one of the person its name names, else the guess: the one the name
    // shown was made with. Only a button stores it: a user who looks and
    // leaves has chosen nobody.
    m_picker->setCurrentIndex(std::max(0, m_picker->findData(Consent::user(m_conversation))));
    // findData gives -1 when Consent::user names nobody here, and max turns that into the first
    // item. m_me is set directly because the change signal is connected only below, so building
    // the picker runs no callback and stores nothing.
    m_me = m_picker->currentData().toString();
    connect(m_picker, &QComboBox::currentIndexChanged, this,
        [this] { choose(m_picker->currentData().toString()); });
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel *label = Style::label(QStringLiteral("Which one is you?"), Style::Text::Body);
    label->setWordWrap(false);
    // The buddy lets the label's mnemonic focus the picker, and the picker's accessible name is
    // taken from the label's text.
    label->setBuddy(m_picker);
    m_picker->setAccessibleName(label->text());
    row->addWidget(label);
    row->addWidget(m_picker);
    row->addStretch(1);
    return row;
}

QLayout *ConsentView::okToPrintRow()
{
    m_okToPrint->setAccessibleName(m_okToPrintLabel->text());
    m_okToPrintLabel->setFont(Style::font(Style::Text::Body));
    // Ticking or unticking the box enables or disables the read button directly. This works
    // together with readRow, which starts that button disabled.
    connect(m_okToPrint, &QCheckBox::toggled, m_read, &QWidget::setEnabled);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_okToPrint, 0, Qt::AlignTop);
    row->addWidget(m_okToPrintLabel, 1);
    return row;
}

QLayout *ConsentView::readRow()
{
    Style::setProminent(m_read);
    m_read->setMinimumHeight(30);
    m_read->setEnabled(false);
    // Agreeing goes through act, so the picked person is stored before the agree callback runs.
    connect(m_read, &QPushButton::clicked, this, [this] { act(m_actions.agree); });
    // Return reads, window-wide, once the box is ticked.
    KeyboardFocus::onReturn(
        this,
        [this] {
            // Return clicks only a button that is enabled and shown, so an unticked box makes
            // Return do nothing here. The handler returns true either way.
            if (m_read->isEnabled() && m_read->isVisible())
                m_read->click();
            return true;
        },
        KeyboardFocus::ReturnReach::Window);
    auto *row = new QHBoxLayout;
    row->addWidget(m_read);
    row->addStretch(1);
    return row;
}

void ConsentView::addOtherWays(QVBoxLayout *stack)
{
    // The explained buttons share one width, so their explanations start at
    // one edge.
    QList<QPushButton *> explained;
    if (m_actions.wrapped) {
        auto *wrapped = new QPushButton(QStringLiteral("See Our Wrapped"));
        explained.append(wrapped);
        // With autoDefault off, the button doesn't become the default when it gets focus, so
        // Return stays with the read handler.
        wrapped->setAutoDefault(false);
        stack->addLayout(explainedButton(wrapped,
            QStringLiteral("A free set of cards with the numbers from your ")
                + (m_conversation.group ? QStringLiteral("group chat") : QStringLiteral("conversation"))
                + QStringLiteral(
                    ", read on this computer. No message is quoted on a card, and nothing is printed.")));
        connect(wrapped, &QPushButton::clicked, this, [this] { act(m_actions.wrapped); });
    }

    if (m_actions.web) {
        // The same host is shown on the button and in its explanation.
        const QString host = HandoffSlot::host();
        auto *web = new QPushButton(QStringLiteral("Make It on ") + host);
        explained.append(web);
        web->setAutoDefault(false);
        stack->addLayout(explainedButton(web,
            QStringLiteral("Sends this conversation, as text, to ") + host
                + QStringLiteral(
                    " and opens it in your browser, to make the Wrapped and the book there, like "
                    "on your phone.")));
        connect(web, &QPushButton::clicked, this, [this] { act(m_actions.web); });
    }
    // For example, buttons whose size hints are 120 and 150 wide both get a minimum of 150, and
    // with no optional action nothing changes.
    int widest = 0;
    for (QPushButton *button : std::as_const(explained))
        widest = std::max(widest, button->sizeHint().width());
    for (QPushButton *button : std::as_const(explained))
        button->setMinimumWidth(widest);
}

// This rebuilds every text that holds the name. The box's accessible name is copied again because
// it was copied once from the label and doesn't follow it.
void ConsentView::setName(const QString &name)
{
    m_title->setText(QStringLiteral("Make a book with ") + Text::isolated(name));
    m_reads->setText(readsText(m_conversation, name));
    m_okToPrintLabel->setText(okToPrintText(name));
    m_okToPrint->setAccessibleName(m_okToPrintLabel->text());
}

void ConsentView::choose(const QString &me)
{
    // m_me is kept before either branch, so a later act() stores the latest pick.
    m_me = me;
    // The window's library names the chat anew, a number as its contact.
    if (m_actions.choose) {
        m_actions.choose(me);
        return;
    }
    // Without a callback, the pick is stored at once and the texts are renamed to the other party
    // when Consent finds one.
    Consent::setMe(m_conversation, me);
    // A chat export is with the one the user isn't.
    if (const std::optional<QString> other = Consent::otherParty(m_conversation))
        setName(*other);
}

void ConsentView::setMemberNames(const std::function<QString(const QString &)> &memberName)
{
    if (!m_picker)
        return;
    for (int i = 0; i < m_picker->count(); ++i) {
        // memberName receives the raw name held as item data, and a missing count reads as 0
        // through value().
        const QString item = pickerItem(memberName(m_picker->itemData(i).toString()), m_messages.value(i));
        // Items are set only when their text changed, so repeated calls leave unchanged items
        // alone.
        if (m_picker->itemText(i) != item)
            m_picker->setItemText(i, item);
    }
}

void ConsentView::act(const std::function<void()> &action)
{
    // Nothing is stored for a conversation without people, or while no one has been picked.
    if (m_conversation.people && !m_me.isEmpty())
        Consent::setMe(m_conversation, m_me);
    // An empty action is skipped, but the store above still happens.
    if (action)
        action();
}
