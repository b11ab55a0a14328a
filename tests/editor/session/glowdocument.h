// The small tool the editing and undo tests work on, its controls by key, and its session as a
// window opens it, freshly loaded and clean.
#pragma once

#include <document/controls.h>
#include <document/sarndocument.h>
#include <editor/session/controlediting.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/sessionharness.h>
#include <support/sessiontestaccess.h>

#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace sarn::test {

// Speed (a slider, default 2), Mode (a choice, default "a") and Glow (a toggle, default false),
// shown at 16:9.
inline const char *const glowDocumentText = R"({"ratio":"16:9",
    "cfg":{"speed":{"value":2},"mode":{"value":"a"},"glow":{"value":false}},
    "toolSchema":{"controls":[
        {"type":"slider","key":"speed","label":"Speed","min":0,"max":10},
        {"type":"dropdown","key":"mode","label":"Mode","options":["a","b"]},
        {"type":"toggle","key":"glow","label":"Glow"}]}})";

inline SarnDocument glowDocument()
{
    return SarnDocument::fromData(QByteArray(glowDocumentText),
                                  QUrl(QStringLiteral("file:///tools/glow.sarn")),
                                  SarnDocumentSource::local());
}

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

// The glow tool's session, or the empty one, on a manual clock; counts the layouts it takes.
struct GlowSession
{
    explicit GlowSession(bool withDocument = true)
        : session(withDocument ? std::make_unique<EditorSession>(glow, SarnSessionLoad(),
                                                                 harness.environment())
                               : std::make_unique<EditorSession>(harness.environment()))
        , runtime(SessionTestAccess::runtime(*session))
        , undoModel(session->undoModel())
        , editing(session->editing())
        , clock(harness.clock)
    {
        QObject::connect(session.get(), &EditorSession::controlLayoutChanged,
                         [this] { ++layoutSets; });
    }

    SarnControl control(const QString &key) const { return controlNamed(glow, key); }

    SessionHarness harness;
    const SarnDocument glow = glowDocument();
    std::unique_ptr<EditorSession> session;
    EditorRuntime &runtime;
    EditorUndoModel &undoModel;
    ControlEditing &editing;
    ManualEditorClock &clock;
    int layoutSets = 0;
};

} // namespace sarn::test
