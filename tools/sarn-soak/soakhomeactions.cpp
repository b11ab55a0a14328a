#include "soakhomeactions.h"

#include "soakaccountactions.h"
#include "soakdocumentactions.h"
#include "soakui.h"
#include "soakxinput.h"

#include <app/contentview.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <editor/session/editorsession.h>
#include <home/gallery/gallerystore.h>
#include <home/gallery/mysarnsstore.h>
#include <home/generationsubmission.h>
#include <home/homescreen.h>

#include <QPointer>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

namespace {

QString pageName(HomeNavigationModel::Page page)
{
    switch (page) {
    case HomeNavigationModel::Page::OpenCreate:
        return u"Build a Tool"_s;
    case HomeNavigationModel::Page::MySarns:
        return u"My Sarns"_s;
    case HomeNavigationModel::Page::Learn:
        return u"Learn"_s;
    default:
        return u"the Tool Gallery"_s;
    }
}

QString navigationButton(HomeNavigationModel::Page page)
{
    switch (page) {
    case HomeNavigationModel::Page::OpenCreate:
        return u"homeNavCreate"_s;
    case HomeNavigationModel::Page::MySarns:
        return u"homeNavMySarns"_s;
    case HomeNavigationModel::Page::Learn:
        return u"homeNavLearn"_s;
    default:
        return u"homeNavGallery"_s;
    }
}

} // namespace

bool SoakHomeActions::isHomeShown() const
{
    QPointer<QQuickItem> view = item(m_context.window, u"homeView"_s);
    return !m_context.content.hasDocument() && view && view->isVisible();
}

bool SoakHomeActions::goHome(QString &why)
{
    if (isHomeShown())
        return true;
    activate(m_context.window);
    // The leading capsule floats in while the pointer rests in the window's top-leading corner.
    SoakXInput::moveTo(m_context.window, {40, 30});
    QPointer<QQuickItem> back;
    if (!waitUntil(
            [&] {
                back = item(m_context.window, u"backButton"_s);
                return isClickable(m_context.window, back);
            },
            5000) ||
        !SoakXInput::click(m_context.window, back)) {
        why = u"the back button never showed"_s;
        return false;
    }
    QString answered;
    const bool shown = waitUntil(
        [&] {
            if (m_context.content.dialogs()->pendingAlert())
                answered = m_documents.answerSaveQuestion();
            return isHomeShown();
        },
        20000);
    if (!shown)
        why = u"the home never showed"_s +
              (answered.isEmpty() ? QString() : u", answered "_s + answered);
    return shown;
}

bool SoakHomeActions::showPage(HomeNavigationModel::Page page, QString &why)
{
    if (!goHome(why))
        return false;
    HomeNavigationModel *navigation = m_context.content.home()->navigation();
    const bool wantsGallery = HomeNavigationModel::showsGallery(page);
    const auto isOn = [&] {
        return wantsGallery ? HomeNavigationModel::showsGallery(navigation->page())
                            : navigation->page() == page;
    };
    if (isOn())
        return true;
    QPointer<QQuickItem> button;
    if (!waitUntil(
            [&] {
                button = item(m_context.window, navigationButton(page));
                return isClickable(m_context.window, button);
            },
            10000) ||
        !SoakXInput::click(m_context.window, button)) {
        why = pageName(page) + u": its button never showed"_s;
        return false;
    }
    if (!waitUntil(isOn, 10000)) {
        why = pageName(page) + u": not shown after its button"_s;
        return false;
    }
    return true;
}

QQuickItem *SoakHomeActions::anyCard(const QString &prefix) const
{
    QList<QQuickItem *> cards;
    collectByPrefix(m_context.window->contentItem(), prefix, cards);
    // A name that is the prefix alone names every card of its kind ("learnCard"); one with a
    // dash names a card by its item ("galleryCard-<id>"), not the parts within it.
    cards.removeIf([&](QQuickItem *card) {
        const QString name = card->objectName();
        return !isClickable(m_context.window, card) || (!prefix.endsWith(u'-') && name != prefix);
    });
    return cards.isEmpty() ? nullptr : cards.at(m_context.below(int(cards.size())));
}

bool SoakHomeActions::waitForOpenedDocument(const QUuid &before)
{
    return waitUntil(
        [&] {
            if (m_context.content.dialogs()->pendingAlert())
                m_documents.answerSaveQuestion();
            return m_context.content.hasDocument() &&
                   m_context.content.state().session().loadID() != before &&
                   m_context.content.isDocumentRendered();
        },
        90000);
}

SoakOutcome SoakHomeActions::home()
{
    const HomeNavigationModel::Page pages[] = {
        HomeNavigationModel::Page::OpenCreate, HomeNavigationModel::Page::AllTools,
        HomeNavigationModel::Page::MySarns, HomeNavigationModel::Page::Learn};
    const HomeNavigationModel::Page page = pages[m_context.below(4)];
    QString why;
    if (!showPage(page, why))
        return SoakOutcome::noEffect(why);
    return SoakOutcome::done(pageName(page));
}

SoakOutcome SoakHomeActions::gallery()
{
    QString why;
    if (!showPage(HomeNavigationModel::Page::AllTools, why))
        return SoakOutcome::noEffect(why);
    SarnGalleryStore *store = m_context.content.home()->gallery();
    QString detail;
    // At times one of the tags first.
    if (m_context.chance(0.3)) {
        QList<QQuickItem *> tags;
        for (const QVariant &tag : store->tagsVariant())
            if (QQuickItem *row =
                    item(m_context.window, u"homeTag-"_s + tag.toMap().value(u"slug"_s).toString());
                isClickable(m_context.window, row))
                tags.append(row);
        if (!tags.isEmpty()) {
            QPointer<QQuickItem> tag = tags.at(m_context.below(int(tags.size())));
            const QString slug = tag->objectName().mid(8);
            SoakXInput::click(m_context.window, tag);
            if (!waitUntil([&] { return store->selectedTagSlugText() == slug; }, 10000))
                return SoakOutcome::noEffect(u"the tag "_s + slug + u" was not chosen"_s);
            detail = u"tag "_s + slug + u", "_s;
        }
    }
    if (!waitUntil([&] { return anyCard(u"galleryCard-"_s) != nullptr; }, 30000))
        return SoakOutcome::noEffect(detail + u"no card showed"_s +
                                     (store->errorMessageText().isEmpty()
                                          ? QString()
                                          : u": "_s + store->errorMessageText()));
    // The wheel over the grid, down mostly.
    QPointer<QQuickItem> grid = item(m_context.window, u"galleryGrid"_s);
    if (grid) {
        const int turns = 1 + m_context.below(4);
        for (int turn = 0; turn < turns; ++turn)
            SoakXInput::wheel(m_context.window, centreOf(grid), !m_context.chance(0.25),
                              2 + m_context.below(10));
        // At rest before a card is picked: the wheel's glide eases the content in frame by
        // frame, and the grid recycles the cards it scrolls away.
        waitUntilStill(grid, "contentY");
        detail += u"scrolled, "_s;
    }
    if (!m_context.chance(0.5))
        return SoakOutcome::done(detail + u"looked"_s);
    QPointer<QQuickItem> card;
    waitUntil([&] { return (card = anyCard(u"galleryCard-"_s)) != nullptr; }, 10000);
    if (!card)
        return SoakOutcome::noEffect(detail + u"no card to open after the wheel"_s);
    const QString id = card->objectName().mid(12);
    const QUuid before = m_context.content.state().session().loadID();
    if (!SoakXInput::click(m_context.window, card))
        return SoakOutcome::noEffect(detail + id + u": the card moved away"_s);
    if (!waitForOpenedDocument(before))
        return SoakOutcome::noEffect(detail + id + u": not on the canvas within 90 s"_s);
    return SoakOutcome::done(detail + u"opened "_s + id);
}

SoakOutcome SoakHomeActions::learn()
{
    QString why;
    if (!showPage(HomeNavigationModel::Page::Learn, why))
        return SoakOutcome::noEffect(why);
    QPointer<QQuickItem> card;
    if (!waitUntil([&] { return (card = anyCard(u"learnCard"_s)) != nullptr; }, 30000))
        return SoakOutcome::noEffect(u"no article card showed"_s);
    if (!SoakXInput::click(m_context.window, card))
        return SoakOutcome::noEffect(u"the article card moved away"_s);
    QPointer<QQuickItem> detail;
    if (!waitUntil(
            [&] {
                detail = item(m_context.window, u"learnDetailView"_s);
                return detail && detail->isVisible();
            },
            20000))
        return SoakOutcome::noEffect(u"the article never showed"_s);
    if (QQuickItem *scroller = item(m_context.window, u"learnDetailScroller"_s))
        SoakXInput::wheel(m_context.window, centreOf(scroller), true, 3 + m_context.below(12));
    QPointer<QQuickItem> back;
    if (!waitUntil(
            [&] {
                back = item(m_context.window, u"learnBackButton"_s);
                return isClickable(m_context.window, back);
            },
            10000) ||
        !SoakXInput::click(m_context.window, back))
        return SoakOutcome::noEffect(u"read; no way back to the list"_s);
    const bool listed = waitUntil(
        [&] {
            QPointer<QQuickItem> list = item(m_context.window, u"learnCardList"_s);
            return list && list->isVisible() && (!detail || !detail->isVisible());
        },
        10000);
    return listed ? SoakOutcome::done(u"an article read and left"_s)
                  : SoakOutcome::noEffect(u"read; the list never came back"_s);
}

SoakOutcome SoakHomeActions::mySarns()
{
    if (!m_account.isSignedIn()) {
        SoakOutcome signedIn = m_account.signIn();
        if (signedIn.kind != SoakOutcome::Done)
            return signedIn;
    }
    QString why;
    if (!showPage(HomeNavigationModel::Page::MySarns, why))
        return SoakOutcome::noEffect(why);
    SarnMySarnsStore *library = m_context.content.home()->library();
    QPointer<QQuickItem> card;
    if (!waitUntil([&] { return (card = anyCard(u"galleryCard-my-"_s)) != nullptr; }, 30000))
        return SoakOutcome::noEffect(u"no item showed"_s +
                                     (library->errorMessageText().isEmpty()
                                          ? QString()
                                          : u": "_s + library->errorMessageText()));
    const QString id = card->objectName().mid(12);
    const double pick = m_context.random.generateDouble();
    if (pick < 0.35) {
        const QUuid before = m_context.content.state().session().loadID();
        if (!SoakXInput::click(m_context.window, card))
            return SoakOutcome::noEffect(id + u": the card moved away"_s);
        return waitForOpenedDocument(before)
                   ? SoakOutcome::done(u"opened "_s + id)
                   : SoakOutcome::noEffect(id + u": not on the canvas within 90 s"_s);
    }
    // Through the card's menu: a rename typed, a duplicate, or a copy deleted once there are
    // many.
    const bool tooMany = library->itemCount() > 6;
    QString action = pick < 0.7 ? u"rename"_s : u"duplicate"_s;
    if (tooMany) {
        for (const SarnGalleryItem &entry : library->items())
            if (entry.title.endsWith(u" copy"_s)) {
                card = item(m_context.window, u"galleryCard-"_s + entry.id);
                if (card && isClickable(m_context.window, card)) {
                    action = u"delete"_s;
                    break;
                }
            }
    }
    const QString target = card ? card->objectName().mid(12) : id;
    SoakXInput::moveTo(m_context.window, card ? centreOf(card) : QPoint());
    QQuickItem *menuButton =
        card ? sarn::test::findItem(card, u"galleryItemMenuButton"_s) : nullptr;
    if (!waitUntil([&] { return isClickable(m_context.window, menuButton); }, 5000) ||
        !SoakXInput::click(m_context.window, menuButton))
        return SoakOutcome::noEffect(target + u": no menu button"_s);
    QPointer<QQuickItem> entry;
    // Counted before the click: the service's copy may be listed before the click's wait ends.
    const int countBefore = library->itemCount();
    if (!waitUntil(
            [&] {
                entry = item(m_context.window, u"galleryItemMenu-"_s + action);
                return isClickable(m_context.window, entry);
            },
            10000) ||
        !SoakXInput::click(m_context.window, entry))
        return SoakOutcome::noEffect(target + u": the menu showed no "_s + action);
    if (action == u"rename"_s) {
        QPointer<QQuickItem> field;
        if (!waitUntil(
                [&] {
                    field = item(m_context.window, u"libraryRenameField"_s);
                    return field && field->hasActiveFocus();
                },
                10000))
            return SoakOutcome::noEffect(target + u": no name field"_s);
        const QString name = u"Soaked "_s + QString::number(m_context.below(1000));
        SoakXInput::key(u"ctrl+a"_s);
        SoakXInput::type(name);
        SoakXInput::key(u"Return"_s);
        const bool renamed = waitUntil(
            [&] {
                const SarnGalleryItem *renamedItem = library->itemWithID(target);
                return renamedItem && renamedItem->title == name;
            },
            20000);
        return renamed ? SoakOutcome::done(target + u" renamed "_s + name)
                       : SoakOutcome::noEffect(target + u": not renamed "_s + name);
    }
    if (action == u"duplicate"_s) {
        return waitUntil([&] { return library->itemCount() > countBefore; }, 20000)
                   ? SoakOutcome::done(target + u" duplicated"_s)
                   : SoakOutcome::noEffect(target + u": no copy came"_s);
    }
    QPointer<QQuickItem> question;
    if (!waitUntil(
            [&] {
                question = item(m_context.window, u"libraryDeleteQuestion"_s);
                return question && question->isVisible();
            },
            10000))
        return SoakOutcome::noEffect(target + u": no question before the deletion"_s);
    SoakXInput::key(u"Delete"_s);
    return waitUntil([&] { return !library->itemWithID(target); }, 20000)
               ? SoakOutcome::done(target + u" deleted"_s)
               : SoakOutcome::noEffect(target + u": still there after Delete"_s);
}

SoakOutcome SoakHomeActions::create()
{
    if (!m_account.isSignedIn()) {
        SoakOutcome signedIn = m_account.signIn();
        if (signedIn.kind != SoakOutcome::Done)
            return signedIn;
    }
    QString why;
    if (!showPage(HomeNavigationModel::Page::OpenCreate, why))
        return SoakOutcome::noEffect(why);
    QPointer<QQuickItem> editor = item(m_context.window, u"homeCreatePromptEditor"_s);
    if (!isClickable(m_context.window, editor)) {
        QPointer<QQuickItem> credits;
        if (!waitUntil(
                [&] {
                    credits = item(m_context.window, u"homeCreateCard-credits"_s);
                    return isClickable(m_context.window, credits);
                },
                10000) ||
            !SoakXInput::click(m_context.window, credits))
            return SoakOutcome::noEffect(u"no credits card"_s);
        if (!waitUntil(
                [&] {
                    editor = item(m_context.window, u"homeCreatePromptEditor"_s);
                    return isClickable(m_context.window, editor);
                },
                10000))
            return SoakOutcome::noEffect(u"no prompt after the credits card"_s);
    }
    if (!SoakXInput::click(m_context.window, editor) ||
        !waitUntil([&] { return editor->hasActiveFocus(); }, 5000))
        return SoakOutcome::noEffect(u"the prompt took no focus"_s);
    const QString prompt =
        m_context.chance(0.2) ? u"a garden that should fail"_s : u"a slow tide of lines"_s;
    SoakXInput::key(u"ctrl+a"_s);
    SoakXInput::type(prompt);
    if (!waitUntil([&] { return editor->property("text").toString() == prompt; }, 5000))
        return SoakOutcome::noEffect(u"the typed prompt did not arrive"_s);
    if (m_context.chance(0.4))
        return SoakOutcome::done(u"typed, not sent"_s);
    // The job the service gave back: the stand-in's may be done before it is ever listed, and
    // a finished job is no longer listed in My Sarns.
    HomeGenerationSubmission *generation = m_context.content.home()->generation();
    std::optional<QString> job;
    QString failure;
    const QMetaObject::Connection given =
        QObject::connect(generation, &HomeGenerationSubmission::submitted, generation,
                         [&](const SarnDesktopGenerationJob &submitted) { job = submitted.id; });
    const QMetaObject::Connection refused =
        QObject::connect(generation, &HomeGenerationSubmission::failed, generation,
                         [&](const QString &message) { failure = message; });
    QPointer<QQuickItem> submit = item(m_context.window, u"homeCreateSubmit"_s);
    const bool sent = SoakXInput::click(m_context.window, submit);
    if (sent)
        waitUntil([&] { return job || !failure.isEmpty(); }, 20000);
    QObject::disconnect(given);
    QObject::disconnect(refused);
    if (!sent)
        return SoakOutcome::noEffect(u"no send button"_s);
    if (!failure.isEmpty())
        return SoakOutcome::noEffect(u"sent: \""_s + failure + u'"');
    return job ? SoakOutcome::done(u"sent: "_s + prompt + u", "_s + *job)
               : SoakOutcome::noEffect(u"sent; no job came"_s);
}

} // namespace sarn::soak
