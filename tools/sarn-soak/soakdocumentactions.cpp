#include "soakdocumentactions.h"

#include "soakui.h"

#include <account/windowaccount.h>
#include <app/contentview.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorruntime.h>

#include <QDir>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

namespace {

const EditorRuntime &runtimeOf(const SoakContext &context)
{
    return context.content.state().runtime();
}

} // namespace

const QStringList &SoakDocumentActions::samples()
{
    static const QStringList names{u"canvas-garden"_s, u"shader-flow"_s, u"type-poster"_s};
    return names;
}

QString SoakDocumentActions::answerSaveQuestion()
{
    const auto &alert = m_context.content.dialogs()->pendingAlert();
    if (!alert)
        return {};
    // Mostly the edits are dropped; at times they are saved, into the sample's private copy or
    // back to the library's item. Any other document (a gallery tool's) would ask for a file in
    // a save panel that nothing here fills, and every later way home would ask again: its edits
    // are dropped. Any other question gets its plain answer: nothing that leaves the soak's
    // desktop (a folder shown, a page opened).
    const auto &document = m_context.content.state().session().document();
    const bool savesInPlace =
        document && (document->source.kind() == SarnDocumentSource::Kind::Local ||
                     document->source.kind() == SarnDocumentSource::Kind::MySarns);
    QString choice = savesInPlace && m_context.chance(0.3) ? u"Save"_s : u"Don't Save"_s;
    // A library item's question says where it saves: its first button is "Save to My Sarns".
    if (choice == u"Save"_s && !alert->buttons.contains(choice) && !alert->buttons.isEmpty() &&
        alert->buttons.first().startsWith(u"Save"_s))
        choice = alert->buttons.first();
    if (!alert->buttons.contains(choice)) {
        choice = alert->buttons.value(alert->buttons.size() - 1);
        for (const QString &plain : {u"OK"_s, u"Replace"_s, u"Keep Editing"_s})
            if (alert->buttons.contains(plain))
                choice = plain;
    }
    const int id = alert->id;
    QPointer<QQuickItem> button;
    waitUntil(
        [&] {
            button = itemWithText(m_context.window->contentItem(), choice);
            return button && isClickable(m_context.window, button);
        },
        3000);
    if (button && click(m_context.window, button) &&
        waitUntil([&] { return !m_context.content.dialogs()->pendingAlert(); }, 3000))
        return choice;
    // The alert's button never came to rest under the mouse: answered as its shortcut would.
    const auto &still = m_context.content.dialogs()->pendingAlert();
    if (still && still->id == id)
        m_context.content.dialogs()->finishAlert(id, int(still->buttons.indexOf(choice)), {});
    return choice + u" (without its button)"_s;
}

SoakOutcome SoakDocumentActions::open()
{
    return open(samples().at(m_context.below(int(samples().size()))));
}

SoakOutcome SoakDocumentActions::open(const QString &sample)
{
    const QUrl url =
        QUrl::fromLocalFile(QDir(m_context.folders.documents).filePath(sample + u".sarn"_s));
    // Only a load begun by this open counts: the sample shown already is loaded again, and its
    // old rendered state would end the wait before the file is even read.
    const QUuid before = m_context.content.state().session().loadID();
    m_context.content.openSarnFile(url);
    // With the service configured and nobody signed in, the file waits behind the account's
    // sheet: signed in through it, it opens; at times the sheet is closed, and the open with it.
    WindowAccount *account = m_context.content.account();
    bool signedInFirst = false;
    if (account && !m_account.isSignedIn()) {
        waitUntil(
            [&] {
                return account->isAccountAuthPresented() ||
                       m_context.content.state().session().loadID() != before;
            },
            5000);
        if (account->isAccountAuthPresented()) {
            if (m_context.chance(0.2)) {
                if (!m_account.closeSheet())
                    return SoakOutcome::noEffect(sample + u": the sign-in it waits for stayed"_s);
                return m_context.content.state().session().loadID() == before
                           ? SoakOutcome::done(sample + u": given up at its sign-in"_s)
                           : SoakOutcome::noEffect(sample + u": opened without a sign-in"_s);
            }
            const SoakOutcome signedIn = m_account.signIn();
            if (signedIn.kind != SoakOutcome::Done)
                return SoakOutcome::noEffect(sample + u": at its sign-in, "_s + signedIn.detail);
            signedInFirst = true;
        }
    }
    QString answered;
    const bool opened = waitUntil(
        [&] {
            if (m_context.content.dialogs()->pendingAlert())
                answered = answerSaveQuestion();
            const EditorSession &session = m_context.content.state().session();
            return session.document() && session.document()->url == url &&
                   session.loadID() != before && m_context.content.isDocumentRendered();
        },
        90000);
    const QString detail = sample + (signedInFirst ? u", signed in first"_s : QString()) +
                           (answered.isEmpty() ? QString() : u", answered "_s + answered);
    return opened ? SoakOutcome::done(detail)
                  : SoakOutcome::noEffect(detail + u": not rendered within 90 s"_s);
}

SoakOutcome SoakDocumentActions::toggleCard()
{
    QList<QQuickItem *> cards;
    collectByPrefix(item(m_context.window, u"controlsSidebar"_s), u"card:"_s, cards);
    QList<QQuickItem *> headers;
    for (QQuickItem *card : std::as_const(cards))
        if (QQuickItem *header = sarn::test::findItem(card, u"cardHeaderArea"_s);
            isClickable(m_context.window, header))
            headers.append(header);
    // Watched: the wheel below may recycle the card it was found in.
    QPointer<QQuickItem> header =
        headers.isEmpty() ? nullptr : headers.at(m_context.below(int(headers.size())));
    // At times a card out of sight, brought in with the wheel.
    if ((!header || m_context.chance(0.3)) && !cards.isEmpty()) {
        QQuickItem *other =
            sarn::test::findItem(cards.at(m_context.below(int(cards.size()))), u"cardHeaderArea"_s);
        if (scrollIntoView(m_context.window, item(m_context.window, u"controlsSidebar"_s), other))
            header = other;
    }
    if (!header)
        return SoakOutcome::skipped(u"no card header in sight"_s);
    const QString cardID = ancestorName(header, u"card:"_s);
    const bool wasOpen = runtimeOf(m_context).expandedSidebarCardIDs().contains(cardID);
    if (!click(m_context.window, header))
        return SoakOutcome::noEffect(cardID + u": the header never came to rest"_s);
    const bool flipped = waitUntil(
        [&] { return runtimeOf(m_context).expandedSidebarCardIDs().contains(cardID) != wasOpen; },
        5000);
    const QString detail = cardID + (wasOpen ? u" closed"_s : u" opened"_s);
    return flipped ? SoakOutcome::done(detail) : SoakOutcome::noEffect(detail + u": no change"_s);
}

QList<QQuickItem *> SoakDocumentActions::rowsWith(const QString &childName) const
{
    QList<QQuickItem *> rows;
    collectByPrefix(item(m_context.window, u"controlsSidebar"_s), u"control:"_s, rows);
    QList<QQuickItem *> found;
    for (QQuickItem *row : std::as_const(rows))
        if (QQuickItem *child = sarn::test::findItem(row, childName);
            isClickable(m_context.window, child) && child->width() > 20)
            found.append(child);
    return found;
}

QQuickItem *SoakDocumentActions::rowInSight(const QString &childName)
{
    const QList<QQuickItem *> shown = rowsWith(childName);
    if (!shown.isEmpty())
        return shown.at(m_context.below(int(shown.size())));
    // One in an open card out of sight, brought in with the wheel.
    QList<QQuickItem *> rows;
    QPointer<QQuickItem> sidebar = item(m_context.window, u"controlsSidebar"_s);
    collectByPrefix(sidebar, u"control:"_s, rows);
    QList<QQuickItem *> open;
    for (QQuickItem *row : std::as_const(rows))
        if (QQuickItem *child = sarn::test::findItem(row, childName); child && child->isVisible())
            open.append(child);
    if (open.isEmpty())
        return nullptr;
    QPointer<QQuickItem> child = open.at(m_context.below(int(open.size())));
    return scrollIntoView(m_context.window, sidebar, child) ? child : nullptr;
}

SoakOutcome SoakDocumentActions::dragSlider()
{
    QPointer<QQuickItem> track = rowInSight(u"slider"_s);
    if (!track)
        return toggleCard();
    const QString controlKey = ancestorName(track, u"control:"_s);
    if (!settle(track))
        return SoakOutcome::noEffect(controlKey + u": the slider never came to rest"_s);
    const SarnControlValue before = runtimeOf(m_context).controlValues().value(controlKey);
    const double from = 0.05 + 0.9 * m_context.random.generateDouble();
    const double to = from > 0.5 ? from - 0.3 - 0.2 * m_context.random.generateDouble()
                                 : from + 0.3 + 0.2 * m_context.random.generateDouble();
    const qreal y = track->height() / 2;
    drag(m_context.window, track->mapToScene({track->width() * from, y}).toPoint(),
         track->mapToScene({track->width() * to, y}).toPoint(), {}, 10);
    const bool moved = waitUntil(
        [&] { return runtimeOf(m_context).controlValues().value(controlKey) != before; }, 5000);
    const QString detail =
        controlKey + u' ' + QString::number(from, 'f', 2) + u" → "_s + QString::number(to, 'f', 2);
    return moved ? SoakOutcome::done(detail)
                 : SoakOutcome::noEffect(detail + u": the value stayed"_s);
}

SoakOutcome SoakDocumentActions::flipSwitch()
{
    QPointer<QQuickItem> flip = rowInSight(u"switch"_s);
    if (!flip)
        return toggleCard();
    const QString controlKey = ancestorName(flip, u"control:"_s);
    const SarnControlValue before = runtimeOf(m_context).controlValues().value(controlKey);
    if (!click(m_context.window, flip))
        return SoakOutcome::noEffect(controlKey + u": the switch never came to rest"_s);
    const bool flipped = waitUntil(
        [&] { return runtimeOf(m_context).controlValues().value(controlKey) != before; }, 5000);
    return flipped ? SoakOutcome::done(controlKey)
                   : SoakOutcome::noEffect(controlKey + u": the value stayed"_s);
}

SoakOutcome SoakDocumentActions::undo()
{
    WindowCommandRegistry *commands = m_context.content.commands();
    if (!commands->canPerform(WindowCommand::Undo))
        return SoakOutcome::skipped(u"nothing to undo"_s);
    const auto values = runtimeOf(m_context).controlValues();
    activate(m_context.window);
    QTest::keyClick(m_context.window, Qt::Key_Z, Qt::ControlModifier);
    const bool undone = waitUntil(
        [&] {
            return commands->canPerform(WindowCommand::Redo) ||
                   runtimeOf(m_context).controlValues() != values;
        },
        5000);
    return undone ? SoakOutcome::done(u"Ctrl+Z"_s)
                  : SoakOutcome::noEffect(u"Ctrl+Z: nothing to redo after it"_s);
}

SoakOutcome SoakDocumentActions::reload()
{
    const auto &document = m_context.content.state().session().document();
    if (!document)
        return SoakOutcome::skipped(u"no document"_s);
    // The document is read again and the page builds it anew: a load of its own, rendered. Not
    // told by the rendered state going and coming back: a page still building the document
    // when the key comes goes from not rendered to rendered alone.
    const QUuid before = m_context.content.state().session().loadID();
    activate(m_context.window);
    QTest::keyClick(m_context.window, Qt::Key_R, Qt::ControlModifier);
    QString answered;
    const bool reloaded = waitUntil(
        [&] {
            if (m_context.content.dialogs()->pendingAlert())
                answered = answerSaveQuestion();
            return m_context.content.state().session().loadID() != before &&
                   m_context.content.isDocumentRendered();
        },
        90000);
    const QString detail =
        u"Ctrl+R"_s + (answered.isEmpty() ? QString() : u", answered "_s + answered);
    return reloaded ? SoakOutcome::done(detail)
                    : SoakOutcome::noEffect(detail + u": not rendered again within 90 s"_s);
}

SoakDocumentActions::Slider SoakDocumentActions::anySlider() const
{
    const SidebarCardListModel *cards = m_context.content.sidebarPanel()->cards();
    const QHash<int, QByteArray> roles = cards->roleNames();
    QList<Slider> found;
    // The tool's own controls, in its group cards: those the phone's panel offers.
    for (int row = 0; row < cards->rowCount(); ++row) {
        if (cards->index(row).data(roles.key("kind")) != u"group"_s)
            continue;
        const QVariantList controls = cards->index(row).data(roles.key("controls")).toList();
        for (const QVariant &control : controls) {
            const QVariantMap map = control.toMap();
            if (map.value(u"rowKind"_s) != u"slider"_s)
                continue;
            Slider slider{map.value(u"key"_s).toString(), 0, 1};
            if (map.value(u"min"_s).canConvert<double>() && !map.value(u"min"_s).isNull())
                slider.min = map.value(u"min"_s).toDouble();
            if (map.value(u"max"_s).canConvert<double>() && !map.value(u"max"_s).isNull())
                slider.max = map.value(u"max"_s).toDouble();
            if (map.value(u"step"_s).canConvert<double>() && !map.value(u"step"_s).isNull())
                slider.step = std::max(0.0, map.value(u"step"_s).toDouble());
            found.append(slider);
        }
    }
    return found.isEmpty() ? Slider{} : found.at(m_context.below(int(found.size())));
}

} // namespace sarn::soak
