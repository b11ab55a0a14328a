// The small tool the editing and undo tests work on, its controls by key, and the window state
// around it.
#pragma once

#include <document/controls.h>
#include <document/sarndocument.h>
#include <editor/sidebar/controlediting.h>

#include <QUrl>

#include <gtest/gtest.h>

namespace sarn::test {

// Speed (a slider, default 2), Mode (a choice, default "a") and Glow (a toggle, default false).
inline const char *const glowDocumentText = R"({"cfg":{"speed":{"value":2},"mode":{"value":"a"},
    "glow":{"value":false}},
    "toolSchema":{"controls":[
        {"type":"slider","key":"speed","label":"Speed","min":0,"max":10},
        {"type":"dropdown","key":"mode","label":"Mode","options":["a","b"]},
        {"type":"toggle","key":"glow","label":"Glow"}]}})";

inline SarnControlValue number(double value)
{
    return SarnControlValue::fromNumber(value);
}

// The document's control of that key; a test failure when it has none.
inline SarnControl controlNamed(const SarnDocument &document, const QString &key)
{
    for (const SarnControl &control : document.session.controls) {
        if (control.key == key)
            return control;
    }
    ADD_FAILURE() << "no control " << key.toStdString();
    return {};
}

// The window state the editing reads and writes, with the tool freshly loaded from its file.
struct GlowWindowState : ControlEditingHost
{
    std::optional<SarnDocument> document = SarnDocument::fromData(
        QByteArray(glowDocumentText), QUrl(QStringLiteral("file:///tools/glow.sarn")),
        SarnDocumentSource::local());
    QUuid loadID = QUuid::createUuid();
    SarnControlLayout layout;
    int layoutSets = 0;
    std::optional<double> previewRatio;
    SarnRenderResolution resolution;
    std::optional<SarnDocumentDirtySnapshot> clean;

    const SarnDocument *currentDocument() const override { return document ? &*document : nullptr; }
    void setCurrentDocument(const SarnDocument &value) override { document = value; }
    QUuid previewLoadID() const override { return loadID; }
    SarnControlLayout controlLayout() const override { return layout; }
    void setControlLayout(const SarnControlLayout &value) override
    {
        layout = value;
        ++layoutSets;
    }
    std::optional<double> previewAspectRatio() const override { return previewRatio; }
    void setPreviewAspectRatio(std::optional<double> value) override { previewRatio = value; }
    SarnRenderResolution selectedRenderResolution() const override { return resolution; }
    void setSelectedRenderResolution(const SarnRenderResolution &value) override
    {
        resolution = value;
    }
    std::optional<SarnDocumentDirtySnapshot> cleanDocumentSnapshot() const override
    {
        return clean;
    }
    void setCleanDocumentSnapshot(const std::optional<SarnDocumentDirtySnapshot> &value) override
    {
        clean = value;
    }
};

} // namespace sarn::test
