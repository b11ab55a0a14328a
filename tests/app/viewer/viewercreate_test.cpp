// The create page in the real window, as a user meets it: a flow opened from its card, a prompt
// typed, pictures pasted into the prompt and dropped on the tile (a PNG, a JPEG turned by its
// EXIF, a 16000-pixel square, a text file), the variant count stepped, and the draft submitted
// to a sender that answers as a created job. Shot as viewer-create-*.png.
#include "support/quickitems.h"
#include "support/referenceimages.h"
#include "viewertesting.h"

#include <home/create/homecreateflowmodel.h>
#include <home/generationsubmission.h>
#include <home/homescreen.h>

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace viewercreate_test {

class ViewerCreate : public sarn::test::MainWindowTest
{
protected:
    ViewerCreate()
    {
        qRegisterMetaType<SarnDesktopGenerateValue>();
        // A sender standing in for the service's: it keeps what it was asked, and the test
        // answers for it. (The window's own submission is tried against the stand-in by the
        // My Sarns tests.)
        QObject::disconnect(&flow(), &HomeCreateFlowModel::submitRequested,
                            m_content->home()->generation(), nullptr);
        flow().setCanSubmit(true);
        flow().setIsSignedIn(true);
        flow().setMaxVariantCount(3);
        flow().setGenerateCreditCost(10);
        QObject::connect(&flow(), &HomeCreateFlowModel::submitRequested, &flow(),
                         [this](const SarnDesktopGenerateValue &value) { sent.append(value); });
    }

    HomeCreateFlowModel &flow() const { return *m_content->home()->create(); }
    QQuickItem *item(const QString &name)
    {
        return sarn::test::findItem(m_window->contentItem(), name);
    }
    QPoint centreOf(QQuickItem *target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        ASSERT_TRUE(waitUntil([&] { return target->isVisible() && target->isEnabled(); }, 10000))
            << name.toStdString() << " never became usable";
        // Cards and flows move in with springs: a click lands where the item comes to rest.
        ASSERT_TRUE(sarn::test::waitUntilAtRest(target, 10000)) << name.toStdString();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centreOf(target));
    }
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
    void paste(QMimeData *data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
    }
    // A drag from the file manager over the tile, then its drop; whether it was taken.
    bool drop(const QList<QUrl> &urls, const QByteArray &png = {})
    {
        QQuickItem *tile = item(u"homeCreateReferenceTile"_s);
        const QPoint at = centreOf(tile);
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!png.isEmpty())
            data.setData(u"image/png"_s, png);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_window, &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_window, &dropped);
        return dropped.isAccepted();
    }
    bool errorSays(const QString &words)
    {
        return waitUntil([&] { return flow().errorLine().contains(words); }, 20000);
    }
    void save(const QString &name)
    {
        m_window->grabWindow().save(u"viewer-create-"_s + name + u".png"_s);
    }

    QList<SarnDesktopGenerateValue> sent;
    QTemporaryDir m_files;
};

TEST_F(ViewerCreate, takesAPromptPicturesAndACountAndSubmitsTheDraft)
{
    // A window this wide shows the three cards side by side.
    QQuickItem *credits = item(u"homeCreateCard-credits"_s);
    QQuickItem *skill = item(u"homeCreateCard-skill"_s);
    ASSERT_TRUE(credits && skill);
    ASSERT_TRUE(waitUntil(
        [&] {
            return credits->mapToScene({0, 0}).y() == skill->mapToScene({0, 0}).y() &&
                   skill->mapToScene({0, 0}).x() - credits->mapToScene({0, 0}).x() == 2 * 210;
        },
        10000))
        << "the cards are not in a row";
    save(u"landing"_s);
    click(u"homeCreateCard-credits"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"homeCreatePromptEditor"_s) != nullptr; }, 10000));
    QQuickItem *submit = item(u"homeCreateSubmit"_s);
    ASSERT_TRUE(submit);
    EXPECT_FALSE(submit->isEnabled()) << "an empty draft can be sent";

    // The prompt's help opens while the pointer rests on its badge, and closes when it leaves.
    QQuickItem *bubble = item(u"homeCreateHelpBubble"_s);
    ASSERT_TRUE(bubble);
    QQuickItem *badge = bubble->parentItem();
    ASSERT_TRUE(sarn::test::waitUntilAtRest(badge, 10000));
    QTest::mouseMove(m_window, centreOf(badge));
    ASSERT_TRUE(waitUntil([&] { return bubble->opacity() == 1; }, 10000))
        << "the help never opened";
    save(u"prompt-help"_s);
    QTest::mouseMove(m_window, centreOf(badge) + QPoint(-200, 100));
    ASSERT_TRUE(waitUntil([&] { return !bubble->isVisible(); }, 10000)) << "the help stayed open";

    click(u"homeCreatePromptEditor"_s);
    for (const char c : QByteArrayLiteral("A dial"))
        QTest::keyClick(m_window, c);
    ASSERT_TRUE(waitUntil([&] { return flow().prompt() == u"A dial"_s; }, 10000));
    EXPECT_TRUE(submit->isEnabled());

    // Text pastes as text; a picture becomes the reference and leaves the text alone.
    auto *text = new QMimeData;
    text->setText(u" with <b>three</b> knobs"_s);
    paste(text);
    ASSERT_TRUE(
        waitUntil([&] { return flow().prompt() == u"A dial with <b>three</b> knobs"_s; }, 10000));
    auto *picture = new QMimeData;
    picture->setData(u"image/png"_s, sarn::test::pngPicture(640, 480, true));
    paste(picture);
    ASSERT_TRUE(waitUntil([&] { return flow().hasReference(); }, 20000));
    EXPECT_EQ(flow().referenceName(), u"clipboard-reference.png"_s);
    EXPECT_EQ(flow().prompt(), u"A dial with <b>three</b> knobs"_s);
    QQuickItem *preview = item(u"homeCreateReferenceImage"_s);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(waitUntil([&] { return preview->property("status").toInt() == 1; }, 10000));

    // A copied file that is no picture is refused with its name, and nothing is pasted.
    auto *notes = new QMimeData;
    notes->setUrls({write(u"notes.txt"_s, "knobs")});
    paste(notes);
    ASSERT_TRUE(errorSays(u"notes.txt"_s));
    EXPECT_EQ(flow().prompt(), u"A dial with <b>three</b> knobs"_s);
    save(u"refused-paste"_s);

    // Dropped on the tile: the photo replaces the picture, upright; the others are refused.
    EXPECT_TRUE(drop({write(u"photo.jpg"_s, sarn::test::jpegTurnedByExif(300, 100))}));
    ASSERT_TRUE(waitUntil([&] { return flow().referenceName() == u"photo.jpg"_s; }, 20000));
    EXPECT_EQ(flow().errorLine(), QString());
    const HomeCreateReferenceAsset photo = *flow().draft().reference;
    EXPECT_EQ(photo.previewImage.size(), QSize(236, 708));
    drop({write(u"huge.png"_s, sarn::test::pngClaimingSize(16000, 16000))});
    ASSERT_TRUE(errorSays(u"too large"_s));
    drop({write(u"readme.txt"_s, "words")});
    ASSERT_TRUE(errorSays(u"readme.txt"_s));
    EXPECT_EQ(*flow().draft().reference, photo);
    save(u"refused-drop"_s);
    // A picture dragged out of another program arrives as its bytes.
    EXPECT_TRUE(drop({}, sarn::test::pngPicture(90, 60, true)));
    ASSERT_TRUE(
        waitUntil([&] { return flow().referenceName() == u"clipboard-reference.png"_s; }, 20000));
    EXPECT_EQ(flow().errorLine(), QString());
    EXPECT_TRUE(drop({write(u"photo.jpg"_s, sarn::test::jpegTurnedByExif(300, 100))}));
    ASSERT_TRUE(waitUntil([&] { return flow().referenceName() == u"photo.jpg"_s; }, 20000));

    click(u"homeCreateVariantIncrease"_s);
    click(u"homeCreateVariantIncrease"_s);
    click(u"homeCreateVariantIncrease"_s);
    ASSERT_TRUE(waitUntil([&] { return flow().variantCount() == 3; }, 10000));
    EXPECT_EQ(item(u"homeCreateVariantCount"_s)->property("text").toString(), u"3"_s);
    EXPECT_EQ(flow().creditCost(), 30);
    save(u"prompt-flow"_s);

    // Ctrl+Return in the prompt sends the draft as the button does; a refusal keeps it.
    click(u"homeCreatePromptEditor"_s);
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }, 10000));
    EXPECT_TRUE(flow().isSubmitting());
    EXPECT_EQ(item(u"homeCreateActionTitle"_s)->property("text").toString(), u"Creating..."_s);
    EXPECT_FALSE(submit->isEnabled());
    flow().submissionEnded(HomeCreateSubmissionOutcome::failed(u"No credits left."_s));
    ASSERT_TRUE(errorSays(u"No credits left."_s));
    EXPECT_EQ(flow().prompt(), u"A dial with <b>three</b> knobs"_s);

    click(u"homeCreateSubmit"_s);
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }, 10000));
    for (const SarnDesktopGenerateValue &value : sent) {
        EXPECT_EQ(value.prompt, u"A dial with <b>three</b> knobs"_s);
        EXPECT_EQ(value.variantCount, 3);
        ASSERT_TRUE(value.reference);
        EXPECT_EQ(value.reference->name, u"photo.jpg"_s);
        EXPECT_EQ(value.reference->mime, u"image/jpeg"_s);
    }
    flow().submissionEnded(HomeCreateSubmissionOutcome::jobCreated());
    ASSERT_TRUE(waitUntil([&] { return item(u"homeCreatePromptEditor"_s) == nullptr; }, 10000));
    EXPECT_EQ(flow().draft(), HomeCreateDraft());
}

TEST_F(ViewerCreate, opensTheInstructionFlowsAndComesBack)
{
    click(u"homeCreateCard-skill"_s);
    ASSERT_TRUE(waitUntil([&] { return item(u"homeCreateInstructionText"_s) != nullptr; }, 10000));
    QQuickItem *screen = item(u"homeCreateFlowScreen"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            return screen->childItems().value(0) && screen->childItems().value(0)->opacity() == 1;
        },
        10000));
    // This window has the service, so the skill's package can be asked for.
    EXPECT_TRUE(item(u"homeCreateInstructionPrimary"_s)->isEnabled());
    save(u"skill"_s);
    click(u"homeCreateInstructionSecondary"_s);
    ASSERT_TRUE(waitUntil(
        [&] { return m_content->home()->navigation()->page() == HomeNavigationModel::Page::Learn; },
        10000));
    EXPECT_EQ(flow().selectedFlow(), QString()) << "the flow stayed open on another page";
    m_content->home()->selectPage(int(HomeNavigationModel::Page::OpenCreate));
    click(u"homeCreateCard-claudeMCP"_s);
    ASSERT_TRUE(waitUntil([&] { return flow().selectedFlow() == u"claudeMCP"_s; }, 10000));
    click(u"homeCreateBack"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            return item(u"homeCreateCard-credits"_s) &&
                   item(u"homeCreateCard-credits"_s)->isVisible();
        },
        10000));
}

} // namespace viewercreate_test
