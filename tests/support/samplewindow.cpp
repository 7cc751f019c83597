/*
 * Sets up a main window over one sample conversation and drives it to the book's screens for UI
 * tests. The constructor writes the sample book's messages as a chat export into the books folder
 * and saves it as a backup source. It then records the chosen consent and which participant is the
 * user, and only after that builds Library, Updater and MainWindow. Each accessor starts from
 * whatever the book flow shows now and walks on: pick selects the conversation, open waits for the
 * book, wizard and making pass through the wizard, home waits for the book's page, and pages and
 * wrapped go on from there. A wait that runs out records a failure and the accessor returns false
 * or null.
 */
#include "samplewindow.h"

#include "app/contentview.h"
#include "app/conversationlist.h"
#include "app/conversationlistmodel.h"
#include "app/mainwindow.h"
#include "app/updater.h"
#include "flow/bookflow.h"
#include "flow/bookhomeview.h"
#include "flow/consentview.h"
#include "flow/makingview.h"
#include "model/backups.h"
#include "model/consent.h"
#include "model/defaults.h"
#include "model/library.h"
#include "uitestsupport.h"
#include "viewer/bookview.h"
#include "wizard/wizardview.h"
#include "wrapped/wrappedview.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <functional>

namespace {

// 180000 ms, three minutes; the failure message shows it in seconds.
constexpr int Long = 180000;

// Waits as long as a loaded machine may take; a wait that runs out fails
// the test, naming what never came.
bool waitFor(const char *what, const std::function<bool()> &condition)
{
    if (TestSupport::waitUntil(condition, Long))
        return true;
    // ADD_FAILURE marks the test failed but lets it go on, so each caller turns the false into its
    // own early null or false return.
    ADD_FAILURE() << "waited " << Long / 1000 << " s for " << what;
    return false;
}

} // namespace

BookFile SampleWindow::sampleBook()
{
    // readFile yields empty bytes when the file can't be opened.
    return BookFile::fromJson(
        TestSupport::readFile(TestSupport::sourceDir() + QStringLiteral("/samples/sample-book.json")));
}

Source SampleWindow::chat(const BookFile &sample, const QString &folder)
{
    // Sender ids map to display names; an id with no person gives an empty name through value().
    QHash<QString, QString> names;
    for (const BookFile::Person &person : sample.people)
        names.insert(person.id, person.name);
    QString chat;
    for (const BookFile::Message &message : sample.messages) {
        // Messages without text are left out of the export.
        if (!message.text)
            continue;
        const QDateTime at = QDateTime::fromString(message.at, Qt::ISODate);
        chat += at.toString(QStringLiteral("M/d/yy, h:mm AP")) + QStringLiteral(" - ")
            + names.value(message.from) + QStringLiteral(": ") + *message.text + QLatin1Char('\n');
    }
    QString them;
    // Keeps the name of the last person not marked as me; if every person is me, the name stays
    // empty.
    for (const BookFile::Person &person : sample.people)
        them = person.me ? them : person.name;
    // The file name and the source name carry the same name, which the constructor later cuts out
    // of the source name to form the conversation key.
    const QString path = folder + QStringLiteral("/WhatsApp Chat with %1.txt").arg(them);
    TestSupport::writeFile(path, chat.toUtf8());
    Source file;
    // A fixed id keeps the conversation key the same in every run: "file-0000bbbb:" followed by
    // the other person's name.
    file.id = QStringLiteral("file-0000bbbb");
    file.name = QStringLiteral("WhatsApp Chat with %1").arg(them);
    file.log = path;
    return file;
}

SampleWindow::SampleWindow(Consent consent, QSize size, const BookFile &book)
{
    m_service.pointClientHere();
    // Set before the window exists so the app built below sees it; the destructor unsets it.
    qputenv("QUORVEL_HANDOFF_ORIGIN", m_service.origin().toUtf8());
    TestSupport::desktop().reset();
    // The export is written into m_books' folder.
    const Source chat = SampleWindow::chat(book, m_books.path());
    // The tool names a chat's conversation after the other person.
    m_conversation = chat.id + QLatin1Char(':') + chat.name.mid(QStringLiteral("WhatsApp Chat with ").size());
    // Saved before Library and MainWindow are built further down.
    Backups::save({ chat });
    // Agreeing on the consent screen also says which participant is the user.
    if (consent != Consent::None) {
        // Every person marked as me writes the same key, so with several the last one wins.
        for (const BookFile::Person &person : book.people) {
            if (person.me)
                Defaults::standard().setString(QStringLiteral("me:") + m_conversation, person.name);
        }
    }
    // Consent::None records nothing; the leading :: reaches the model's Consent rather than
    // SampleWindow's own Consent enum.
    if (consent == Consent::Book)
        ::Consent::record(conversation());
    else if (consent == Consent::WrappedOnly)
        ::Consent::recordWrapped(conversation());
    m_library = std::make_unique<Library>(Library::Environment {});
    m_updater = std::make_unique<Updater>(QString());
    // The window gets raw pointers to the library and updater, which the destructor keeps alive
    // until the window is gone.
    m_window = std::make_unique<MainWindow>(m_library.get(), m_updater.get());
    m_window->resize(size);
    m_window->show();
}

SampleWindow::~SampleWindow()
{
    // The window is destroyed explicitly first, while the library and updater it points to still
    // exist.
    m_window.reset();
    qunsetenv("QUORVEL_HANDOFF_ORIGIN");
}

ContentView *SampleWindow::content() const
{
    return m_window->content();
}

bool SampleWindow::pick()
{
    ConversationList *list = content()->conversationList();
    // The row may appear only after the library loads, so this waits for the model to list the
    // conversation before clicking.
    if (!waitFor("the sidebar to list the conversation",
            [&] { return list->model()->indexOf(conversation()).isValid(); }))
        return false;
    QTreeView *tree = list->view();
    const QModelIndex index = list->model()->indexOf(conversation());
    // Scrolled into view first so the row's visual rect lies in the viewport and the click lands
    // on it.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    // Read straight after the click, with no further wait.
    return content()->selection() == conversation();
}

BookFlow *SampleWindow::open()
{
    if (!pick())
        return nullptr;
    if (!waitFor("the book to open", [&] { return content()->detail() == ContentView::Detail::Book; }))
        return nullptr;
    return flow();
}

BookFlow *SampleWindow::flow() const
{
    return qobject_cast<BookFlow *>(content()->detailWidget());
}

WizardView *SampleWindow::wizard()
{
    // Reuses the flow already shown, else opens it; anything but wizard mode gives null.
    BookFlow *book = flow() ? flow() : open();
    if (!book || book->mode() != BookFlow::Mode::Wizard)
        return nullptr;
    WizardModel *model = book->wizard();
    if (!waitFor("the wizard's first step to have what it found", [&] { return model->isFoundReady(); }))
        return nullptr;
    return qobject_cast<WizardView *>(book->screen());
}

MakingView *SampleWindow::making()
{
    WizardView *steps = wizard();
    if (!steps)
        return nullptr;
    QWidget *makeItForMe = nullptr;
    // The lambda captures makeItForMe by reference, so the button found on the last try is the one
    // clicked; it must be visible and enabled.
    if (!waitFor("\"Make It for Me\" to be offered", [&] {
            makeItForMe = TestSupport::findText(steps, QStringLiteral("Make It for Me"));
            return makeItForMe && makeItForMe->isEnabled();
        }))
        return nullptr;
    QTest::mouseClick(makeItForMe, Qt::LeftButton);
    // Read at once after the click; null if the screen is not yet a MakingView.
    return qobject_cast<MakingView *>(flow()->screen());
}

BookHomeView *SampleWindow::home()
{
    BookFlow *book = flow() ? flow() : open();
    if (!book)
        return nullptr;
    // Wizard mode goes through making; Home and Making are left as they are and the wait below
    // covers Making; any other mode asks for the book directly.
    if (book->mode() == BookFlow::Mode::Wizard) {
        if (!making())
            return nullptr;
    } else if (book->mode() != BookFlow::Mode::Home && book->mode() != BookFlow::Mode::Making) {
        book->makeBook();
    }
    if (!waitFor("the book's page", [&] { return book->mode() == BookFlow::Mode::Home; }))
        return nullptr;
    auto *page = qobject_cast<BookHomeView *>(book->screen());
    // A screen that is not a BookHomeView returns null without this wait.
    if (page && !waitFor("the book's page to ask its prices and draw its cover",
                    [&] { return page->pricesAsked() && page->hasCover(); }))
        return nullptr;
    return page;
}

BookView *SampleWindow::pages()
{
    BookFlow *book = flow();
    if (!book || book->mode() != BookFlow::Mode::Pages) {
        BookHomeView *page = home();
        if (!page)
            return nullptr;
        // Triggering the action is expected to switch modes at once; the flow is read again and
        // checked with no wait.
        page->pagesAction()->trigger();
        book = flow();
    }
    return book && book->mode() == BookFlow::Mode::Pages ? qobject_cast<BookView *>(book->screen()) : nullptr;
}

WrappedView *SampleWindow::wrapped()
{
    BookFlow *book = flow() ? flow() : open();
    if (!book)
        return nullptr;
    if (book->mode() != BookFlow::Mode::Wrapped)
        book->openWrapped(std::nullopt);
    if (!waitFor("the Wrapped", [&] { return qobject_cast<WrappedView *>(book->screen()) != nullptr; }))
        return nullptr;
    return qobject_cast<WrappedView *>(book->screen());
}
