// The coordinator's script host over the real web engine.
#pragma once

#include <runtime/engine/rendererwebengine.h>
#include <runtime/renderer/scripthost.h>

#include <QPointer>

class EngineScriptHost : public ScriptHost
{
public:
    explicit EngineScriptHost(RendererWebEngine *engine);

    void evaluate(const QString &script, Completion completion) override;
    void loadPage(const QString &html, const QString &resourceFolder) override;
    void stop() override;
    bool endProcess() override;
    std::optional<qint64> processResidentBytes() const override;
    std::optional<std::chrono::nanoseconds> pageThreadRunTime() const override;
    QUrl offerDocument(const QByteArray &base64) override;
    QUrl offerDocumentBytes(const QByteArray &bytes) override;
    bool offersDocuments() const override { return m_engine != nullptr; }

private:
    QPointer<RendererWebEngine> m_engine;
};
