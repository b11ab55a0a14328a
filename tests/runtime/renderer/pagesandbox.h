// A stand-in for the viewer page (pagesandbox.js, run by node) in which tests run the scripts the
// coordinator generates: literals must survive quoting, and each script must do in the page what
// the bridge relies on. Without node these tests are skipped.
#pragma once

#include <runtime/renderer/scriptguard.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QUuid>

#include <gtest/gtest.h>

struct PageRun
{
    QJsonArray results; // of guarded scripts: {ok, value} or {ok: false, error}
    QJsonArray posted;  // messages to the "sarnLog" handler
    QJsonArray events;  // {target, type} of dispatched events
    QJsonValue report;  // what window.report() gave
};

inline QJsonObject run(const QString &script)
{
    return {{QStringLiteral("run"), sarn::guardedScript(script)}};
}
inline QJsonObject act(const QString &code)
{
    return {{QStringLiteral("do"), code}};
}
inline QJsonObject advance(int milliseconds)
{
    return {{QStringLiteral("advance"), milliseconds}};
}
inline QJsonObject returned(const QJsonValue &value)
{
    return {{QStringLiteral("ok"), true}, {QStringLiteral("value"), value}};
}

class PageScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QString::fromUtf8(SARN_NODE_EXECUTABLE).isEmpty())
            GTEST_SKIP() << "node is not installed";
    }

    static PageRun inPage(const QJsonArray &steps)
    {
        QTemporaryFile input;
        EXPECT_TRUE(input.open());
        input.write(QJsonDocument(QJsonObject{{QStringLiteral("steps"), steps}})
                        .toJson(QJsonDocument::Compact));
        input.flush();
        QProcess node;
        node.start(QString::fromUtf8(SARN_NODE_EXECUTABLE),
                   {QString::fromUtf8(SARN_PAGE_SANDBOX), input.fileName(),
                    QString::fromUtf8(SARN_RUNTIME_MODULES)});
        EXPECT_TRUE(node.waitForFinished(30000));
        const QByteArray error = node.readAllStandardError();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QJsonObject output = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
        return {output.value(QStringLiteral("results")).toArray(),
                output.value(QStringLiteral("posted")).toArray(),
                output.value(QStringLiteral("events")).toArray(),
                output.value(QStringLiteral("report"))};
    }
};
