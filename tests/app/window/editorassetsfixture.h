// EditorAssets over a real runtime and undo model with a document open, a host that records its
// panels and notices, and loads the test can hold and finish in any order.
#pragma once

#include "documentflowsfixture.h"
#include "recordedcommands.h"

#include <app/window/editorassets.h>
#include <app/window/editorsession.h>
#include <editor/sidebar/controlediting.h>
#include <runtime/editorundomodel.h>
#include <support/eventloopwait.h>

#include <QPromise>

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

// Records the panels it is asked for instead of showing them. The callback is kept with each
// record, so a test decides when to answer and with which files.
class FakeAssetHost : public AssetPanelHost
{
public:
    struct Panel
    {
        QString message;
        QString prompt;
        QStringList nameFilters;
        bool allowsMultiple = false;
        std::function<void(QList<QUrl>)> done;
    };

    void presentAssetOpenPanel(const QString &message, const QString &prompt,
                               const QStringList &nameFilters, bool allowsMultiple,
                               std::function<void(QList<QUrl>)> done) override
    {
        // Records stay in the order of the requests, so the newest panel is at the back.
        panels.push_back({message, prompt, nameFilters, allowsMultiple, std::move(done)});
    }

    std::vector<Panel> panels;
};

// Loads either read real files or wait until the test finishes them, in any order.
class ControlledAssets : public EditorAssets
{
public:
    using EditorAssets::EditorAssets;

    // The index counts held loads, not requests: if the first load ran for real and the second was
    // held, requests has two entries and the held load is index 0. An index beyond the held loads
    // throws, and a load can be finished once.
    void finish(size_t index, const SarnAssetLoadResult &result)
    {
        promises.at(index)->addResult(result);
        promises.at(index)->finish();
    }

    // Read as each load starts, so changing it affects later loads and leaves those already under
    // way as they are.
    bool holdsLoads = false;
    std::vector<SarnAssetLoadRequest> requests;
    // Owns the held loads. Destroying a promise that was never finished cancels its future.
    std::vector<std::unique_ptr<QPromise<SarnAssetLoadResult>>> promises;

protected:
    QFuture<SarnAssetLoadResult> startAssetLoad(const SarnAssetLoadRequest &request) override
    {
        // Recorded before the choice below, so real loads are listed as well as held ones.
        requests.push_back(request);
        if (!holdsLoads)
            return EditorAssets::startAssetLoad(request);
        promises.push_back(std::make_unique<QPromise<SarnAssetLoadResult>>());
        // Started before the future is handed out, so the caller sees a load that is running until
        // finish() ends it.
        promises.back()->start();
        return promises.back()->future();
    }
};

// The size is given apart from the data URL, so a test can claim a large asset without building
// its bytes.
inline SarnAssetItem item(const QString &id, qint64 size = 10)
{
    return SarnAssetItem(id, QStringLiteral("image"), std::nullopt, id + QStringLiteral(".png"),
                         QStringLiteral("image/png"), size,
                         QByteArrayLiteral("data:image/png;base64,AA=="));
}

// Builds a result with one item for each id, in the given order. Everything else in the result
// keeps its default.
inline SarnAssetLoadResult loaded(const QStringList &ids)
{
    SarnAssetLoadResult result;
    for (const QString &id : ids)
        result.items.append(item(id));
    return result;
}

// Leaving out maxItems leaves the control's limit unset, which is different from a limit of zero.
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

// Reduces items to their ids in order, so one comparison checks both what is there and how it is
// sorted.
inline QStringList itemIDs(const QList<SarnAssetItem> &items)
{
    QStringList ids;
    for (const SarnAssetItem &entry : items)
        ids.append(entry.id);
    return ids;
}

// The test stands for the window: the editing reads and writes the window state and its
// session's clean snapshot; the asset operations find their controls in `controls`.
class EditorAssetsTest : public DocumentFlowsTest,
                         public ControlEditingHost,
                         public AssetDocumentHost
{
protected:
    // The order matters: notices are recorded before the document opens, so errors from opening
    // are caught, and the editing must exist before the assets, which take a reference to it. The
    // command recorder comes last, once the document is open.
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        recordNotices(notice, errors);
        openDocument(writeFile(QStringLiteral("assets.sarn"), cameraDocumentText()));
        editing = std::make_unique<ControlEditing>(runtime(), state.undoModel(), *this, clock);
        assets = std::make_unique<ControlledAssets>(runtime(), *editing, assetHost, *this, notice);
        sent.emplace(runtime());
    }
    void TearDown() override
    {
        // Undone in reverse, because the assets refer to the editing, and both refer to the
        // runtime that the base fixture provides.
        sent.reset();
        assets.reset();
        editing.reset();
        DocumentFlowsTest::TearDown();
    }

    // Null means no document is open. The pointer is borrowed from the window state, so it should
    // not be kept across a change of document.
    const SarnDocument *currentDocument() const override
    {
        const auto &document = state.currentDocument();
        return document ? &*document : nullptr;
    }
    void setCurrentDocument(const SarnDocument &document) override
    {
        state.setCurrentDocument(document);
    }
    QUuid previewLoadID() const override { return state.previewLoadID(); }
    SarnControlLayout controlLayout() const override { return state.controlLayout(); }
    void setControlLayout(const SarnControlLayout &layout) override
    {
        state.setControlLayout(layout);
    }
    std::optional<double> previewAspectRatio() const override { return state.previewAspectRatio(); }
    void setPreviewAspectRatio(std::optional<double> ratio) override
    {
        state.setPreviewAspectRatio(ratio);
    }
    SarnRenderResolution selectedRenderResolution() const override
    {
        return state.selectedRenderResolution();
    }
    void setSelectedRenderResolution(const SarnRenderResolution &resolution) override
    {
        state.setSelectedRenderResolution(resolution);
    }
    std::optional<SarnDocumentDirtySnapshot> cleanDocumentSnapshot() const override
    {
        return state.session().cleanSnapshot();
    }
    void setCleanDocumentSnapshot(const std::optional<SarnDocumentDirtySnapshot> &snapshot) override
    {
        state.session().setCleanSnapshot(snapshot);
    }

    bool hasDocument() const override { return state.currentDocument().has_value(); }
    // Looks in the test's own list rather than in the open document, so a test must fill
    // `controls` first. With a repeated key the first entry wins, and an unknown key gives no
    // control.
    std::optional<SarnControl> documentControl(const QString &key) const override
    {
        for (const SarnControl &control : controls) {
            if (control.key == key)
                return control;
        }
        return std::nullopt;
    }

    EditorRuntime &runtime() { return state.runtime(); }
    qsizetype undoDepth() const { return state.undoModel().undoStack().size(); }
    // Held loads do not end by themselves, so call finish() on them before waiting here. The
    // result needs checking, as the wait has a limit.
    bool waitForLoads()
    {
        return sarn::test::waitUntil([this] { return !runtime().isLoadingAssets(); }, 20000);
    }
    // Answers the newest panel, and its record stays in the list. The assertion leaves only this
    // helper when no panel was opened: the test is marked as failed but goes on.
    void choose(const QList<QUrl> &urls)
    {
        ASSERT_FALSE(assetHost.panels.empty());
        assetHost.panels.back().done(urls);
    }

    FakeAssetHost assetHost;
    QStringList errors;
    QList<SarnControl> controls;
    std::unique_ptr<ControlEditing> editing;
    std::unique_ptr<ControlledAssets> assets;
    std::optional<RecordedCommands> sent; // by the open document's runtime
};

} // namespace sarn::test
