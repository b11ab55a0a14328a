// The small tool the editing and undo tests work on, and its controls by key.
#pragma once

#include <document/controls.h>
#include <document/sarndocument.h>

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

} // namespace sarn::test
