// A document's session with its asset operations, on a harness that records panels and notices
// and holds loads the test finishes in any order.
#pragma once

#include <editor/session/controlediting.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorassets.h>
#include <editor/session/editorsession.h>
#include <runtime/editorundomodel.h>
#include <support/eventloopwait.h>
#include <support/recordedcommands.h>
#include <support/sessionharness.h>
#include <support/sessiontestaccess.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sarn::test {

// The document asks for the camera through the runtime marker in its code.
inline QByteArray cameraDocumentText()
{
    return R"({"title": "Assets", "ratio": "16:9",
        "code": "<canvas></canvas><script>__SARN_WEBCAM_RUNTIME</script>",
        "cfg": {"speed": {"value": 1, "type": "range", "min": 0, "max": 10}}})";
}

inline SarnAssetItem item(const QString &id, qint64 size = 10)
{
    return SarnAssetItem(id, QStringLiteral("image"), std::nullopt, id + QStringLiteral(".png"),
                         QStringLiteral("image/png"), size,
                         QByteArrayLiteral("data:image/png;base64,AA=="));
}

inline SarnAssetLoadResult loaded(const QStringList &ids)
{
    SarnAssetLoadResult result;
    for (const QString &id : ids)
        result.items.append(item(id));
    return result;
}

inline SarnControl assetControl(const QString &key, const QString &kind,
                                std::optional<qint64> maxItems = {})
{
    SarnControl control;
    control.key = key;
    control.label = QStringLiteral("Backdrop");
    control.type = QStringLiteral("asset");
    control.assetKind = kind;
    control.assetMaxItems = maxItems;
    return control;
}

inline QStringList itemIDs(const QList<SarnAssetItem> &items)
{
    QStringList ids;
    for (const SarnAssetItem &entry : items)
        ids.append(entry.id);
    return ids;
}

// The session of a document open in the editor, on the harness's clock, panels and notices. A
// test for a window makes its own current session (the window's state) the one the fixture uses.
class EditorAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        openDocument();
    }
    void TearDown() override { sent.reset(); }

    // The window's current session; the fixture's own unless a test for a window says otherwise.
    virtual CurrentSession &current()
    {
        if (!m_current)
            m_current = std::make_unique<CurrentSession>(harness.environment());
        return *m_current;
    }
    // Opens the camera document, its controls with the given ones added, as a load from disk
    // leaves it.
    void openDocument(const QList<SarnControl> &addedControls = {})
    {
        SarnDocument document = SarnDocument::fromData(
            cameraDocumentText(),
            QUrl::fromLocalFile(folder.filePath(QStringLiteral("assets.sarn"))),
            SarnDocumentSource::local());
        document.session.controls.append(addedControls);
        current().open(document, {});
        assets = &session().assets();
        editing = &session().editing();
        sent.emplace(runtime());
    }

    EditorSession &session() { return current().session(); }
    EditorRuntime &runtime() { return sarn::test::writableRuntime(session()); }
    EditorUndoModel &undoModel() { return session().undoModel(); }
    qsizetype undoDepth() { return undoModel().undoStack().size(); }
    bool waitForLoads()
    {
        return sarn::test::waitUntil([this] { return !runtime().isLoadingAssets(); }, 20000);
    }
    void choose(const QList<QUrl> &urls) { harness.choose(urls); }
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    SessionHarness harness;
    ManualEditorClock &clock = harness.clock;
    QStringList &errors = harness.errors;
    QTemporaryDir folder;
    // The open session's.
    EditorAssets *assets = nullptr;
    ControlEditing *editing = nullptr;
    std::optional<RecordedCommands> sent; // by the open document's runtime

private:
    std::unique_ptr<CurrentSession> m_current;
};

} // namespace sarn::test
