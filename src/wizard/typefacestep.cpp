/*
 * Builds the wizard step where the user picks the book's typeface and, when the book has three or
 * more people, its layout. Each face card holds a Paper sample with two labels, and every label is
 * appended to m_samples in card order, so even indexes are the user's message and odd ones are the
 * other side's. Clicking a card copies the model's design, changes one field and stores it back.
 * The model's designChanged then runs refresh, which marks the selected cards and sets each
 * Paper's sides. insightsChanged runs refreshSamples, which writes the same pair of messages into
 * every card.
 */
#include "typefacestep.h"

#include "project/project.h"
#include "ui/card.h"
#include "ui/clampedlabel.h"
#include "ui/scriptfaces.h"
#include "ui/style.h"
#include "wizardmodel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One layout card: key is what Design.layout stores ("novel" is stored as none), while label and
// description are only shown.
struct LayoutChoice
{
    QString key;
    QString label;
    QString description;
};

// Built once on first call and shared by every step after that.
const QList<LayoutChoice> &layouts()
{
    static const QList<LayoutChoice> list {
        { QStringLiteral("novel"), QStringLiteral("A book"),
            QStringLiteral(
                "Your messages left, everyone else's right, with a name when the speaker changes.") },
        { QStringLiteral("chatroom"), QStringLiteral("A chat room"),
            QStringLiteral(
                "Every message on its own line with its time and a screen name, like an old chat log.") },
    };
    return list;
}

// The far margin the book leaves beside a message: the user's stop this
// share of the measure short of the right, everyone else's start this
// share in, as the book's message layout sets them
// (templates/novel/messages.typ).
constexpr qreal farMargin = 0.22;

// A rounded sheet of paper, near-white in either appearance, with two
// messages on it set as the book sets them: in the book layout mine from
// the left edge, theirs from one indent in, both ragged right; in the chat
// room both from the left edge. A right-to-left message runs from its
// column's right edge instead, ragged left (see setSample).
class Paper : public QWidget
{
public:
    // Apart gives each message the far margin of the book layout; Together gives no margin, as in
    // the chat room.
    enum class Sides { Apart, Together };

    // Adding the labels to a layout installed on this widget makes Paper their parent, which
    // refresh relies on when it casts a label's parentWidget().
    Paper(ClampedLabel *mine, ClampedLabel *theirs)
        : m_mine(mine)
        , m_theirs(theirs)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(4);
        column->addWidget(mine);
        column->addWidget(theirs);
    }

    void setSides(Sides sides)
    {
        m_sides = sides;
        placeLines();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 18), 1));
        painter.setBrush(QColor(0xfc, 0xfc, 0xfc));
        // Inset by half a pixel so the 1-pixel stroke sits on pixel centres and is not clipped at
        // the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        // Margins are recomputed from the new width before the base class handles the event.
        placeLines();
        QWidget::resizeEvent(event);
    }

private:
    void placeLines()
    {
        // Example: a width of 300 minus the 12 + 12 layout margins gives a measure of 276, so the
        // margin is qRound(276 × 0.22) = qRound(60.72) = 61 pixels.
        const int measure = contentsRect().width() - layout()->contentsMargins().left()
            - layout()->contentsMargins().right();
        const int margin = m_sides == Sides::Apart ? qRound(measure * farMargin) : 0;
        // The user's line gives up the right side and the other line gives up the left, which
        // staggers them on the sheet.
        m_mine->setContentsMargins(0, 0, margin, 0);
        m_theirs->setContentsMargins(margin, 0, 0, 0);
    }

    ClampedLabel *m_mine;
    ClampedLabel *m_theirs;
    Sides m_sides = Sides::Apart;
};

// Two messages on paper: always black on near-white, whatever the
// appearance, as they will be printed, with the faces the book prints other
// scripts in.
QWidget *sampleView(const QString &family, QList<ClampedLabel *> &lines)
{
    QFont face = ScriptFaces::withScripts(QFont(family), ScriptFaces::Kind::Serif);
    // A fixed pixel size, so the sample is the same size in every card whatever the screen's font
    // settings.
    face.setPixelSize(17);
    QList<ClampedLabel *> made;
    for (int i = 0; i < 2; ++i) {
        auto *line = new ClampedLabel(2);
        line->setFont(face);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette palette = line->palette();
        // Only the text colour is forced black, which keeps it readable on the near-white sheet
        // that paintEvent draws in both appearances.
        palette.setColor(QPalette::WindowText, Qt::black);
        line->setPalette(palette);
        made.append(line);
        // The caller's list gains the labels as a consecutive pair, first the user's and then the
        // other side's.
        lines.append(line);
    }
    auto *paper = new Paper(made[0], made[1]);
    paper->setObjectName(QStringLiteral("sample"));
    return paper;
}

// A message whose first letter is written right to left (Hebrew, Arabic)
// is set from its column's right edge, as the book sets it.
void setSample(ClampedLabel *line, const QString &text)
{
    line->setText(text);
    // QString::isRightToLeft judges by the first strongly directional character, so text that
    // opens with digits or punctuation falls through to that character.
    line->setAlignment((text.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
}

} // namespace

TypefaceStep::TypefaceStep(WizardModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // With two people or fewer, no layout cards are made, m_layouts stays empty, and refresh marks
    // nothing.
    if (model->project()->book().people.size() >= 3) {
        column->addWidget(layoutPicker());
        column->addSpacing(6);
    }
    // Each faceCard adds two labels to m_samples, so a size of 6 means three sample pairs.
    for (const Face &face : faces())
        column->addWidget(faceCard(face));
    connect(model, &WizardModel::designChanged, this, &TypefaceStep::refresh);
    connect(model, &WizardModel::insightsChanged, this, &TypefaceStep::refreshSamples);
    // Both refreshes run only after every card exists, because they walk m_layouts, m_faces and
    // m_samples.
    refresh();
    refreshSamples();
}

const QList<TypefaceStep::Face> &TypefaceStep::faces()
{
    static const QList<Face> list {
        { QStringLiteral("pagella"), QStringLiteral("Palatino style"),
            QStringLiteral("Warm and open, the classic book face."), QStringLiteral("TeX Gyre Pagella") },
        { QStringLiteral("garamond"), QStringLiteral("Garamond"),
            QStringLiteral("Old-world and literary, like a novel off the shelf."),
            QStringLiteral("EB Garamond") },
        { QStringLiteral("libertinus"), QStringLiteral("Libertinus"),
            QStringLiteral("Crisp and modern, a little more contemporary."),
            QStringLiteral("Libertinus Serif") },
    };
    return list;
}

QPair<QString, QString> TypefaceStep::samplePair(
    const BookFile &book, const std::optional<BookFile::Message> &love)
{
    const QList<BookFile::Message> &messages = book.messages;
    if (love && love->text) {
        const auto at = std::find_if(messages.cbegin(), messages.cend(),
            [&](const BookFile::Message &message) { return message.id == love->id; });
        // Looks at no more than 20 messages starting at the love message itself. If the love
        // message is not in the list, at is cend and the range is empty.
        const auto end = at == messages.cend() ? at : at + std::min<qsizetype>(20, messages.cend() - at);
        const auto reply = std::find_if(at, end,
            [&](const BookFile::Message &message) { return message.from != love->from && message.text; });
        if (reply != end) {
            if (love->from == QLatin1String("me"))
                return { *love->text, *reply->text };
            return { *reply->text, *love->text };
        }
    }
    // An empty book gives the same defaults that the fallback below starts from.
    if (messages.isEmpty())
        return { QStringLiteral("you up?"), QStringLiteral("always") };
    QString mine = QStringLiteral("you up?");
    QString theirs = QStringLiteral("always");
    const auto firstText = [&](bool me) {
        return std::find_if(messages.cbegin(), messages.cend(), [&](const BookFile::Message &message) {
            return (message.from == QLatin1String("me")) == me && message.text;
        });
    };
    // Each side keeps its default when it has no message with text. Example: if only "me" has
    // written, the pair is (their first text, "always").
    if (const auto own = firstText(true); own != messages.cend())
        mine = *own->text;
    if (const auto other = firstText(false); other != messages.cend())
        theirs = *other->text;
    return { mine, theirs };
}

QWidget *TypefaceStep::layoutPicker()
{
    auto *row = new QWidget;
    auto *cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    for (const LayoutChoice &choice : layouts()) {
        auto *card = new Card;
        card->content()->addWidget(Style::label(choice.label, Style::Text::Headline));
        card->content()->addWidget(
            Style::label(choice.description, Style::Text::Callout, Style::Tone::Secondary));
        card->content()->addStretch(1);
        connect(card, &Card::clicked, this, [this, key = choice.key] {
            Design design = m_model->design();
            // "novel" is stored as none, and refresh reads none back as "novel".
            design.layout = key == QLatin1String("novel") ? std::nullopt : std::optional(key);
            m_model->setDesign(design);
        });
        cards->addWidget(card, 1);
        m_layouts.append({ choice.key, card });
    }
    return row;
}

Card *TypefaceStep::faceCard(const Face &face)
{
    auto *card = new Card;
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    auto *words = new QWidget;
    // The fixed width lines up the samples of every face card at the same horizontal offset.
    words->setFixedWidth(200);
    auto *text = new QVBoxLayout(words);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(3);
    text->addWidget(Style::label(face.label, Style::Text::Headline));
    text->addWidget(Style::label(face.description, Style::Text::Callout, Style::Tone::Secondary));
    text->addStretch(1);
    row->addWidget(words, 0, Qt::AlignTop);
    // The sample takes all the width the text column leaves free.
    row->addWidget(sampleView(face.family, m_samples), 1);
    card->content()->addLayout(row);
    connect(card, &Card::clicked, this, [this, key = face.key] {
        Design design = m_model->design();
        design.font = key;
        m_model->setDesign(design);
    });
    m_faces.append({ face.key, card });
    return card;
}

void TypefaceStep::refresh()
{
    const Design &design = m_model->design();
    for (const auto &[key, card] : m_layouts)
        card->setSelected(design.layout.value_or(QStringLiteral("novel")) == key);
    for (const auto &[key, card] : m_faces)
        card->setSelected(design.font == key);
    const Paper::Sides sides
        = design.layout == QLatin1String("chatroom") ? Paper::Sides::Together : Paper::Sides::Apart;
    for (int i = 0; i < m_samples.size(); i += 2)
        static_cast<Paper *>(m_samples[i]->parentWidget())->setSides(sides);
}

void TypefaceStep::refreshSamples()
{
    const QPair<QString, QString> sample = samplePair(m_model->project()->book(), m_model->firstLove());
    // The i + 1 bound keeps the odd label inside the list even if an unpaired label were ever
    // present.
    for (int i = 0; i + 1 < m_samples.size(); i += 2) {
        setSample(m_samples[i], sample.first);
        setSample(m_samples[i + 1], sample.second);
    }
}
