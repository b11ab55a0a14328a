// The resolution popover's drafts: the mode picker, the width and height fields, the aspect lock
// and the limit notice, kept while the popover stays open and handed to the window's automatic
// and custom resolution operations only by the mode switch to Auto and by the apply step. Also
// the badge's texts. Everything the popover decides is here, so that it can be tested without
// a view.
#pragma once

#include <document/renderresolution.h>
#include <runtime/editorclock.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

enum class ResolutionDraftMode { Auto, Custom };
enum class ResolutionDraftSide { Width, Height };

namespace sarn {

// "auto" / "custom"
QString resolutionDraftModeWireName(ResolutionDraftMode mode);

// A field's text as a side: an optionally signed base-10 integer of ASCII digits above 0, limited
// to 1...4000; anything else (empty, blanks, other characters, 0, negative) gives the fallback.
qint64 parsedResolutionDimension(const QString &text, qint64 fallback);

// The badge's pills and what assistive technology reads for them: "1920x1080px" and "Output
// resolution 1920 by 1080 pixels"; "60fps" and "60 frames per second" (a negative rate as 0).
QString renderSizePillText(const SarnRenderSize &size);
QString renderSizeAccessibleName(const SarnRenderSize &size);
QString framesPerSecondPillText(qint64 framesPerSecond);
QString framesPerSecondAccessibleName(qint64 framesPerSecond);

} // namespace sarn

class ResolutionDrafts : public QObject
{
    Q_OBJECT

    // clang-format off
    // The mode picker: Custom, else Auto.
    Q_PROPERTY(bool isCustom READ isCustom NOTIFY draftsChanged)
    Q_PROPERTY(QString widthText READ widthText NOTIFY draftsChanged)
    Q_PROPERTY(QString heightText READ heightText NOTIFY draftsChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY draftsChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY draftsChanged)
    // "Maximum 4000 px" shows from the first entry over the limit until limitNoticeDuration
    // after the last one.
    Q_PROPERTY(bool showsLimitNotice READ showsLimitNotice NOTIFY limitNoticeChanged)
    Q_PROPERTY(QString limitNoticeText READ limitNoticeText CONSTANT)
    // clang-format on

public:
    static constexpr std::chrono::milliseconds limitNoticeDuration{1700};

    explicit ResolutionDrafts(EditorClock &clock, QObject *parent = nullptr);
    ~ResolutionDrafts() override;

    // The size the badge shows (the renderer's, or the custom one) and the resolution in force.
    // They move the active size the drafts are compared with; the drafts themselves stay.
    void setInputs(const SarnRenderSize &renderSize, const SarnRenderResolution &resolution);
    // Drafts as the popover opens with them: the mode, the active size and the lock of the
    // resolution, its ratio kept for the lock, no notice.
    void reset();

    // The custom output size of the resolution, else the badge's size.
    SarnRenderSize activeSize() const;
    ResolutionDraftMode mode() const { return m_mode; }
    bool isCustom() const { return m_mode == ResolutionDraftMode::Custom; }
    QString widthText() const { return m_widthText; }
    QString heightText() const { return m_heightText; }
    bool isLocked() const { return m_locked; }
    // The width over the height that the lock keeps.
    double keptAspectRatio() const { return m_aspectRatio; }
    qint64 parsedWidth() const;
    qint64 parsedHeight() const;
    bool canApply() const;
    std::optional<ResolutionDraftSide> limitSide() const { return m_limitSide; }
    bool showsLimitNotice() const { return m_limitSide.has_value(); }
    static QString limitNoticeText();

    // An edit of a field: switches the picker to Custom, keeps the digits, limits the side (an
    // entry over the limit shows the notice), lets the other side follow while locked and writes
    // both fields back cleaned.
    void setDraftText(const QString &text, ResolutionDraftSide side);
    Q_INVOKABLE void setWidthText(const QString &text)
    {
        setDraftText(text, ResolutionDraftSide::Width);
    }
    Q_INVOKABLE void setHeightText(const QString &text)
    {
        setDraftText(text, ResolutionDraftSide::Height);
    }
    // Turning the lock on keeps the ratio the fields read at that moment.
    Q_INVOKABLE void setLocked(bool locked);
    // The picker. Choosing Auto resets the fields and, when the resolution is custom, asks for
    // automatic resolution at once.
    void setMode(ResolutionDraftMode mode);
    Q_INVOKABLE void setCustom(bool custom)
    {
        setMode(custom ? ResolutionDraftMode::Custom : ResolutionDraftMode::Auto);
    }
    // The "Apply" button and Return: asks for the drafted custom size when it can be applied.
    Q_INVOKABLE void apply();

Q_SIGNALS:
    void draftsChanged();
    void limitNoticeChanged();
    void applyAutoRequested();
    void applyCustomRequested(qint64 width, qint64 height, bool aspectLocked);

private:
    void showLimitNotice(ResolutionDraftSide side);
    void hideLimitNotice();

    EditorClock &m_clock;
    SarnRenderSize m_renderSize;
    SarnRenderResolution m_resolution;
    ResolutionDraftMode m_mode = ResolutionDraftMode::Auto;
    QString m_widthText;
    QString m_heightText;
    bool m_locked = true;
    double m_aspectRatio = 1;
    std::optional<ResolutionDraftSide> m_limitSide;
    std::optional<EditorClock::Token> m_limitTimer;
};
