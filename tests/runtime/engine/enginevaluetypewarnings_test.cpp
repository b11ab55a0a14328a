// The engine's three start-up lines about its own value types are dropped, and nothing else is:
// the same words about any other type (one of ours misregistered, say) still reach the output.
#include <runtime/engine/enginevaluetypewarnings.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace enginevaluetypewarnings_test {

TEST(EngineValueTypeWarnings, dropOnlyTheEnginesThreeLines)
{
    const QString wording = u" is neither a QObject, nor default- and copy-constructible. You "
                            "should not use it as a QML type."_s;
    const struct
    {
        QtMsgType type;
        QString message;
        bool dropped;
    } rows[] = {
        {QtWarningMsg, u"QWebEngineCertificateError"_s + wording, true},
        {QtWarningMsg, u"QWebEngineFullScreenRequest"_s + wording, true},
        {QtWarningMsg, u"QWebEngineLoadingInfo"_s + wording, true},
        {QtWarningMsg, u"SarnRemoteSettings"_s + wording, false},
        {QtWarningMsg, u"QWebEngineNewWindowRequest"_s + wording, false},
        {QtWarningMsg, u"QWebEngineLoadingInfo"_s + wording + u" And more."_s, false},
        {QtWarningMsg, u"x QWebEngineLoadingInfo"_s + wording, false},
        {QtCriticalMsg, u"QWebEngineLoadingInfo"_s + wording, false},
        {QtWarningMsg, u"QWebEngineLoadingInfo"_s, false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sarn::isEngineValueTypeWarning(row.type, row.message), row.dropped)
            << row.message.toStdString();
}

} // namespace enginevaluetypewarnings_test
