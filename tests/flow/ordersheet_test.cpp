// The order sheet as the user meets it: its faces by ordering mode, the
// fields and codes, the address a gift card asks for, the stages of an
// order being placed, and the sheet closed while it goes on.
#include "flow/ordersheet.h"
#include "model/json.h"
#include "ordertest.h"
#include "service/coverart.h"
#include "service/rewards.h"
#include "ui/statusline.h"
#include "ui/style.h"
#include "ui/unopenedpage.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class Sheets : public OrderTest
{
protected:
    // Deleting the window and clearing QUORVEL_TEST_ORDER keep one test's window and test-order
    // setting from reaching the next test. Two tests set that variable and depend on this.
    void TearDown() override
    {
        delete window;
        qunsetenv("QUORVEL_TEST_ORDER");
    }

    // A sheet over the window, as the book page presents it.
    OrderSheet *present(std::optional<Pricing> prices)
    {
        // Each sheet gets the fixture's project and the given price list. Passing std::nullopt
        // gives a sheet with no prices, which AGiftThatPaysAllAsksForTheAddress uses to check that
        // no address is asked for.
        auto *sheet = new OrderSheet(window, project, std::move(prices));
        sheet->present();
        return sheet;
    }

    OrderSheet *presentOpen(std::optional<Pricing> prices)
    {
        // The email field stays hidden while the ordering mode is still being asked
        // (WhileTheModeIsAskedASpinnerShowsAndNothingCanBeSent). Waiting for it to show means the
        // form is in its open face before the caller types. EXPECT rather than ASSERT lets the
        // test go on and fail at its own checks.
        OrderSheet *sheet = present(std::move(prices));
        EXPECT_TRUE(
            TestSupport::waitUntil([&] { return fieldWithPlaceholder(sheet, "Your email")->isVisible(); }));
        return sheet;
    }

    // Uses the fixture's own price list.
    OrderSheet *presentOpen() { return presentOpen(pricing); }

    static bool shows(QWidget *sheet, const QString &text)
    {
        // Matches any text anywhere in the sheet, hidden or not. Use lineSaying() when only a
        // visible status line should count.
        return TestSupport::findText(sheet, text) != nullptr;
    }

    // The visible line under a field or of the sheet that says text.
    static StatusLine *lineSaying(QWidget *sheet, const QString &text)
    {
        // Only a visible StatusLine whose text matches exactly is returned. A hidden line still
        // holding an old message is skipped. This is what lets
        // EveryLineFollowsTheCodesAsTheyAreTypedNow tell a line that was put away from one that is
        // shown.
        for (StatusLine *line : sheet->findChildren<StatusLine *>()) {
            if (line->isVisible() && line->text() == text)
                return line;
        }
        return nullptr;
    }

    // A price list whose paperback with economy shipping costs $80.
    std::optional<Pricing> eightyDollars() const
    {
        // The copy is changed, so the fixture's pricing stays as it was for other tests.
        Pricing prices = *pricing;
        // The first binding's price is set so that binding plus the first shipping price is
        // exactly 80. With $6 shipping, the binding becomes $74, the figure the discount
        // arithmetic below relies on.
        prices.bindings.first().price = 80 - prices.shipping.first().price;
        return prices;
    }

    void chooseEconomy()
    {
        // The tests that use eightyDollars() call this first. It resets the book's order to a
        // default Order so the $80 total is the one the sheet prices.
        BookFile book = project->book();
        book.order = Order();
        project->setBook(book);
    }

    // Each test gets a new bare window for its sheets.
    // InAShortWindowTheAddressScrollsWithinTheSheetAndTheKeysStartOnTheFirstField resizes and
    // shows it.
    QWidget *window = new QWidget;
};

} // namespace

TEST_F(Sheets, StripeAsksForAnEmailAndPaysOnAPaymentPage)
{
    OrderSheet *sheet = presentOpen();
    // The title quotes the project's book name in curly quotes.
    EXPECT_TRUE(shows(sheet, QStringLiteral("Order “You & Sam”")));
    EXPECT_TRUE(shows(sheet,
        QStringLiteral(
            "We'll make the print files on this computer and send only those. You'll pay on a secure "
            "Stripe page, and it goes to the printer.")));
    EXPECT_TRUE(buttonWithText(sheet, QStringLiteral("Cancel")));
    QPushButton *order = buttonWithText(sheet, QStringLiteral("Continue to Payment"));
    ASSERT_TRUE(order);
    // With no email typed, the order button is shown but disabled.
    EXPECT_FALSE(order->isEnabled());
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat.example.com"));
    // Text without an @ still keeps the button off. The @ typed next is what turns it on.
    EXPECT_FALSE(order->isEnabled());
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("@"));
    EXPECT_TRUE(order->isEnabled());
}

TEST_F(Sheets, OtherModesConfirmByEmailAndOffOrdersNothing)
{
    // Switches the fixture's service to email ordering. The first test shows that the service
    // gives the Stripe face when no mode is set.
    service.setMode(QStringLiteral("email"));
    OrderSheet *sheet = presentOpen();
    EXPECT_TRUE(shows(sheet,
        QStringLiteral("We'll make the print files on this computer and send only those. We'll email you to "
                       "confirm the address and payment before anything is printed.")));
    EXPECT_TRUE(buttonWithText(sheet, QStringLiteral("Send It to Us")));
    // Closed before the mode is changed, so the next sheet is asked afresh.
    sheet->close();

    // Closed ordering: only the words and Cancel, even for a test order.
    service.setMode(QStringLiteral("off"));
    // The test-order variable would normally send an order at once
    // (ATestOrderGoesWithoutAnyInput). Here it must not, because ordering is off.
    qputenv("QUORVEL_TEST_ORDER", "test@example.com");
    OrderSheet *closed = present(pricing);
    const QString soon
        = QStringLiteral("Ordering opens soon. Your book is ready, and you can save the PDF now and "
                         "order the printed copy when we open.");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(closed, soon); }));
    // The wait after the words appear lets any button that would show late appear before the
    // visible buttons are collected.
    QTest::qWait(300);
    QStringList buttons;
    for (QPushButton *button : closed->findChildren<QPushButton *>())
        if (button->isVisible())
            buttons << button->text();
    EXPECT_EQ(buttons, QStringList { QStringLiteral("Cancel") });
    // Neither the test-order variable nor the closed sheet sends an order.
    EXPECT_EQ(ordersCreated(), 0);
}

TEST_F(Sheets, WhileTheModeIsAskedASpinnerShowsAndNothingCanBeSent)
{
    // The ordering-mode answer is held for 1.5 s, so the checks at 200 ms run while the question
    // is still open.
    service.script(
        { { QStringLiteral("path"), QStringLiteral("/api/ordering$") }, { QStringLiteral("delay"), 1500 } });
    OrderSheet *sheet = present(pricing);
    QTest::qWait(200);
    EXPECT_FALSE(fieldWithPlaceholder(sheet, QStringLiteral("Your email"))->isVisible());
    // Before the mode is known, the sheet shows the email-mode button, disabled. After the answer
    // it becomes Continue to Payment.
    QPushButton *send = buttonWithText(sheet, QStringLiteral("Send It to Us"));
    ASSERT_TRUE(send);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(buttonWithText(sheet, QStringLiteral("Cancel")));
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return buttonWithText(sheet, "Continue to Payment") != nullptr; }));
}

TEST_F(Sheets, ReturnInACodeFieldChecksTheCodeAndNothingElse)
{
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    // The Apply button stays off while its code field is empty.
    QPushButton *apply = applyFor(sheet, QStringLiteral("Discount or Friends of Friends code (optional)"));
    ASSERT_TRUE(apply);
    EXPECT_FALSE(apply->isEnabled());
    typeInto(sheet, QStringLiteral("Discount or Friends of Friends code (optional)"), QStringLiteral("NOPE"));
    // Return in a code field checks that code, the same as pressing its Apply button.
    QTest::keyClick(
        fieldWithPlaceholder(sheet, "Discount or Friends of Friends code (optional)"), Qt::Key_Return);
    const QString refused = QStringLiteral("That code doesn't work, or it's been used.");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, refused); }));
    typeInto(sheet, QStringLiteral("Gift card code (optional)"), QStringLiteral("GIFT-SPENT"));
    // Enter on the keypad is handled the same as Return.
    QTest::keyClick(fieldWithPlaceholder(sheet, "Gift card code (optional)"), Qt::Key_Enter);
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, "That code doesn't work. Check it against the card, dashes and all."); }));
    // The codes' Return went no further: no order.
    QTest::qWait(200);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(ordersCreated(), 0);
    // The trailing $ anchors the path, so exactly one lookup for NOPE went out. Return did not
    // also trigger a second check.
    EXPECT_EQ(service.requests(QStringLiteral("/api/discounts/NOPE$")).size(), 1);

    // An emptied field still checks on Return: no answer, and the line goes.
    typeInto(sheet, QStringLiteral("Discount or Friends of Friends code (optional)"), QString());
    QTest::keyClick(
        fieldWithPlaceholder(sheet, "Discount or Friends of Friends code (optional)"), Qt::Key_Backspace);
    QTest::keyClick(
        fieldWithPlaceholder(sheet, "Discount or Friends of Friends code (optional)"), Qt::Key_Return);
    // Checking an empty field puts the earlier refusal line away instead of sending a lookup.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !shows(sheet, refused); }));
}

// Return did nothing in the sheet: the order button was nobody's default.
TEST_F(Sheets, ReturnOrdersOnceTheOrderCanGoAndEscapeCancels)
{
    // A QPointer is used because the sheet may delete itself on Escape. The wait then accepts
    // either a null pointer or a hidden sheet.
    QPointer<OrderSheet> cancelled = presentOpen();
    QTest::keyClick(fieldWithPlaceholder(cancelled, "Your email"), Qt::Key_Escape);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !cancelled || !cancelled->isVisible(); }));
    EXPECT_EQ(ordersCreated(), 0);

    OrderSheet *sheet = presentOpen();
    QLineEdit *email = fieldWithPlaceholder(sheet, "Your email");
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat"));
    // "pat" is not yet a usable email, so Return is ignored. The 200 ms wait confirms no order
    // starts late.
    QTest::keyClick(email, Qt::Key_Return);
    QTest::qWait(200);
    EXPECT_EQ(ordersCreated(), 0);
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("@example.com"));
    // Once the email is complete, Return alone creates exactly one order and carries it through to
    // the payment page.
    QTest::keyClick(email, Qt::Key_Return);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ordersCreated() == 1; }));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, QStringLiteral("The payment page is open in your browser.")); }));
}

TEST_F(Sheets, DiscountsSayWhoseTheyAre)
{
    // Another install's own invite code is a Friends of Friends code.
    const QString friendCode = friendsCode();
    OrderSheet *sheet = presentOpen();
    const QString field = QStringLiteral("Discount or Friends of Friends code (optional)");
    typeInto(sheet, field, friendCode);
    // friendsCode() comes from the fixture. Its answer names the Friends of Friends source.
    applyFor(sheet, field)->click();
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "Friends of Friends: 10% off the book."); }));
    // Typed in lower case, the share code is still accepted, with the same wording as WELCOME10
    // below.
    typeInto(sheet, field, QStringLiteral("welcome10"));
    applyFor(sheet, field)->click();
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "10% off the book, from sharing your Wrapped."); }));
}

TEST_F(Sheets, EveryCodeLineSaysAFailureInTheErrorColourAndGoodNewsInTheSuccessColour)
{
    OrderSheet *sheet = presentOpen();
    const QString discount = QStringLiteral("Discount or Friends of Friends code (optional)");
    const QString gift = QStringLiteral("Gift card code (optional)");
    // The lambda applies a code, waits for its visible line, and checks that the line's ink is
    // within 30 of the expected colour. The tolerance allows for small rendering differences.
    const auto expectInk = [&](const QString &field, const QString &code, const QString &line,
                               const QColor &ink) {
        typeInto(sheet, field, code);
        applyFor(sheet, field)->click();
        // ASSERT inside a lambda returns only from the lambda. A missing line fails the test but
        // the next code in the list is still tried.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return lineSaying(sheet, line); })) << line.toStdString();
        EXPECT_LT(TestSupport::colorDistance(TestSupport::inkOf(lineSaying(sheet, line)), ink), 30)
            << line.toStdString();
    };
    // Style::error() and Style::success() are read inside the callback, so each run compares
    // against the colours of the appearance then in effect.
    TestSupport::inBothAppearances([&](const QString &) {
        expectInk(discount, QStringLiteral("NOPE"),
            QStringLiteral("That code doesn't work, or it's been used."), Style::error());
        expectInk(discount, QStringLiteral("WELCOME10"),
            QStringLiteral("10% off the book, from sharing your Wrapped."), Style::success());
        expectInk(gift, QStringLiteral("GIFT-SPENT"),
            QStringLiteral("That code doesn't work. Check it against the card, dashes and all."),
            Style::error());
        expectInk(gift, QStringLiteral("GIFT-FULL-2024"),
            QStringLiteral("The gift card from Alex covers all of it."), Style::success());
        // Each look is the next one's starting point.
        for (const QString &field : { discount, gift }) {
            // Each field is left changed by a real keystroke, so both code lines are put away
            // before the next appearance applies the same codes again.
            typeInto(sheet, field, QStringLiteral("x"));
            QTest::keyClick(fieldWithPlaceholder(sheet, field), Qt::Key_Backspace);
        }
    });
}

// Fault mended: a code taken out of its field after it was checked still
// showed its line, and the gift card's line still set the card against
// the price less that code, while the order went without it.
TEST_F(Sheets, EveryLineFollowsTheCodesAsTheyAreTypedNow)
{
    chooseEconomy();
    OrderSheet *sheet = presentOpen(eightyDollars());
    const QString discount = QStringLiteral("Discount or Friends of Friends code (optional)");
    const QString gift = QStringLiteral("Gift card code (optional)");
    const QString welcome = QStringLiteral("10% off the book, from sharing your Wrapped.");
    // The discount is answered first, so the gift card line is worked out against the discounted
    // price.
    typeInto(sheet, discount, QStringLiteral("WELCOME10"));
    applyFor(sheet, discount)->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, welcome); }));
    typeInto(sheet, gift, QStringLiteral("GIFT-2500"));
    applyFor(sheet, gift)->click();
    // $74 of book less 10%, and $6 shipping: $72.60 due.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, "The gift card from Grandma takes off $25. $47.60 left to pay."); }));

    // Removing the discount makes the gift line use the full $80 at once, with no new lookup: 80 −
    // 25 = $55 left.
    typeInto(sheet, discount, QString());
    QTest::keyClick(fieldWithPlaceholder(sheet, discount), Qt::Key_Backspace);
    EXPECT_FALSE(shows(sheet, welcome));
    EXPECT_TRUE(shows(sheet, "The gift card from Grandma takes off $25. $55 left to pay."));

    // Typed back, the answer is the one it had; another code has none yet,
    // and the spaces a lookup drops change nothing.
    typeInto(sheet, discount, QStringLiteral(" WELCOME10 "));
    // The answer for WELCOME10 is remembered and comes back without a new Apply, along with the
    // $47.60 gift line that depends on it.
    EXPECT_TRUE(shows(sheet, welcome));
    EXPECT_TRUE(shows(sheet, "The gift card from Grandma takes off $25. $47.60 left to pay."));
    typeInto(sheet, discount, QStringLiteral("WELCOME1"));
    EXPECT_FALSE(shows(sheet, welcome));
    typeInto(sheet, gift, QStringLiteral("GIFT-25"));
    // Once the gift field no longer holds the checked card, its line is hidden, though it may
    // still hold its text. That is why lineSaying is used here and not shows.
    EXPECT_FALSE(lineSaying(sheet, "The gift card from Grandma takes off $25. $55 left to pay."));
    // A partial gift card never asks for the address.
    EXPECT_FALSE(fieldWithPlaceholder(sheet, QStringLiteral("Name"))->isVisible());
}

TEST_F(Sheets, TheUnusedShareCodeIsInTheFieldAndCheckedAtOnce)
{
    Rewards::Claim claim;
    claim.url = QStringLiteral("https://example.com/post");
    claim.email = QStringLiteral("pat@example.com");
    claim.agree = true;
    // Submitting a share claim to the service gives back a discount code that has not been used
    // yet.
    const Rewards::Claimed claimed = TestSupport::await(Rewards::submit(claim));
    ASSERT_TRUE(claimed.discountCode);
    // Rewards::shared() is reloaded so the sheet opened next finds the new code.
    TestSupport::await(Rewards::shared().load());

    OrderSheet *sheet = presentOpen();
    // The sheet fills the discount field with the claimed code on its own.
    EXPECT_EQ(fieldWithPlaceholder(sheet, "Discount or Friends of Friends code (optional)")->text(),
        *claimed.discountCode);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "10% off the book, from sharing your Wrapped."); }));
    // The pre-filled code is looked up once, without Apply or Return.
    EXPECT_EQ(service.requests(QStringLiteral("/api/discounts/")).size(), 1);
    sheet->close();

    // The rewards the next test sees have no code: a fresh service's.
    StandIn fresh;
    fresh.pointClientHere();
    TestSupport::await(Rewards::shared().load());
    service.pointClientHere();
    OrderSheet *again = presentOpen();
    // With no unused code loaded, the field opens empty.
    EXPECT_TRUE(
        fieldWithPlaceholder(again, "Discount or Friends of Friends code (optional)")->text().isEmpty());
}

TEST_F(Sheets, AGiftThatPaysPartSaysWhatIsLeft)
{
    chooseEconomy();
    OrderSheet *sheet = presentOpen(eightyDollars());
    typeInto(sheet, QStringLiteral("Gift card code (optional)"), QStringLiteral("GIFT-2500"));
    applyFor(sheet, QStringLiteral("Gift card code (optional)"))->click();
    // With no discount, a $25 card against the $80 order leaves 80 − 25 = $55 to pay.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, "The gift card from Grandma takes off $25. $55 left to pay."); }));
    // The address fields are wanted only when the card covers the whole total.
    EXPECT_FALSE(fieldWithPlaceholder(sheet, QStringLiteral("Name"))->isVisible());
}

TEST_F(Sheets, AGiftThatPaysAllAsksForTheAddress)
{
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    // The gift code is matched regardless of case. Return checks it as Apply would.
    typeInto(sheet, QStringLiteral("Gift card code (optional)"), QStringLiteral("gift-full-2024"));
    QTest::keyClick(fieldWithPlaceholder(sheet, "Gift card code (optional)"), Qt::Key_Return);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "The gift card from Alex covers all of it."); }));
    QPushButton *order = buttonWithText(sheet, QStringLiteral("Continue to Payment"));
    ASSERT_TRUE(fieldWithPlaceholder(sheet, QStringLiteral("Name"))->isVisible());
    // With the full cost covered, the order waits for the shipping address as well as the email.
    EXPECT_FALSE(order->isEnabled());
    typeInto(sheet, QStringLiteral("Name"), QStringLiteral("Pat Doe"));
    typeInto(sheet, QStringLiteral("Address"), QStringLiteral("1 Main St"));
    typeInto(sheet, QStringLiteral("City"), QStringLiteral("Springfield"));
    typeInto(sheet, QStringLiteral("ZIP code"), QStringLiteral("62701"));
    // A State of only spaces does not count as filled, so the button stays off until real letters
    // are typed.
    typeInto(sheet, QStringLiteral("State"), QStringLiteral("  "));
    EXPECT_FALSE(order->isEnabled());
    typeInto(sheet, QStringLiteral("State"), QStringLiteral("IL"));
    EXPECT_TRUE(order->isEnabled());
    sheet->close();

    // Without prices there is no total to cover: no address asked.
    OrderSheet *unpriced = presentOpen(std::nullopt);
    typeInto(unpriced, QStringLiteral("Gift card code (optional)"), QStringLiteral("GIFT-FULL-2024"));
    applyFor(unpriced, QStringLiteral("Gift card code (optional)"))->click();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return shows(unpriced, "The gift card from Alex covers all of it."); }));
    EXPECT_FALSE(fieldWithPlaceholder(unpriced, QStringLiteral("Name"))->isVisible());
}

TEST_F(Sheets, TheSheetFollowsTheOrderToItsClosingWords)
{
    // Each step held a little, long enough to be seen.
    for (const char *path : { "/api/orders$", "/uploads/", "/submit$" })
        service.script({ { QStringLiteral("path"), QLatin1String(path) }, { QStringLiteral("delay"), 700 } });
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    // The button turns off as soon as it is clicked, so a second click cannot start a second
    // order.
    EXPECT_FALSE(buttonWithText(sheet, QStringLiteral("Continue to Payment"))->isEnabled());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, "Making the print files"); }));
    // During the stages the way out is Close rather than Cancel.
    EXPECT_TRUE(shows(sheet, QStringLiteral("Close")));
    // With one book, the first stage shows no book count.
    EXPECT_FALSE(shows(sheet, QStringLiteral("Book 1 of 1")));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "Sending them") && shows(sheet, "1 of 2"); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, "Opening the payment page"); }));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "The payment page is open in your browser."); }));
    // At the end the form's button is gone and only Close remains.
    EXPECT_FALSE(shows(sheet, QStringLiteral("Continue to Payment")));
    EXPECT_TRUE(shows(sheet, QStringLiteral("Close")));
}

TEST_F(Sheets, ARefusedCodeNeverAppliedStopsTheOrderBesideItsField)
{
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    // The code is typed but never applied, so its check happens when the order is clicked.
    typeInto(
        sheet, QStringLiteral("Discount or Friends of Friends code (optional)"), QStringLiteral("WELCOME1"));
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    const QString refused = QStringLiteral("That code doesn't work, or it's been used.");
    // The refusal stops the order before one is created. The button comes back for another try,
    // and the form, with its email field, stays in place.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lineSaying(sheet, refused) != nullptr; }));
    QPushButton *order = buttonWithText(sheet, QStringLiteral("Continue to Payment"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return order->isEnabled(); }));
    EXPECT_EQ(ordersCreated(), 0);
    EXPECT_TRUE(fieldWithPlaceholder(sheet, "Your email")->isVisible());
    // Beside the field, not under the sheet: the line follows the discount row.
    QLineEdit *field
        = fieldWithPlaceholder(sheet, QStringLiteral("Discount or Friends of Friends code (optional)"));
    // The bottom edge of the code field and the top of the refusal line are both mapped into sheet
    // coordinates. The line must start at or below the field and within 40 pixels of it.
    const QPoint fieldAt = field->mapTo(sheet, QPoint(0, field->height()));
    const QPoint lineAt = lineSaying(sheet, refused)->mapTo(sheet, QPoint(0, 0));
    EXPECT_GE(lineAt.y(), fieldAt.y());
    EXPECT_LT(lineAt.y(), fieldAt.y() + 40);

    typeInto(
        sheet, QStringLiteral("Discount or Friends of Friends code (optional)"), QStringLiteral("WELCOME10"));
    order->click();
    // A longer limit is given because this wait covers every stage of a real order.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, "The payment page is open in your browser."); }, 120000));
    EXPECT_EQ(ordersCreated(), 1);
}

TEST_F(Sheets, AFailureIsShownAndTheFormComesBackWithEverythingTyped)
{
    // Order creation is made to fail with a 502 and an HTML body. The sheet shows only the status
    // code in its message.
    service.answer(
        QStringLiteral("/api/orders$"), 502, "<html>Bad gateway</html>", QStringLiteral("text/html"));
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    typeInto(sheet, QStringLiteral("Gift card code (optional)"), QStringLiteral("GIFT-2500"));
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    const QString failed = QStringLiteral("The order didn't go through (502). Nothing was charged.");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, failed); }, 120000));
    EXPECT_EQ(fieldWithPlaceholder(sheet, "Your email")->text(), QStringLiteral("pat@example.com"));
    EXPECT_EQ(fieldWithPlaceholder(sheet, "Gift card code (optional)")->text(), QStringLiteral("GIFT-2500"));
    // After the failure the form is back with Cancel and with everything that was typed.
    EXPECT_TRUE(shows(sheet, QStringLiteral("Cancel")));

    // Clearing the scripted failure lets the retry succeed. The failure line goes as soon as the
    // order is sent again.
    service.reset();
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    EXPECT_FALSE(shows(sheet, failed));
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "The payment page is open in your browser."); }));
}

// Without a browser the order is in but not paid: the payment page's
// address is the way to pay, to copy, and the browser can be asked again.
TEST_F(Sheets, APaymentPageTheBrowserDidntOpenIsOfferedWithItsAddress)
{
    const QString unopened = QStringLiteral(
        "The payment page didn't open in your browser. Open this address in a browser to pay for your book.");
    // The desktop helper is reset so its recorded calls start empty. With opens set to false,
    // opening a URL fails.
    TestSupport::desktop().reset();
    TestSupport::desktop().opens = false;
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, unopened); }, 120000));
    EXPECT_FALSE(shows(sheet, QStringLiteral("The payment page is open in your browser.")));
    EXPECT_TRUE(shows(sheet, QStringLiteral("Close")));
    // The first recorded openUrl call gives the payment address that was tried. It must be a /pay/
    // page on the service.
    const QString page = TestSupport::desktop().of(QStringLiteral("openUrl")).first().first();
    EXPECT_TRUE(page.startsWith(service.origin() + QStringLiteral("/pay/")));
    auto *offered = sheet->findChild<UnopenedPage *>();
    ASSERT_TRUE(offered && offered->isVisible());
    EXPECT_EQ(offered->findChild<QLineEdit *>()->text(), page);

    buttonWithText(sheet, QStringLiteral("Copy Link"))->click();
    // Copy Link hands that exact address to the clipboard once.
    EXPECT_EQ(TestSupport::desktop().of(QStringLiteral("copyText")), QList<QStringList>({ { page } }));
    EXPECT_TRUE(shows(sheet, QStringLiteral("Copied")));
    // Tried again once there is a browser: as when it opened at once.
    TestSupport::desktop().opens = true;
    buttonWithText(sheet, QStringLiteral("Try Again"))->click();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, QStringLiteral("The payment page is open in your browser.")); }));
    EXPECT_FALSE(offered->isVisible());
    // Try Again opens the same address again rather than making a new order. That gives two
    // openUrl calls, both with the same address.
    EXPECT_EQ(
        TestSupport::desktop().of(QStringLiteral("openUrl")), QList<QStringList>({ { page }, { page } }));
}

TEST_F(Sheets, ClosedMidwayTheOrderGoesOnAndAnotherSheetShowsIt)
{
    service.script(
        { { QStringLiteral("path"), QStringLiteral("/uploads/") }, { QStringLiteral("delay"), 600 } });
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, "Sending them"); }, 120000));
    // Close deletes the sheet. The QPointer turns null when that happens, which is what the wait
    // watches.
    const QPointer<OrderSheet> closing = sheet;
    buttonWithText(sheet, QStringLiteral("Close"))->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closing.isNull(); }));

    // A new sheet for the same project joins the order still going, showing its current stage with
    // the form hidden.
    OrderSheet *again = present(pricing);
    EXPECT_TRUE(shows(again, QStringLiteral("Sending them"))
        || shows(again, QStringLiteral("Opening the payment page")));
    EXPECT_FALSE(fieldWithPlaceholder(again, QStringLiteral("Your email"))->isVisible());
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return shows(again, "The payment page is open in your browser."); }));
    // The order that went on after the close is the only one, and the payment page opened once.
    // The two sheets did not repeat it.
    EXPECT_EQ(ordersCreated(), 1);
    EXPECT_EQ(TestSupport::desktop().of(QStringLiteral("openUrl")).size(), 1);
}

TEST_F(Sheets, ATestOrderGoesWithoutAnyInput)
{
    // With this variable set, the sheet sends an order on its own using the address in the
    // variable as the email.
    qputenv("QUORVEL_TEST_ORDER", "test@example.com");
    OrderSheet *sheet = present(pricing);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return shows(sheet, "The payment page is open in your browser."); }, 120000));
    // The body of the first order-creation request is parsed to check that the email came from the
    // variable.
    const QJsonObject created = Json::parseObject(StandIn::body(service.requests("/api/orders$").first()));
    EXPECT_EQ(created.value(QStringLiteral("email")).toString(), QStringLiteral("test@example.com"));
}

TEST_F(Sheets, AGiftCardTakenOutAgainTakesTheAddressAwayAndGoesOnToPayment)
{
    // Uploads are held 800 ms so the sending stage can be seen.
    service.script(
        { { QStringLiteral("path"), QStringLiteral("/uploads/") }, { QStringLiteral("delay"), 800 } });
    const QString gift = QStringLiteral("Gift card code (optional)");
    OrderSheet *sheet = presentOpen();
    typeInto(sheet, QStringLiteral("Your email"), QStringLiteral("pat@example.com"));
    typeInto(sheet, gift, QStringLiteral("GIFT-FULL-2024"));
    applyFor(sheet, gift)->click();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "The gift card from Alex covers all of it."); }));
    EXPECT_TRUE(fieldWithPlaceholder(sheet, "Name")->isVisible());
    typeInto(sheet, gift, QString());
    QTest::keyClick(fieldWithPlaceholder(sheet, gift), Qt::Key_Backspace);
    // After the field is emptied, Return checks it again. The empty answer takes the address
    // fields away, so the order can go on with only the email.
    QTest::keyClick(fieldWithPlaceholder(sheet, gift), Qt::Key_Return);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !fieldWithPlaceholder(sheet, "Name")->isVisible(); }));
    buttonWithText(sheet, QStringLiteral("Continue to Payment"))->click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return shows(sheet, "Sending them"); }, 120000));
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "The payment page is open in your browser."); }));
}

// The sheet is as tall as what it shows: no band of the form's hidden
// parts, or of the spinner it showed first, above its buttons.
TEST_F(Sheets, TheSheetIsAsTallAsWhatItShows)
{
    OrderSheet *sheet = presentOpen();
    // Runs pending layout before positions are measured.
    QApplication::processEvents();
    QPushButton *cancel = buttonWithText(sheet, QStringLiteral("Cancel"));
    QLineEdit *gift = fieldWithPlaceholder(sheet, QStringLiteral("Gift card code (optional)"));
    ASSERT_TRUE(cancel && gift);
    // The gap between the gift field's bottom and Cancel's top is the space the sheet leaves below
    // its last shown field. Between 12 and 48 pixels means hidden parts leave no extra band.
    const int below
        = cancel->mapTo(sheet, QPoint(0, 0)).y() - gift->mapTo(sheet, QPoint(0, gift->height())).y();
    EXPECT_LE(below, 48);
    EXPECT_GE(below, 12);
}

// In a window too short for it (the smallest, with the address and its
// lines) the sheet ran below the screen's edge, its buttons out of reach;
// and it opened with the keys on Cancel.
TEST_F(Sheets, InAShortWindowTheAddressScrollsWithinTheSheetAndTheKeysStartOnTheFirstField)
{
    // A 400-pixel-tall shown window is too short for the form with the address added.
    window->resize(980, 400);
    window->show();
    OrderSheet *sheet = presentOpen();
    // The sheet opens with keyboard focus in the email field.
    EXPECT_EQ(sheet->focusWidget(), fieldWithPlaceholder(sheet, "Your email"));
    typeInto(sheet, QStringLiteral("Gift card code (optional)"), QStringLiteral("gift-full-2024"));
    QTest::keyClick(fieldWithPlaceholder(sheet, "Gift card code (optional)"), Qt::Key_Return);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return shows(sheet, "The gift card from Alex covers all of it."); }));
    QApplication::processEvents();
    // The sheet fits within the window's height, and its order button's bottom edge is inside the
    // sheet.
    EXPECT_LE(sheet->height(), 400);
    QPushButton *order = buttonWithText(sheet, QStringLiteral("Continue to Payment"));
    ASSERT_TRUE(order);
    EXPECT_LE(order->mapTo(sheet, QPoint(0, order->height())).y(), sheet->height());
    // The last field, reached by the keys, is brought into the view.
    QLineEdit *state = fieldWithPlaceholder(sheet, QStringLiteral("State"));
    QScrollArea *scroll = nullptr;
    // Walks up from the State field to the nearest enclosing QScrollArea, the one the address
    // scrolls in.
    for (QWidget *up = state->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    ASSERT_TRUE(scroll);
    // The scroll area's content is taller than the area, so it really has to scroll.
    EXPECT_LT(scroll->height(), scroll->widget()->height());
    // The sheet must be the active window for setFocus to take effect.
    ASSERT_TRUE(TestSupport::activate(sheet));
    state->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The State field's rectangle, mapped into the viewport, must lie fully inside the viewport's
    // visible rectangle.
    const QRect shown(state->mapTo(scroll->viewport(), QPoint()), state->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
}
