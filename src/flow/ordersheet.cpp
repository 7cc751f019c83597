/*
 * Builds the order sheet's widgets once, and then lets refresh() decide which of them show and
 * what they say, from the OrderModel's mode and stage. The model is either an order already being
 * placed for this project or a new one, and the sheet's rows write every edit straight into it.
 * Each change of the model, the book or the layout runs refresh() again. The mode is asked for
 * once, when the sheet is first shown, by the readMode() coroutine. fitForm() sizes the scrolled
 * form so the sheet fits inside its parent window.
 */
#include "ordersheet.h"

#include "addressform.h"
#include "ordercodes.h"
#include "ordermodel.h"
#include "ui/errors.h"
#include "ui/spinner.h"
#include "ui/style.h"
#include "ui/unopenedpage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The sheet's fixed width; fitForm() also uses it, less 48, as the form's width (412) before the
// scroll area has been laid out.
constexpr int sheetWidth = 460;

// A mode not yet known (nullopt) compares unequal to any string, so it is neither the stripe mode
// nor off.
bool isStripe(const std::optional<QString> &mode)
{
    return mode == QLatin1String("stripe");
}

bool isOff(const std::optional<QString> &mode)
{
    return mode == QLatin1String("off");
}

} // namespace

// Every row is added to the body here in a fixed order; refresh() then shows or hides each one, so
// none is ever added or removed later.
OrderSheet::OrderSheet(QWidget *parent, std::shared_ptr<Project> project, std::optional<Pricing> pricing)
    : Sheet(parent, sheetWidth)
    , m_heading(Style::label(QString(), Style::Text::Title2))
    , m_modeSpinner(new Spinner(Spinner::Size::Regular))
    , m_closed(
          Style::label(QStringLiteral("Ordering opens soon. Your book is ready, and you can save the PDF "
                                      "now and order the printed copy when we open."),
              Style::Text::Body, Style::Tone::Secondary))
    , m_form(new QWidget)
    , m_formScroll(new QScrollArea)
    , m_progress(new QWidget)
    , m_progressTitle(Style::label(QString(), Style::Text::Body))
    , m_progressDetail(Style::label(QString(), Style::Text::Body, Style::Tone::Secondary))
    , m_done(new StatusLine(Style::Text::Body))
    , m_unopened(new UnopenedPage)
    , m_error(new ErrorRow)
{
    // The sheet deletes itself once closed, which is why readMode() checks through a QPointer
    // after its await.
    setAttribute(Qt::WA_DeleteOnClose);
    // A placing still under way for this book is shown rather than begun again.
    m_model = OrderModel::placing(project.get());
    // placing() is given project.get() before the std::move below, because the moved-from pointer
    // is empty afterwards.
    if (!m_model)
        m_model = OrderModel::make(std::move(project), std::move(pricing));

    m_heading->setFont(Style::font(Style::Text::Title2, Style::Weight::Semibold));
    body()->setSpacing(18);
    body()->addWidget(m_heading);
    body()->addWidget(m_modeSpinner, 0, Qt::AlignHCenter);
    body()->addWidget(m_closed);

    // buildReadyForm() creates m_email, m_discount, m_gift and m_address, so it has to run before
    // connectModel() connects them.
    buildReadyForm(m_form);
    m_formScroll->setWidget(m_form);
    // A resizable widget makes the form follow the viewport's width, so heightForWidth() in
    // fitForm() measures it at the width it is really shown at.
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    m_formScroll->setFocusPolicy(Qt::NoFocus);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the form paints a background, so the sheet's own background shows
    // through the scroll area.
    m_formScroll->viewport()->setAutoFillBackground(false);
    m_form->setAutoFillBackground(false);
    body()->addWidget(m_formScroll);

    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 4, 0, 4);
    progressRow->setSpacing(10);
    progressRow->addWidget(new Spinner(Spinner::Size::Small));
    // Both progress labels stay on one line; the stretch added after them keeps the row packed to
    // the left.
    m_progressTitle->setWordWrap(false);
    m_progressDetail->setWordWrap(false);
    progressRow->addWidget(m_progressTitle);
    progressRow->addWidget(m_progressDetail);
    progressRow->addStretch(1);
    body()->addWidget(m_progress);
    body()->addWidget(m_done);
    body()->addWidget(m_unopened);

    body()->addWidget(m_error);

    // These texts are only initial ones: refresh() sets the text and visibility of both buttons on
    // every change.
    m_dismiss = addButton(QStringLiteral("Cancel"), Role::Cancel);
    m_order = addButton(QStringLiteral("Send It to Us"), Role::Confirm);
    // Return orders only while ordering is allowed: the button is disabled
    // until then, and hidden once the order is on its way.
    setDefaultButton(m_order);

    connectModel();
    // Fills every row from the model's current state, which may already be a later stage when an
    // order is still being placed.
    refresh();
}

OrderSheet::~OrderSheet() = default;

void OrderSheet::buildReadyForm(QWidget *form)
{
    m_intro = Style::label(QString(), Style::Text::Body, Style::Tone::Secondary);
    m_email = new QLineEdit;
    m_email->setPlaceholderText(QStringLiteral("Your email"));
    m_email->setAccessibleName(m_email->placeholderText());
    m_discount = new CodeRow(QStringLiteral("Discount or Friends of Friends code (optional)"));
    m_gift = new CodeRow(QStringLiteral("Gift card code (optional)"));
    m_address = new AddressForm;

    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_intro);
    column->addWidget(m_email);
    column->addWidget(m_discount);
    column->addWidget(m_gift);
    column->addWidget(m_address);
}

void OrderSheet::connectModel()
{
    OrderModel *model = m_model.get();
    // textEdited fires only on the user's edits, not on setText(), so refreshReadyForm() writing
    // the model's value back does not send it to the model again.
    connect(m_email, &QLineEdit::textEdited, model, &OrderModel::setEmail);
    connect(m_discount, &CodeRow::codeEdited, model, &OrderModel::setDiscountCode);
    connect(m_discount, &CodeRow::checkRequested, model, &OrderModel::checkDiscount);
    connect(m_gift, &CodeRow::codeEdited, model, &OrderModel::setGiftCode);
    connect(m_gift, &CodeRow::checkRequested, model, &OrderModel::checkGift);
    connect(m_address, &AddressForm::addressEdited, model, &OrderModel::setAddress);
    connect(m_dismiss, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_order, &QPushButton::clicked, model, &OrderModel::go);
    connect(m_unopened, &UnopenedPage::retryRequested, model, &OrderModel::openPage);

    connect(model, &OrderModel::changed, this, &OrderSheet::refresh);
    Project *project = model->project().get();
    connect(project, &Project::bookChanged, this, &OrderSheet::refresh);
    connect(project, &Project::layoutChanged, this, &OrderSheet::refresh);
}

void OrderSheet::showEvent(QShowEvent *event)
{
    Sheet::showEvent(event);
    // Asked at most once per sheet, and not at all when the reused model already knows its mode.
    if (!m_modeAsked && !m_model->mode()) {
        m_modeAsked = true;
        readMode();
    }
}

QCoro::Task<void> OrderSheet::readMode()
{
    QPointer<OrderSheet> self = this;
    const QString mode = co_await Ordering::mode();
    // The question belongs to this showing of the sheet: closed, it is dropped.
    if (!self)
        co_return;
    m_model->setMode(mode);
    // Once the mode is known and not "off", the test variable's value becomes the e-mail address
    // and the order is started without a click.
    if (qEnvironmentVariableIsSet("QUORVEL_TEST_ORDER") && mode != QLatin1String("off")) {
        m_model->setEmail(qEnvironmentVariable("QUORVEL_TEST_ORDER"));
        m_model->go();
    }
}

void OrderSheet::refresh()
{
    const std::optional<QString> mode = m_model->mode();
    const OrderModel::Stage stage = m_model->stage();
    const bool ready = stage.kind == OrderModel::Stage::Kind::Ready;
    // Three cases follow from the mode: unknown shows the spinner, "off" shows the closed text,
    // and anything else shows the form or the progress.
    const bool open = mode && !isOff(mode);

    m_heading->setText(
        QStringLiteral("Order “") + m_model->project()->book().front.title + QStringLiteral("”"));
    setWindowTitle(m_heading->text());
    m_modeSpinner->setVisible(!mode);
    m_closed->setVisible(isOff(mode));

    const bool showForm = open && ready;
    m_formScroll->setVisible(showForm);
    if (showForm)
        refreshReadyForm();
    // Each time the form comes (back), a code already in the discount field
    // is looked up, as the sheet's own share code must be.
    if (showForm && !m_formWasShown && !m_model->discountCode().isEmpty())
        m_model->checkDiscount();
    // The keys start on the form's first field, not on Cancel.
    if (showForm && !m_formWasShown)
        m_email->setFocus(Qt::TabFocusReason);
    // Remembering the last refresh makes the discount check and the focus run only when the form
    // goes from hidden to shown, not on every change while it stays shown.
    m_formWasShown = showForm;

    refreshProgress();
    const bool done = open && stage.kind == OrderModel::Stage::Kind::Done;
    // A Done stage that carries a page address means the payment page did not open, so the address
    // is shown in place of the success line.
    const bool unopened = done && !stage.page.isEmpty();
    m_done->setStatus(done && !unopened ? std::optional(
                          StatusLine::Status::success(QStringLiteral("checkmark.circle.fill"), stage.message))
                                        : std::nullopt);
    m_unopened->setPage(unopened ? QStringLiteral("The payment page didn't open in your browser. Open this "
                                                  "address in a browser to pay for your book.")
                                 : QString(),
        unopened ? stage.page : QUrl());

    // An empty string clears the error row when the model has no error.
    m_error->setError(m_model->error().value_or(QString()));

    // The button says Cancel while nothing has been sent (or ordering is off), and Close once an
    // order is under way or finished.
    m_dismiss->setText(ready || isOff(mode) ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    // With the mode still unknown, the button shows on a Ready stage, and canOrder() alone decides
    // whether it can be pressed.
    m_order->setVisible(!isOff(mode) && ready);
    m_order->setText(
        isStripe(mode) ? QStringLiteral("Continue to Payment") : QStringLiteral("Send It to Us"));
    m_order->setEnabled(m_model->canOrder());

    // The height follows what the stage shows, at the sheet's fixed width:
    // the layouts of what was just shown or hidden are settled first, or the
    // sheet keeps the room of what it showed before.
    fitForm();
    fitToContent();
}

// Takes the form's full height at the current width, then, when there is a parent window, lowers
// it to what the window leaves. Example: window 700, sheet 800 with a 500-high form, so the rest
// is 300 and room is 384; the form gets 384 and scrolls.
void OrderSheet::fitForm()
{
    if (m_formScroll->isHidden())
        return;
    const int width = m_formScroll->width() > 0 ? m_formScroll->width() : sheetWidth - 48;
    const int full
        = m_form->hasHeightForWidth() ? m_form->heightForWidth(width) : m_form->sizeHint().height();
    m_formScroll->setFixedHeight(full);
    // Without a parent window there is no limit, and the form keeps its full height.
    const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    if (!host)
        return;
    // The layout is settled after the form's height is fixed, so the sheet's measured height
    // includes that height and the rest can be found by subtracting it.
    layout()->invalidate();
    layout()->activate();
    const int sheet = hasHeightForWidth() ? heightForWidth(this->width()) : sizeHint().height();
    // What the rest of the sheet takes, and a margin under the window's
    // edge.
    const int room = host->height() - 16 - (sheet - full);
    // The floor is 160, or the full height when that is less; a form shorter than 160 is therefore
    // never cut, and a negative room still leaves 160.
    m_formScroll->setFixedHeight(std::clamp(room, std::min(full, 160), full));
}

void OrderSheet::refreshReadyForm()
{
    m_intro->setText(isStripe(m_model->mode())
            ? QStringLiteral(
                "We'll make the print files on this computer and send only those. You'll pay on a "
                "secure Stripe page, and it goes to the printer.")
            : QStringLiteral(
                "We'll make the print files on this computer and send only those. We'll email you "
                "to confirm the address and payment before anything is printed."));
    // Setting only on a difference leaves the cursor and selection alone while the user types into
    // the field.
    if (m_email->text() != m_model->email())
        m_email->setText(m_model->email());
    m_discount->setCode(m_model->discountCode());
    m_discount->setLine(OrderCodes::discountLine(m_model->discount()));
    m_gift->setCode(m_model->giftCode());
    m_gift->setLine(
        OrderCodes::giftLine(m_model->gift(), m_model->price(), m_model->discountPercent().value_or(0)));
    // The postal address is asked for only when the gift card covers the whole order.
    m_address->setVisible(m_model->giftCovers());
    m_address->setAddress(m_model->address());
}

void OrderSheet::refreshProgress()
{
    const OrderModel::Stage stage = m_model->stage();
    QString title;
    QString detail;
    switch (stage.kind) {
    case OrderModel::Stage::Kind::Preparing:
        title = QStringLiteral("Making the print files");
        // With only one book, the step count is left out and the title stands alone.
        if (stage.of >= 2)
            detail = QStringLiteral("Book %1 of %2").arg(stage.step).arg(stage.of);
        break;
    case OrderModel::Stage::Kind::Uploading:
        title = QStringLiteral("Sending them");
        detail = QStringLiteral("%1 of %2").arg(stage.step).arg(stage.of);
        break;
    case OrderModel::Stage::Kind::Handing:
        title = isStripe(m_model->mode()) ? QStringLiteral("Opening the payment page")
                                          : QStringLiteral("Placing the order");
        break;
    case OrderModel::Stage::Kind::Done:
    // Ready and Done leave the title empty, which hides the whole progress row.
    case OrderModel::Stage::Kind::Ready:
        break;
    }
    // The row also stays hidden while the mode is unknown or ordering is off, whatever the stage.
    m_progress->setVisible(!title.isEmpty() && m_model->mode() && !isOff(m_model->mode()));
    m_progressTitle->setText(title);
    m_progressDetail->setText(detail);
    m_progressDetail->setVisible(!detail.isEmpty());
}
