#include "touchesstep.h"

#include "bookfonts.h"
#include "insights/pinpages.h"
#include "model/day.h"
#include "model/text.h"
#include "ui/clampedlabel.h"
#include "ui/style.h"
#include "ui/toggleswitch.h"
#include "wizardlook.h"
#include "wizardmodel.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Stacks a headline over the given widgets in a margin-free column with 2-pixel spacing.
QWidget *labelled(const QString &heading, std::initializer_list<QWidget *> below)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(Style::label(heading, Style::Text::Headline));
    for (QWidget *line : below)
        column->addWidget(line);
    return box;
}

} // namespace

TouchesStep::TouchesStep(WizardModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(18);
    m_column->addWidget(dedicationBlock());
    m_column->addWidget(receiptRow());
    // Runs now and on every insightsChanged; each block checks its own pointer, so it is added at
    // most once.
    addInsightBlocks();
    connect(model, &WizardModel::insightsChanged, this, &TouchesStep::addInsightBlocks);
    connect(model, &WizardModel::changed, this, &TouchesStep::refresh);
    refresh();
}

void TouchesStep::addInsightBlocks()
{
    if (!m_pin && m_model->firstLove())
        m_column->insertWidget(2, pinRow());
    if (!m_wordsBlock && !suggestedWords(m_model->insights()).isEmpty())
        m_column->addWidget(wordsBlock());
}

// Starts with the message count between from and effectiveTo (0 without insights), then adds up to
// three receipt lines, each with its label and value upper-cased and isolated. The pieces are
// joined by middle dots, as in "MESSAGES n · LABEL VALUE".
QString TouchesStep::receiptPreview(const WizardModel &model)
{
    const std::optional<Insights> &insights = model.insights();
    QStringList pieces { QStringLiteral("MESSAGES ")
        + Style::number(insights ? insights->messages(model.from(), model.effectiveTo()) : 0) };
    // The stretch's own lines, as the printed receipt has them: a reply time
    // or a late night of the whole story would be another book's.
    if (insights) {
        // mid(0, 3) takes at most the first three lines, and value gives an empty string for a
        // missing field.
        for (const QStringList &line : model.receiptLines().value_or(QList<QStringList>()).mid(0, 3))
            pieces.append(Text::isolated(line.value(0).toUpper()) + QLatin1Char(' ')
                + Text::isolated(line.value(1).toUpper()));
    }
    return pieces.join(QStringLiteral(" \u00B7 "));
}

// Reads only moments whose id starts with "words-" and splits each detail on ", ". Each piece is
// split on the closing quote U+201D, and the first part's opening quote is dropped. For example,
// “love” 12 gives ["“love", " 12"], which yields "love".
QStringList TouchesStep::suggestedWords(const std::optional<Insights> &insights)
{
    QStringList words;
    if (!insights)
        return words;
    for (const Insights::Moment &moment : insights->moments) {
        if (!moment.id.startsWith(QLatin1String("words-")))
            continue;
        for (const QString &piece : moment.detail.split(QStringLiteral(", "))) {
            const QStringList parts = piece.split(QChar(0x201D), Qt::SkipEmptyParts);
            // SkipEmptyParts means a piece that holds nothing but the closing quote adds no word.
            if (!parts.isEmpty())
                words.append(parts.first().mid(1));
        }
    }
    return words;
}

// Gives an empty string without a first love or insights. Otherwise it explains why there is
// nothing to pin, or where the message would land.
QString TouchesStep::pinCaption(const WizardModel &model)
{
    const std::optional<BookFile::Message> love = model.firstLove();
    if (!love || !model.insights())
        return {};
    // Only a message the book prints can be pinned; one it leaves out is
    // never offered.
    if (!model.printsLove()) {
        QString why = QStringLiteral("it's left out of this book");
        // A day before from reads "before", a day after effectiveTo reads "after", and any other
        // left-out day keeps the general reason.
        if (love->day() < model.from())
            why = QStringLiteral("that's before this book begins");
        else if (model.effectiveTo() < love->day())
            why = QStringLiteral("that's after this book ends");
        return longDay(love->day()) + QStringLiteral(", but ") + why
            + QStringLiteral(", so it has no page to pin.");
    }
    return longDay(love->day()) + QStringLiteral(". It would land around page ")
        + QString::number(model.loveLanding())
        + QStringLiteral("; choose a later page that means something.");
}

std::optional<QString> TouchesStep::pinCost(const WizardModel &model)
{
    // A message the book doesn't print has no pin, and adds nothing.
    const std::optional<Edits::Pin> pin = model.lovePin();
    if (!pin || !model.insights())
        return std::nullopt;
    // The cost compares the chosen page with the page where the message would land anyway.
    return PinPages::cost(pin->page, model.loveLanding());
}

QWidget *TouchesStep::dedicationBlock()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *heading = Style::label(QStringLiteral("A dedication"), Style::Text::Headline);
    column->addWidget(heading);
    m_dedication = new QPlainTextEdit;
    // The heading names the field for a screen reader.
    heading->setBuddy(m_dedication);
    m_dedication->setObjectName(QStringLiteral("dedication"));
    m_dedication->setFont(WizardLook::withEmoji(Style::bookFont(QStringLiteral("EB Garamond"), 17)));
    m_dedication->setFixedHeight(64 + 16);
    m_dedication->setPlainText(m_model->dedication());
    // Every keystroke writes to the model; refresh never replaces the text while the field has
    // focus.
    connect(m_dedication, &QPlainTextEdit::textChanged, this,
        [this] { m_model->setDedication(m_dedication->toPlainText()); });
    column->addWidget(m_dedication);
    column->addWidget(Style::label(QStringLiteral("It gets a page of its own, before the first chapter."),
        Style::Text::Caption, Style::Tone::Secondary));
    return box;
}

QWidget *TouchesStep::receiptRow()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_receiptPreview = new ClampedLabel(2);
    // The face the app ships, not the desktop's fixed one, which may set a
    // capital's stacked marks ("ẨN ĐẶNG") past its line.
    QFont mono(QString::fromLatin1(BookFonts::screenMono));
    mono.setStyleHint(QFont::Monospace);
    // The pixel size matches the caption style, so the preview lines up with the other captions.
    mono.setPixelSize(Style::font(Style::Text::Caption).pixelSize());
    m_receiptPreview->setFont(mono);
    Style::setTone(m_receiptPreview, Style::Tone::Secondary);
    row->addWidget(labelled(QStringLiteral("A receipt at the back"), { m_receiptPreview }), 1);
    m_receipt = new ToggleSwitch;
    m_receipt->setAccessibleName(QStringLiteral("A receipt at the back"));
    connect(m_receipt, &ToggleSwitch::toggled, this, [this](bool on) {
        Design design = m_model->design();
        design.receipt = on;
        m_model->setDesign(design);
    });
    row->addWidget(m_receipt, 0, Qt::AlignVCenter);
    return box;
}

QWidget *TouchesStep::pinRow()
{
    m_pin = new QWidget;
    auto *row = new QHBoxLayout(m_pin);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_pinCaption = Style::label(QString(), Style::Text::Caption, Style::Tone::Secondary);
    m_pinCost = Style::label(QString(), Style::Text::Caption);
    m_pinCost->setObjectName(QStringLiteral("pinCost"));
    m_pinCost->hide();
    m_pinMoves = Style::label(QString(), Style::Text::Caption);
    m_pinMoves->setObjectName(QStringLiteral("pinMoves"));
    m_pinMoves->hide();
    row->addWidget(labelled(QStringLiteral("Put the first \u201CI love you\u201D on a page you choose"),
                       { m_pinCaption, m_pinCost, m_pinMoves }),
        1);
    m_pinPage = new QLineEdit;
    m_pinPage->setPlaceholderText(QStringLiteral("Page"));
    m_pinPage->setAccessibleName(QStringLiteral("Page for the first \u201CI love you\u201D"));
    m_pinPage->setFixedWidth(64);
    m_pinPage->setAlignment(Qt::AlignRight);
    // Only whole numbers from 1 to 99999 can be typed.
    m_pinPage->setValidator(new QIntValidator(1, 99999, m_pinPage));
    m_pinPage->setText(QString::number(m_model->pinPage()));
    connect(m_pinPage, &QLineEdit::textEdited, this, [this](const QString &text) {
        bool ok = false;
        // textEdited fires only for user edits, so refresh's setText does not write back to the
        // model. Text that is empty or cannot be parsed leaves the pin page as it was.
        const int page = QLocale().toInt(text, &ok);
        if (ok && page >= 1)
            m_model->setPinPage(page);
    });
    row->addWidget(m_pinPage, 0, Qt::AlignVCenter);
    m_pinLove = new ToggleSwitch;
    m_pinLove->setAccessibleName(QStringLiteral("Put the first \u201CI love you\u201D on a page you choose"));
    connect(m_pinLove, &ToggleSwitch::toggled, this, [this](bool on) { m_model->setPinLove(on); });
    row->addWidget(m_pinLove, 0, Qt::AlignVCenter);
    return m_pin;
}

QWidget *TouchesStep::wordsBlock()
{
    auto *box = new QWidget;
    m_wordsBlock = box;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        Style::label(QStringLiteral("Set your words in bold, every time"), Style::Text::Headline));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    for (const QString &word : suggestedWords(m_model->insights())) {
        auto *toggle = new QPushButton(Style::literal(word));
        toggle->setProperty("word", word);
        toggle->setCheckable(true);
        toggle->setAutoDefault(false);
        toggle->setFont(WizardLook::withEmoji(toggle->font()));
        Style::setLook(toggle, Style::ButtonLook::Chip);
        // toggled also fires on setChecked, which is why refresh blocks each button's signals.
        connect(toggle, &QPushButton::toggled, this, [this, word](bool on) {
            QSet<QString> words = m_model->words();
            if (on)
                words.insert(word);
            else
                words.remove(word);
            m_model->setWords(words);
        });
        row->addWidget(toggle);
        m_words.append(toggle);
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

void TouchesStep::refresh()
{
    // The text is replaced only when it differs and the user is not typing, so the cursor is not
    // thrown out of place mid-edit.
    if (!m_dedication->hasFocus() && m_dedication->toPlainText() != m_model->dedication()) {
        const QSignalBlocker quiet(m_dedication);
        m_dedication->setPlainText(m_model->dedication());
    }
    {
        const QSignalBlocker quiet(m_receipt);
        m_receipt->setChecked(m_model->design().receipt);
    }
    m_receiptPreview->setText(receiptPreview(*m_model));
    if (m_model->insights())
        m_model->readReceipt();
    if (m_pin) {
        const QSignalBlocker quiet(m_pinLove);
        const bool offered = m_model->printsLove();
        // When the book does not print the message, the switch is disabled and shown off, while
        // the model's pinLove is left untouched.
        m_pinLove->setEnabled(offered);
        m_pinLove->setChecked(offered && m_model->pinLove());
        m_pinCaption->setText(pinCaption(*m_model));
        const std::optional<QString> cost = pinCost(*m_model);
        m_pinCost->setText(cost.value_or(QString()));
        m_pinCost->setVisible(cost.has_value());
        const std::optional<PinPages::Moved> moved = m_model->movedPin();
        m_pinMoves->setText(moved ? PinPages::movedText(*moved) : QString());
        m_pinMoves->setVisible(moved.has_value());
        Style::setCaution(m_pinMoves);
        // The page field is usable only while pinning is both on and offered.
        m_pinPage->setEnabled(offered && m_model->pinLove());
        // The text is left alone while the field has focus, so a half-typed page is not
        // overwritten.
        if (!m_pinPage->hasFocus())
            m_pinPage->setText(QString::number(m_model->pinPage()));
    }
    for (QPushButton *toggle : m_words) {
        const QSignalBlocker quiet(toggle);
        // Each button is checked exactly when the model's set holds the word stored on that
        // button.
        toggle->setChecked(m_model->words().contains(toggle->property("word").toString()));
    }
}
