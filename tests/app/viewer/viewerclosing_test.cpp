// A new user's hour in the real window: a sample opened and edited, saved under a new name,
// reopened and edited again, and the window closed with its own close button and with the
// desktop's close request: each close asks about the unsaved edits first, and what the user
// saved is there when the file is opened again.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/editorsidebar.h>
#include <app/window/mainwindowstate.h>
#include <chrome/windowcontrols.h>
#include <document/sarndocument.h>
#include <document/sliderrange.h>
#include <editor/session/controlediting.h>
#include <runtime/editorruntime.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList saveChangesButtons{u"Save"_s, u"Don't Save"_s, u"Cancel"_s};

// What the desktop's close button sends a window: the window manager's delete request.
void sendDeleteRequest(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11) << "the test needs the X11 platform";
    xcb_connection_t *connection = x11->connection();
    const auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the X server hands the message to the window's own client, as it does the
    // window manager's.
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

class ViewerClosing : public sarn::test::MainWindowTest
{
protected:
    // The first slider of the open document.
    SarnControl firstSlider() const
    {
        for (const SarnControl &control : m_content->state().session().document()->session.controls)
            if (control.isSlider() && control.min && control.max)
                return control;
        ADD_FAILURE() << "the document has no slider";
        return {};
    }

    // Moves the slider to the share of its range, as dragging it in the sidebar does: onto the
    // point of its step's grid nearest there.
    double edit(const SarnControl &slider, double share)
    {
        const double value = sarn::snappedSliderValue(
            *slider.min + (*slider.max - *slider.min) * share,
            sarn::sliderRange(slider, slider.value), sarn::sliderStep(slider));
        m_content->state().session().editing().setControlValue(slider,
                                                               SarnControlValue::fromNumber(value));
        EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
        return value;
    }

    SarnControlValue valueInFile(const QUrl &url, const QString &key) const
    {
        const SarnDocument saved = SarnDocument::load(url, SarnDocumentSource::local());
        for (const SarnControl &control : saved.session.controls)
            if (control.key == key)
                return control.value;
        return {};
    }

    // Opens the file through the window (the open flow, as Open Recent does) and waits until the
    // canvas shows it.
    void reopen(const QUrl &url)
    {
        const QUuid shown = m_content->state().session().loadID();
        m_content->openSarnFile(url);
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                return m_content->state().session().loadID() != shown &&
                       m_content->isDocumentRendered();
            },
            60000))
            << "the file was not opened again";
        ASSERT_EQ(m_content->state().session().document()->url, url);
    }

    // Save As through the window's command and its save panel: the path typed over the proposed
    // name, then Return, as a user at the keyboard would.
    void saveAs(const QUrl &destination)
    {
        m_window->requestActivate();
        ASSERT_TRUE(sarn::test::waitUntil([this] { return m_window->isActive(); }, 5000));
        m_content->commands()->perform(WindowCommand::SaveAs);
        ASSERT_TRUE(sarn::test::waitUntil(
            [this] {
                const auto *field = sarn::test::windowItem(m_window, u"savePanelNameField"_s);
                return field && field->isVisible() && field->hasActiveFocus();
            },
            10000))
            << "Save As shows no save panel";
        QTest::keySequence(m_window, QKeySequence::SelectAll);
        for (const QChar character : destination.toLocalFile())
            QTest::keyClick(m_window, character.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        ASSERT_TRUE(
            sarn::test::waitUntil([&] { return QFile::exists(destination.toLocalFile()); }, 5000))
            << "Save As wrote no file";
        // The file is in place before the window takes the saved document in.
        sarn::test::waitUntil(
            [&] {
                const auto &document = m_content->state().session().document();
                return document && document->url == destination;
            },
            5000);
        ASSERT_EQ(m_content->state().session().document()->url, destination);
        EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
    }

    // The save question the window asks before it closes.
    std::optional<AlertRequest> closeQuestion() const
    {
        const auto &alert = m_content->dialogs()->pendingAlert();
        if (!alert || alert->buttons != saveChangesButtons)
            return std::nullopt;
        return alert;
    }

    void clickCloseButton()
    {
        QQuickItem *controls = sarn::test::windowItem(m_window, u"windowControls"_s);
        ASSERT_TRUE(controls);
        // The top bar floats in: its buttons take clicks once it is there.
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] { return controls->isVisible() && controls->isEnabled(); }, 5000));
        const QRectF close = sarn::windowControlButtonFrames().constFirst();
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          controls->mapToScene(close.center()).toPoint());
    }
};

} // namespace

TEST_F(ViewerClosing, aNewUsersHourKeepsEveryEditTheySaved)
{
    QTemporaryDir folder;
    const QUrl mine = QUrl::fromLocalFile(folder.filePath(u"my-garden.sarn"_s));

    QUrl tool;
    ASSERT_NO_FATAL_FAILURE(tool = openStillTool());
    const SarnControl slider = firstSlider();
    ASSERT_FALSE(slider.key.isEmpty());
    const double firstEdit = edit(slider, 0.8);

    // Save As to a new name: the edit is in the new file, the opened one stays as it was.
    ASSERT_NO_FATAL_FAILURE(saveAs(mine));
    EXPECT_EQ(valueInFile(mine, slider.key), SarnControlValue::fromNumber(firstEdit));
    EXPECT_NE(valueInFile(tool, slider.key), SarnControlValue::fromNumber(firstEdit));
    EXPECT_EQ(valueInFile(tool, slider.key), slider.value);

    ASSERT_NO_FATAL_FAILURE(reopen(mine));
    EXPECT_EQ(m_content->state().runtime().controlValues().value(slider.key),
              SarnControlValue::fromNumber(firstEdit));
    const double secondEdit = edit(slider, 0.25);

    // The window's own close button asks first; the window stays until the answer.
    m_window->requestActivate();
    ASSERT_NO_FATAL_FAILURE(clickCloseButton());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return closeQuestion().has_value(); }, 5000))
        << "closing with unsaved edits asked nothing";
    EXPECT_EQ(closeQuestion()->messageText, u"Save changes to my-garden?"_s);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(valueInFile(mine, slider.key), SarnControlValue::fromNumber(firstEdit));

    m_content->dialogs()->finishAlert(closeQuestion()->id, 0, {});
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_window->isVisible(); }, 5000))
        << "Save did not close the window";
    EXPECT_EQ(valueInFile(mine, slider.key), SarnControlValue::fromNumber(secondEdit));

    // Opened again, the window shows the edit.
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    ASSERT_NO_FATAL_FAILURE(reopen(mine));
    EXPECT_EQ(m_content->state().runtime().controlValues().value(slider.key),
              SarnControlValue::fromNumber(secondEdit));
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
}

TEST_F(ViewerClosing, theDesktopsCloseRequestAsksTooAndCancelKeepsEverything)
{
    QTemporaryDir folder;
    const QUrl copy = QUrl::fromLocalFile(folder.filePath(u"garden.sarn"_s));
    ASSERT_TRUE(QFile::copy(sarn::test::stillToolCopy(), copy.toLocalFile()));
    ASSERT_NO_FATAL_FAILURE(reopen(copy));
    const SarnControl slider = firstSlider();
    const SarnControlValue saved = valueInFile(copy, slider.key);
    const double edited = edit(slider, 0.6);

    ASSERT_NO_FATAL_FAILURE(sendDeleteRequest(m_window));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return closeQuestion().has_value(); }, 5000))
        << "the desktop's close request asked nothing";
    EXPECT_EQ(closeQuestion()->messageText, u"Save changes to garden?"_s);
    // The answer is acted on at once: a window still shown now stays.
    m_content->dialogs()->finishAlert(closeQuestion()->id, 2, {});
    EXPECT_TRUE(m_window->isVisible()) << "Cancel closed the window";
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(m_content->state().runtime().controlValues().value(slider.key),
              SarnControlValue::fromNumber(edited));

    // Asked again, "Don't Save" lets the window go and leaves the file as it was.
    ASSERT_NO_FATAL_FAILURE(sendDeleteRequest(m_window));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return closeQuestion().has_value(); }, 5000));
    m_content->dialogs()->finishAlert(closeQuestion()->id, 1, {});
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !m_window->isVisible(); }, 5000))
        << "Don't Save did not close the window";
    EXPECT_EQ(valueInFile(copy, slider.key), saved);
}
