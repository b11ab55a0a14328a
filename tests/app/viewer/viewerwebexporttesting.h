// The web export tests' window: a sample exported through the Export menu, the sheet and the
// save panel as a person would, and the completion alert closed.
#pragma once

#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/documents/webexportsheet.h>
#include <app/window/errornotice.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace viewerwebexport_test {

using namespace Qt::Literals::StringLiterals;
using sarn::test::findItem;
using sarn::test::waitUntil;

// Drives the main window by synthetic clicks and keys and reads the outcome back from the content
// view's sheet, dialogs and error notice. An export runs in a fixed order: menu entry, sheet, save
// panel, then the completion alert, and each step waits for the state the next one needs. The
// window and content come from the base fixture. The export helper returns once the name is
// confirmed, before the file need exist, so a test must wait for the alert or an error notice
// before it reads the output. The standalone export tests derive from this class and reuse its
// menu, button and save panel helpers.
class ViewerWebExport : public sarn::test::MainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    void click(const QQuickItem *target) { sarn::test::click(m_window, target); }

    // The visible button with this title, popups included.
    static QQuickItem *button(QQuickItem *under, const QString &title)
    {
        // Depth first: a hidden item is skipped with its whole subtree, so a matching title inside
        // something not shown is never returned.
        for (QQuickItem *child : under->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickAbstractButton") &&
                child->property("text").toString() == title)
                return child;
            if (QQuickItem *found = button(child, title))
                return found;
        }
        return nullptr;
    }

    // Opens the menu of the bar with that title and clicks its entry, as a person would.
    void chooseMenuEntry(const QString &menuTitle, const QString &entryTitle)
    {
        QQuickItem *menuBar = item(u"commandMenuBar"_s);
        ASSERT_TRUE(menuBar);
        for (int index = 0; index < menuBar->property("count").toInt(); ++index) {
            QQuickItem *barItem = nullptr;
            // Called by name through the meta-object, since the bar is held here only as a
            // QQuickItem. If the call fails, barItem stays null and the index is passed over.
            QMetaObject::invokeMethod(menuBar, "itemAt", Q_RETURN_ARG(QQuickItem *, barItem),
                                      Q_ARG(int, index));
            QObject *menu = barItem ? barItem->property("menu").value<QObject *>() : nullptr;
            if (!menu || menu->property("title").toString() != menuTitle)
                continue;
            click(barItem);
            // "opened" turns true only when the popup's enter transition has ended, so the entry
            // is clicked where it comes to rest.
            ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }, 5000));
            QQuickItem *entry = nullptr;
            for (int at = 0; at < menu->property("count").toInt() && !entry; ++at) {
                QQuickItem *candidate = nullptr;
                QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, candidate),
                                          Q_ARG(int, at));
                if (candidate && candidate->property("text").toString() == entryTitle)
                    entry = candidate;
            }
            // A fatal assertion leaves only this function. The caller runs on and fails again at
            // its own wait for the sheet.
            ASSERT_TRUE(entry) << "no entry " << entryTitle.toStdString();
            ASSERT_TRUE(entry->isEnabled()) << entryTitle.toStdString();
            click(entry);
            return;
        }
        FAIL() << "no menu " << menuTitle.toStdString();
    }

    WebExportSheet &sheet() const { return *m_content->webExportSheet(); }

    // Types into the focused save panel's name field and confirms; returns the proposed name.
    QString typeIntoSavePanel(const QString &path, bool confirm = true)
    {
        QQuickItem *nameField = nullptr;
        // Looked up again at each poll, as the field may not exist yet. Focus matters because the
        // keys below are sent to the window, which hands them to the focused item. EXPECT is used
        // since ASSERT cannot return from a function with a result.
        EXPECT_TRUE(waitUntil(
            [&] {
                nameField = item(u"savePanelNameField"_s);
                return nameField && nameField->isVisible() && nameField->hasActiveFocus();
            },
            10000))
            << "the save panel did not come";
        if (!nameField)
            return {};
        // Read before any key is sent, because typing replaces the proposal.
        const QString proposed = nameField->property("text").toString();
        if (!confirm) {
            QTest::keyClick(m_window, Qt::Key_Escape);
            return proposed;
        }
        // Selects the whole proposal so that the first typed character replaces it. The path must
        // stay within Latin-1: toLatin1 gives 0 for anything else.
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : path)
            QTest::keyClick(m_window, character.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        return proposed;
    }

    // Export menu → sheet → Export File → save panel, where the path is typed; returns the name
    // the panel proposed.
    QString exportThroughTheWindow(const QString &entryTitle, const QString &path,
                                   bool advanced = false)
    {
        m_window->requestActivate();
        EXPECT_TRUE(waitUntil([this] { return m_window->isActive(); }, 5000));
        chooseMenuEntry(u"Export"_s, entryTitle);
        EXPECT_TRUE(waitUntil([this] { return sheet().isPresented(); }, 5000));
        if (advanced) {
            QQuickItem *row = item(u"advancedModeRow"_s);
            QQuickItem *toggle = nullptr;
            for (QQuickItem *child : row ? row->childItems() : QList<QQuickItem *>())
                if (child->inherits("QQuickAbstractButton"))
                    toggle = child;
            click(toggle);
            // The export must not start before the sheet has taken the mode, or the page would go
            // out without it.
            EXPECT_TRUE(waitUntil([this] { return sheet().isAdvancedMode(); }, 5000));
        }
        QQuickItem *exportButton = item(u"webExportExportButton"_s);
        EXPECT_TRUE(exportButton && waitUntil([&] { return exportButton->isVisible(); }, 5000));
        click(exportButton);
        QQuickItem *nameField = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                nameField = item(u"savePanelNameField"_s);
                return nameField && nameField->isVisible() && nameField->hasActiveFocus();
            },
            10000))
            << "the save panel did not come";
        if (!nameField)
            return {};
        const QString proposed = nameField->property("text").toString();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : path)
            QTest::keyClick(m_window, character.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        return proposed;
    }

    // The completion alert, closed with OK.
    bool closeCompletionAlert()
    {
        // The minute covers the export itself, which is still running when the save panel closes.
        const bool shown = waitUntil(
            [this] {
                const auto &alert = m_content->dialogs()->pendingAlert();
                return alert && alert->messageText == u"Web export created";
            },
            60000);
        if (!shown)
            return false;
        if (QQuickItem *ok = button(m_window->contentItem(), u"OK"_s))
            click(ok);
        // Both must settle before another export can open the same sheet. If no OK button was
        // found, the alert stays and the first wait ends in false.
        return waitUntil([this] { return !m_content->dialogs()->pendingAlert(); }, 5000) &&
               waitUntil([this] { return !sheet().isExporting(); }, 5000);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened and an empty one both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace viewerwebexport_test
