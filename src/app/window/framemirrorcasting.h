// What the window's other features may ask of its frame mirror: the displays it can be cast to,
// casting it and stopping the cast, showing it as a window, and closing it. Projection mode casts
// the mirror as it presents its output and closes it again when it owned it.
#pragma once

#include <projection/castdisplayoption.h>

#include <QList>
#include <QString>

class FrameMirrorCasting
{
public:
    virtual ~FrameMirrorCasting() = default;

    // The displays other than the editor's, in the desktop's order; read anew each time.
    virtual QList<SarnCastDisplayOption> castDisplayOptions() const = 0;
    // Opens the mirror (with an open document) and casts it full screen to the display; a
    // display gone since the list was read shows a notice and casts nothing. False when nothing
    // was cast.
    virtual bool castFrameMirror(const QString &optionID) = 0;
    // The display the mirror is cast to, as its option's id; empty while it is not cast.
    virtual QString castingDisplayID() const = 0;
    // Ends the cast: the mirror window closes and the display shows what it showed before.
    // Nothing happens while the mirror is not cast.
    virtual void stopCasting() = 0;
    // Opens the mirror, with an open document, and shows it as a window.
    virtual void showFrameMirrorWindow() = 0;
    virtual bool hasFrameMirrorWindow() const = 0;
    virtual void closeFrameMirrorWindow() = 0;
};
