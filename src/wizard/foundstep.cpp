/*
 * Shows a spinner line until the model has insights, then builds the findings once per total and
 * plays them in. refresh decides whether to build. build makes a fresh tree holding the counter,
 * the month grid, a timeline when there are celebrations, up to six moment cards and a closing
 * note. startReveal then either shows all of it at once or starts a timed reveal. Each reveal step
 * advances m_phase, works out the counts, pushes them to the widgets through apply and schedules
 * the next step with a clock alarm; the last step sets the model's foundReady.
 */
#include "foundstep.h"

#include "monthgrid.h"
#include "project/project.h"
#include "timeline.h"
#include "ui/card.h"
#include "ui/icons.h"
#include "ui/spinner.h"
#include "ui/style.h"
#include "ui/tabularnumber.h"
#include "ui/textwrap.h"
#include "wizardlook.h"
#include "wizardmodel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Twenty-four steps of 28 ms each bring the count from zero to the total, about two thirds of a
// second.
constexpr int countingSteps = 24;

// The name the waiting line reads with: the first person who isn't the
// user, "them" when there is none.
QString otherName(const BookFile &book)
{
    for (const BookFile::Person &person : book.people) {
        if (!person.me)
            return person.name;
    }
    return QStringLiteral("them");
}

// A text button styled as a link, its symbol tinted in the brand colour.
QPushButton *linkButton(const QString &symbol, const QString &text)
{
    auto *button = new QPushButton(Icons::icon(symbol, Style::brand()), text);
    Style::setLink(button);
    return button;
}

} // namespace

// The waiting row is made once and stays at the top of m_stack above every later build; only
// refresh decides whether it shows.
FoundStep::FoundStep(WizardModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QVBoxLayout(this))
    , m_waiting(new QWidget)
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(18);

    auto *row = new QHBoxLayout(m_waiting);
    row->setContentsMargins(0, 20, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Spinner(Spinner::Size::Small));
    row->addWidget(Style::label(
        QStringLiteral("Reading your messages with ") + otherName(model->project()->book()) + QChar(0x2026),
        Style::Text::Body, Style::Tone::Secondary));
    row->addStretch(1);
    m_stack->addWidget(m_waiting);

    connect(model, &WizardModel::insightsChanged, this, &FoundStep::refresh);
    // A change of order only re-sorts the timeline in place. The guard covers the time before
    // insights arrive, and insights without celebrations, when there is no timeline.
    connect(model, &WizardModel::orderChanged, this, [this] {
        if (m_timeline)
            m_timeline->refresh();
    });
    // Insights may already be in the model when the step is made: this first refresh builds them
    // at once.
    refresh();
}

// m_model is a QPointer, so a model destroyed first is left alone.
FoundStep::~FoundStep()
{
    // Leaving during the reveal still ends it: the user can go on.
    if (m_revealing && !m_ready && m_model)
        m_model->setFoundReady(true);
}

// Maps a moment key to the Wrapped card telling the same story; only moments whose key is here get
// a share button. The table is built on the first call.
const QHash<QString, QString> &FoundStep::wrappedCard()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("first"), QStringLiteral("first") },
        { QStringLiteral("first-love"), QStringLiteral("love") },
        { QStringLiteral("streak"), QStringLiteral("streak") },
        { QStringLiteral("late"), QStringLiteral("late") },
        { QStringLiteral("busiest"), QStringLiteral("busiest") },
        { QStringLiteral("emoji"), QStringLiteral("emoji") },
        { QStringLiteral("words"), QStringLiteral("words") },
    };
    return table;
}

// Every emoji moment and every words moment share one card, so ids starting "emoji" fold to
// "emoji" and those starting "words" fold to "words". Any other id, "first-love" for one, is its
// own key.
QString FoundStep::momentKey(const QString &id)
{
    if (id.startsWith(QLatin1String("emoji")))
        return QStringLiteral("emoji");
    if (id.startsWith(QLatin1String("words")))
        return QStringLiteral("words");
    return id;
}

void FoundStep::refresh()
{
    const std::optional<Insights> &insights = m_model->insights();
    m_waiting->setVisible(!insights);
    // m_revealedTotal starts at -1, so the first insights build even with a total of 0. Later
    // insights with the same total leave the built step, and its reveal, as they are.
    if (!insights || insights->total == m_revealedTotal)
        return;
    m_revealedTotal = insights->total;
    build(*insights);
}

void FoundStep::build(const Insights &insights)
{
    // The old tree goes whole, with its counter, grid, timeline and cards. The pending alarm of
    // the old reveal is dropped with it, and the old cards leave m_moments.
    delete m_loaded;
    m_alarm.reset();
    m_moments.clear();
    m_loaded = new QWidget;
    auto *stack = new QVBoxLayout(m_loaded);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);
    stack->addLayout(counterRow());
    m_grid = new MonthGrid;
    m_grid->setDays(insights.days);
    stack->addWidget(m_grid);
    // With no celebrations m_timeline is null, and both apply and the orderChanged handler skip
    // it.
    m_timeline = insights.celebrations.isEmpty() ? nullptr : timeline(insights);
    if (m_timeline)
        stack->addWidget(m_timeline);
    stack->addLayout(momentGrid(insights));
    m_note = makeItNote();
    stack->addWidget(m_note);
    m_stack->addWidget(m_loaded);
    // The reveal starts last, as apply uses every part made above.
    startReveal(insights);
}

QLayout *FoundStep::counterRow()
{
    // The count and its words share a baseline.
    auto *counter = new QHBoxLayout;
    counter->setSpacing(8);
    m_counter = new TabularNumber;
    QFont big = Style::font(Style::Text::LargeTitle, Style::Weight::Semibold);
    big.setPixelSize(34);
    m_counter->setFont(big);
    auto *words = Style::label(QStringLiteral("messages read"), Style::Text::Body, Style::Tone::Secondary);
    words->setWordWrap(false);
    // Both widgets sit on the bottom, so differing descents would part their baselines. A count
    // with descent 9 beside words with descent 4 gives the words a bottom margin of 5, lifting
    // their baseline to the count's. A larger word descent gives no margin rather than a negative
    // one.
    const int drop = QFontMetrics(big).descent() - QFontMetrics(words->font()).descent();
    words->setContentsMargins(0, 0, 0, std::max(0, drop));
    counter->addWidget(m_counter, 0, Qt::AlignBottom);
    counter->addWidget(words, 0, Qt::AlignBottom);
    counter->addStretch(1);
    return counter;
}

Timeline *FoundStep::timeline(const Insights &insights)
{
    Timeline::Actions actions;
    // Each action captures the model's QPointer by value, so the timeline's calls go straight to
    // the model.
    actions.order = [model = m_model] { return model->order(); };
    actions.setOrder = [model = m_model](const Order &order) { model->setOrder(order); };
    actions.onBook = [model = m_model](const Celebration &celebration) { model->makeBook(celebration); };
    if (m_model->onWrapped()) {
        actions.onShare = [model = m_model](const Celebration &celebration) {
            // A shared moment is named by its celebration id with a "moment-" prefix.
            model->onWrapped()(QStringLiteral("moment-") + celebration.id);
        };
    }
    auto *timeline = new Timeline(insights.celebrations, m_model->pricing(), std::move(actions));
    // The timeline is the connection's context, so the connection ends when this timeline is
    // deleted with its tree; until then m_timeline is this same timeline.
    connect(m_model, &WizardModel::pricingChanged, timeline,
        [this] { m_timeline->setPricing(m_model->pricing()); });
    return timeline;
}

QLayout *FoundStep::momentGrid(const Insights &insights)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Three equal columns and at most six cards: moment i sits at row i / 3, column i % 3, so i =
    // 4 falls in the middle of the second row.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    const QList<Insights::Moment> moments = insights.moments.mid(0, 6);
    for (int i = 0; i < moments.size(); ++i) {
        const Insights::Moment &moment = moments[i];
        QWidget *card = momentCard(i, moment.id, moment.symbol, moment.title, moment.detail);
        grid->addWidget(card, i / 3, i % 3);
        m_moments.append(card);
    }
    return grid;
}

QWidget *FoundStep::makeItNote()
{
    auto *box = new QWidget;
    auto *note = new QHBoxLayout(box);
    note->setContentsMargins(0, 0, 0, 0);
    note->setSpacing(12);
    auto *makeIt
        = Style::label(QStringLiteral("\u201CMake it for me\u201D picks the stretch, typeface, cover and "
                                      "binding. You can change any of it after."),
            Style::Text::Callout, Style::Tone::Secondary);
    note->addWidget(makeIt, 1);
    if (m_model->onWrapped()) {
        auto *wrapped = linkButton(QStringLiteral("chart.bar"), QStringLiteral("See It as a Wrapped"));
        // The note's button passes no card, where a moment's share button passes one.
        connect(wrapped, &QPushButton::clicked, this, [this] { m_model->onWrapped()(std::nullopt); });
        note->addWidget(wrapped, 0, Qt::AlignBottom);
    }
    return box;
}

void FoundStep::startReveal(const Insights &insights)
{
    m_total = insights.total;
    m_momentCount = int(insights.moments.size());
    m_phase = 0;
    m_counted = 0;
    m_monthsShown = 0;
    m_shown = 0;
    m_ready = false;
    // A model that already holds foundReady means the step was seen before: every count goes to
    // its end, the step is ready and no alarm is set.
    if (m_model->isFoundReady()) {
        // Seen before: everything at once.
        m_counted = m_total;
        m_monthsShown = m_grid->count();
        m_shown = m_momentCount;
        m_ready = true;
        apply();
        return;
    }
    // m_revealing marks a reveal in progress; the destructor uses it to end an interrupted reveal.
    m_revealing = true;
    apply();
    reveal();
}

QWidget *FoundStep::momentCard(
    int index, const QString &id, const QString &symbol, const QString &title, const QString &detail)
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("moment-") + id);
    card->setCursor(Qt::ArrowCursor);
    card->setFocusPolicy(Qt::NoFocus);
    card->content()->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(WizardLook::symbol(symbol, 14, Style::color(Style::Tone::Primary)), 0, Qt::AlignTop);
    auto *heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    // A moment is often named after a person, whose whole name can be
    // wider than the card: it wraps, never leaving a word alone.
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    heading->setFont(WizardLook::withEmoji(Style::font(Style::Text::Subheadline, Style::Weight::Semibold)));
    TextWrap::keep(heading, TextWrap::Lines::NoLoneWord);
    top->addWidget(heading, 1);
    // A share button appears only when the model has a Wrapped to open and the moment's key has a
    // card. The card name is looked up now and captured by value.
    if (m_model->onWrapped() && wrappedCard().contains(momentKey(id))) {
        auto *share = new QToolButton;
        share->setIcon(
            Icons::icon(QStringLiteral("square.and.arrow.up"), Style::color(Style::Tone::Secondary)));
        share->setAutoRaise(true);
        share->setToolTip(QStringLiteral("Share as a story card"));
        // Heard apart from the other cards' buttons, by its own card.
        share->setAccessibleName(QStringLiteral("Share as a story card: ") + title);
        share->setCursor(Qt::PointingHandCursor);
        share->setIconSize(QSize(14, 14));
        connect(share, &QToolButton::clicked, this,
            [this, card = wrappedCard().value(momentKey(id))] { m_model->onWrapped()(card); });
        top->addWidget(share, 0, Qt::AlignTop);
    }
    card->content()->addLayout(top);
    // The whole sentence, however many lines it takes: a detail often ends
    // in its point ("… said it back 34 days later."), which a cut would lose.
    auto *text = new QLabel(detail);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(WizardLook::withEmoji(Style::font(Style::Text::Caption)));
    Style::setTone(text, Style::Tone::Secondary);
    // At least three lines high and never under 44 px, so a short detail still gives its card room
    // for three lines.
    text->setMinimumHeight(std::max(44, 3 * text->fontMetrics().lineSpacing()));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TextWrap::keep(text, TextWrap::Lines::NoLoneWord);
    card->content()->addWidget(text);
    // A card beside a taller one keeps its words together at the top.
    card->content()->addStretch(1);
    // A hidden card keeps its space, so the grid does not shift as the cards appear one by one.
    QSizePolicy keep = card->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    card->setSizePolicy(keep);
    Q_UNUSED(index);
    return card;
}

void FoundStep::reveal()
{
    ++m_phase;
    if (m_phase <= countingSteps) {
        // Phases 1 to 24 count up. The qint64 keeps total times phase from overflowing an int, and
        // phase 24 gives exactly the total and every month. With 10,000 messages, phase 6 shows
        // 2,500; with 30 months it shows int(0.25 × 30) = 7.
        m_counted = int(qint64(m_total) * m_phase / countingSteps);
        m_monthsShown = int(double(m_phase) / countingSteps * m_grid->count());
        apply();
        advance(28ms);
        return;
    }
    // There is at least one 90 ms step here even with no moments, so the ready parts come a pause
    // after the count ends.
    const int moments = std::max(1, m_momentCount);
    if (m_phase <= countingSteps + moments) {
        // Phase 25 shows the first moment, phase 26 the second, and so on.
        m_shown = m_phase - countingSteps;
        apply();
        advance(90ms);
        return;
    }
    finishReveal();
}

void FoundStep::advance(std::chrono::milliseconds pause)
{
    // Each step schedules only the next one; the new alarm replaces the one that just fired.
    m_alarm = Clock::current().after(pause, [this] { reveal(); });
}

void FoundStep::finishReveal()
{
    m_ready = true;
    m_revealing = false;
    apply();
    // foundReady is set only when it is not already set, so a model that is already ready is not
    // set again.
    if (!m_model->isFoundReady())
        m_model->setFoundReady(true);
}

void FoundStep::apply()
{
    // Every change to the reveal's state reaches the screen only through here, so the getters and
    // what the user sees agree.
    m_counter->setText(Style::number(m_counted));
    m_grid->setShown(m_monthsShown);
    for (int i = 0; i < m_moments.size(); ++i)
        m_moments[i]->setVisible(i < m_shown);
    if (m_timeline)
        m_timeline->setVisible(m_ready);
    m_note->setVisible(m_ready);
}
