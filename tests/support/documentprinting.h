// Readable failures for the document records that tests compare: gtest finds these printers
// through the records' own (global) namespace.
#pragma once

#include <document/controls.h>
#include <document/overlaystate.h>
#include <document/renderresolution.h>
#include <document/stagebackground.h>

#include <ostream>

inline void PrintTo(const SarnControlValue &value, std::ostream *out)
{
    *out << value.javaScriptLiteral().toStdString();
}

inline void PrintTo(const SarnRenderSize &size, std::ostream *out)
{
    *out << size.label().toStdString();
}

inline void PrintTo(const SarnRenderResolution &r, std::ostream *out)
{
    *out << SarnRenderResolution::modeWireName(r.mode).toStdString() << ' ' << r.width << 'x'
         << r.height << (r.aspectLocked ? " locked " : " free ") << r.previousRatio.toStdString();
}

inline void PrintTo(const SarnOverlayState &state, std::ostream *out)
{
    *out << state.rendererJSON().left(2000).toStdString();
}

inline void PrintTo(const SarnStageBackgroundState &state, std::ostream *out)
{
    *out << "{transparent=" << state.transparent << " color=" << state.color.toStdString()
         << " opacity=" << state.opacity << " source=" << state.source.toStdString() << "}";
}
