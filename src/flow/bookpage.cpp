/*
 * Turns a BookFile, an optional Pricing and a page count into the texts of the book page: the
 * facts list, a note for a story split into several books, a rewards line, add-on groups and their
 * prices, and the cover, name and typeface strings. Each function is free and keeps no state, so
 * callers may call them in any order. Where Pricing is absent, defaults stand in: a volume count
 * from VolumePlan::defaultLimit pages per book, "Paperback" and "Economy", or no note at all.
 * Bindings and shipping are looked up by the ids the order stores, and an id that matches nothing
 * falls back the same way.
 */
#include "bookpage.h"

#include "model/text.h"
#include "project/volumeplan.h"
#include "ui/style.h"

#include <QStringList>
#include <algorithm>

namespace BookPage {

namespace {

// The binding id of the order, or "paperback" while the book has no order.
QString chosenBinding(const BookFile &book)
{
    return book.order ? book.order->binding : QStringLiteral("paperback");
}

// A linear search that returns the first entry with the id, or nullptr. The pointer points into
// entries, so it is valid only while that list lives unchanged.
template<typename Entry> const Entry *entryWithId(const QList<Entry> &entries, const QString &id)
{
    const auto found
        = std::find_if(entries.cbegin(), entries.cend(), [&](const Entry &e) { return e.id == id; });
    return found == entries.cend() ? nullptr : &*found;
}

} // namespace

int volumes(const std::optional<Pricing> &pricing, int pages)
{
    if (pricing)
        return pricing->volumes(pages);
    // With no pricing, a default Pricing with only pagesPerVolume set still counts volumes, so
    // facts can show a Books line either way.
    Pricing fallback;
    fallback.pagesPerVolume = VolumePlan::defaultLimit;
    return fallback.volumes(pages);
}

int coverPages(int pages)
{
    // Page counts below leastCoverPages, zero and negative ones included, are raised to that
    // minimum.
    return std::max(pages, leastCoverPages);
}

std::optional<QString> volumeNote(const std::optional<Pricing> &pricing, const BookFile &book, int pages)
{
    if (!pricing)
        return std::nullopt;
    const int count = volumes(pricing, pages);
    // A single book needs no note. A missing pricing or a binding id that pricing doesn't list
    // gives none either.
    if (count < 2)
        return std::nullopt;
    const Pricing::Binding *binding = entryWithId(pricing->bindings, chosenBinding(book));
    if (!binding)
        return std::nullopt;
    // The saving is the binding's price less its extraVolume price. For example, price 40 and
    // extraVolume 30 reads "$10 off".
    return QStringLiteral("Your story runs to %1 books. Each book after the first is $%2 off.")
        .arg(count)
        .arg(binding->price - binding->extraVolume);
}

std::optional<RewardsLine> rewardsLine(const std::optional<Rewards::Status> &status)
{
    if (!status)
        return std::nullopt;
    // One arg() for both: the code comes from the service, and a "%1" in it
    // must stay as it is.
    QStringList parts { QStringLiteral(
        "Friends of Friends: code %1 is %2% off for you and anyone you give it to.")
                            .arg(status->code, QString::number(status->referral.percent)) };
    // Perks are added only while rewards is exactly "on". The referral code line is shown whatever
    // that value is.
    const bool on = status->rewards == QLatin1String("on");
    // A share discount is offered only until it has been used.
    if (on && status->share.discountCode && !status->share.discountUsed)
        parts << QStringLiteral("%1% off from sharing your Wrapped").arg(status->share.percent);
    if (on && status->viral.giftCode)
        parts << QStringLiteral("A free book: gift card ") + *status->viral.giftCode;
    // Any line beyond the referral one counts as a perk and switches the icon to the check mark.
    const bool perk = parts.size() > 1;
    return RewardsLine { parts.join(QStringLiteral(" · ")),
        perk ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("square.stack") };
}

QList<Fact> facts(const std::optional<Pricing> &pricing, const BookFile &book, int messages, int pages)
{
    // A page count below 1 reads as still being worked out, not as a number.
    QList<Fact> lines { { QStringLiteral("Messages"), Style::number(messages) },
        { QStringLiteral("Pages"), pages < 1 ? QStringLiteral("setting…") : Style::number(pages) } };
    // This uses the fallback limit when pricing is absent, so a long book shows a Books line even
    // without prices.
    const int count = volumes(pricing, pages);
    if (count >= 2)
        lines.append({ QStringLiteral("Books"), QString::number(count) });
    // These names stand when there is no pricing, no order, or an id that pricing doesn't list.
    QString binding = QStringLiteral("Paperback");
    QString shipping = QStringLiteral("Economy");
    if (pricing && book.order) {
        if (const Pricing::Binding *chosen = entryWithId(pricing->bindings, book.order->binding))
            binding = chosen->name;
        if (const Pricing::Shipping *chosen = entryWithId(pricing->shipping, book.order->shipping))
            shipping = chosen->name;
    }
    lines.append({ QStringLiteral("Binding"), binding });
    lines.append({ QStringLiteral("Shipping"), shipping });
    return lines;
}

QList<AddonGroup> addonGroups(const Pricing &pricing)
{
    // The groups appear in this fixed order. An add-on whose group is none of these three ids is
    // never returned.
    static const QList<std::pair<QString, QString>> order { { QStringLiteral("print"),
                                                                QStringLiteral("In the book") },
        { QStringLiteral("digital"), QStringLiteral("Alongside it") },
        { QStringLiteral("made"), QStringLiteral("Made from a moment") } };
    QList<AddonGroup> groups;
    for (const auto &[id, title] : order) {
        AddonGroup group { id, title, {} };
        for (const Pricing::Addon &addon : pricing.addons) {
            // Inside a group, add-ons keep their order in pricing.addons.
            if (addon.group == id)
                group.addons.append(addon);
        }
        // A group with no add-ons is left out rather than shown empty.
        if (!group.addons.isEmpty())
            groups.append(group);
    }
    return groups;
}

bool isAvailable(const Pricing::Addon &addon)
{
    return addon.status == QLatin1String("available");
}

QString addonPrice(const Pricing::Addon &addon, const std::optional<Pricing> &pricing, int pages)
{
    if (!isAvailable(addon))
        return QStringLiteral("Soon");
    // Without pricing, this is the add-on's own price. With pricing, the price comes from the page
    // count.
    return QStringLiteral("+$%1").arg(pricing ? pricing->price(addon, pages) : addon.price);
}

QString coverKey(const BookFile &book, int pages)
{
    const QString style = book.design ? book.design->cover.style : QString();
    const QString color = book.design ? book.design->cover.color : QString();
    // A change to the title, colophon, cover style or colour, or page count gives a different key.
    // A book with no design gives empty style and colour fields.
    return QStringList { book.front.title, book.front.colophon, style, color, QString::number(pages) }.join(
        QLatin1Char('|'));
}

QString names(const BookFile &book)
{
    QStringList all;
    // An empty people list gives an empty string. Two people read as "A & B".
    for (const BookFile::Person &person : book.people)
        all << Text::isolated(person.name);
    return all.join(QStringLiteral(" & "));
}

QString otherName(const BookFile &book)
{
    for (const BookFile::Person &person : book.people) {
        // The first person not marked as the user is returned, as the raw name without
        // Text::isolated.
        if (!person.me)
            return person.name;
    }
    return QStringLiteral("them");
}

QString face(const BookFile &book)
{
    // No design, or a font id other than these two, gives Palatino.
    const QString font = book.design ? book.design->font : QString();
    if (font == QLatin1String("garamond"))
        return QStringLiteral("Garamond");
    if (font == QLatin1String("libertinus"))
        return QStringLiteral("Libertinus");
    return QStringLiteral("Palatino");
}

} // namespace BookPage
