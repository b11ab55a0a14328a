// How the canvas shows the window's current load: whether it is loading (the shimmering surface)
// and where the page's layer is in its slide-in and slide-out. The document flows are its one
// writer: a load hides the canvas below, the renderer's answer (or the load's time-out) shows it,
// a version switch slides it out upwards first. Properties notify only when they change.
#pragma once

#include <QObject>

// The preview's slide-in and slide-out.
enum class SarnPreviewPresentationPhase { HiddenBelow, Visible, ExitingUp };

class CanvasPresentation : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isPreviewLoading READ isPreviewLoading NOTIFY isPreviewLoadingChanged)
    Q_PROPERTY(SarnPreviewPresentationPhase phase READ phase NOTIFY phaseChanged)
    // clang-format on

public:
    // What the canvas shows at one moment, to go back to when a load fails.
    struct State
    {
        bool isLoading = false;
        SarnPreviewPresentationPhase phase = SarnPreviewPresentationPhase::HiddenBelow;

        bool operator==(const State &) const = default;
    };

    using QObject::QObject;

    bool isPreviewLoading() const { return m_state.isLoading; }
    SarnPreviewPresentationPhase phase() const { return m_state.phase; }
    const State &state() const { return m_state; }

    // A document is being read or loaded: the loading surface, the page's layer below.
    void startLoading();
    // The page rendered the load, could not, or took too long: the canvas shows what it has.
    void show();
    // The old canvas slides out before a saved version takes its place.
    void slideOut();
    // The canvas waits for the page again (a page rebuilt after its process ended).
    void waitForPage();
    // The canvas stops waiting for the page and keeps what it shows (a rebuild that failed).
    void stopLoading();
    // Nothing loads and nothing is shown: no document.
    void hide();
    void goBackTo(const State &state);

Q_SIGNALS:
    void isPreviewLoadingChanged();
    void phaseChanged();

private:
    State m_state;
};
