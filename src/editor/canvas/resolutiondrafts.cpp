/*
 * Holds a resolution while it is being edited and turns the finished draft into a request, without
 * applying anything itself. An edit is reduced to digits, limited, joined with the other side
 * (computed from the kept ratio or read from its field) and written back to both fields. The
 * inputs supply the active size, which replaces unreadable fields and is what the drafts are
 * compared with; they should be set before a reset, which fills the fields from them. The limit
 * notice runs beside this on one timer, restarted by each entry over the limit.
 */
#include "resolutiondrafts.h"

#include <QChar>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 limit = SarnRenderResolution::maximumDimension;
// Below this a kept ratio would make a following side explode.
constexpr double smallestKeptRatio = 0.001;

// The decimal digits of a typed text, each as its ASCII digit: digits of every script count for
// their value; everything else, other numerals included, is dropped.
QString typedDigits(const QString &text)
{
    QString digits;
    // Goes by whole code points, because some scripts have their digits beyond the 16-bit range,
    // where one digit takes two QChars.
    for (const char32_t codePoint : QStringView(text).toUcs4()) {
        if (QChar::category(codePoint) != QChar::Number_DecimalDigit)
            continue;
        const int value = QChar::digitValue(codePoint);
        if (value >= 0)
            digits.append(QChar(u'0' + value));
    }
    return digits;
}

// The typed number and whether it went over the limit; any length of digits is read.
std::pair<qint64, bool> typedNumber(const QString &digits)
{
    // Leading zeros are skipped before the digits are counted: "0001920" has four significant
    // digits and reads as 1920, and zeros alone read as 0.
    const qsizetype firstSignificant = digits.indexOf(QRegularExpression(u"[1-9]"_s));
    if (firstSignificant < 0)
        return {0, false};
    // The length check below uses the limit's own count of four digits and keeps the conversion
    // from overflowing. A limit with more digits would need that check changed too.
    const QStringView significant = QStringView(digits).mid(firstSignificant);
    // More digits than the limit has are over it, however many there are.
    if (significant.size() > 4)
        return {limit, true};
    const qint64 value = significant.toLongLong();
    return value > limit ? std::pair{limit, true} : std::pair{value, false};
}

qint64 followingSide(double value)
{
    // Rounded halves away from zero, then limited; a huge value is limited before converting.
    const double rounded = std::round(value);
    // The negated comparison sends NaN to the limit as well; converting NaN or a value beyond the
    // range of qint64 would be undefined.
    if (!(rounded < double(limit)))
        return limit;
    return SarnRenderResolution::clampedDimension(qint64(rounded));
}

} // namespace

QString sarn::resolutionDraftModeWireName(ResolutionDraftMode mode)
{
    return mode == ResolutionDraftMode::Custom ? u"custom"_s : u"auto"_s;
}

qint64 sarn::parsedResolutionDimension(const QString &text, qint64 fallback)
{
    // The anchors cover the whole text, so blanks and a trailing newline, which toLongLong would
    // tolerate, do not pass.
    static const QRegularExpression integer(u"\\A[+-]?[0-9]+\\z"_s);
    if (!integer.match(text).hasMatch())
        return fallback;
    bool ok = false;
    // A number too long for qint64 gives the fallback, not the limit: "5000" becomes 4000, but
    // thirty nines become the fallback.
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0)
        return fallback;
    return SarnRenderResolution::clampedDimension(value);
}

QString sarn::renderSizePillText(const SarnRenderSize &size)
{
    return QString::number(size.width) + u'x' + QString::number(size.height) + u"px"_s;
}

QString sarn::renderSizeAccessibleName(const SarnRenderSize &size)
{
    return u"Output resolution "_s + QString::number(size.width) + u" by "_s +
           QString::number(size.height) + u" pixels"_s;
}

QString sarn::framesPerSecondPillText(qint64 framesPerSecond)
{
    return QString::number(std::max<qint64>(framesPerSecond, 0)) + u"fps"_s;
}

QString sarn::framesPerSecondAccessibleName(qint64 framesPerSecond)
{
    return QString::number(std::max<qint64>(framesPerSecond, 0)) + u" frames per second"_s;
}

ResolutionDrafts::ResolutionDrafts(EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{}

ResolutionDrafts::~ResolutionDrafts()
{
    // The scheduled callback uses this object, so a pending one is taken off the clock before the
    // object goes.
    if (m_limitTimer)
        m_clock.cancel(*m_limitTimer);
}

void ResolutionDrafts::setInputs(const SarnRenderSize &renderSize,
                                 const SarnRenderResolution &resolution)
{
    if (m_renderSize == renderSize && m_resolution == resolution)
        return;
    m_renderSize = renderSize;
    m_resolution = resolution;
    // The active size, and with it whether the drafts can be applied, may have moved.
    Q_EMIT draftsChanged();
}

void ResolutionDrafts::reset()
{
    const SarnRenderSize active = activeSize();
    m_mode = m_resolution.mode == SarnRenderResolution::Mode::Custom ? ResolutionDraftMode::Custom
                                                                     : ResolutionDraftMode::Auto;
    m_widthText = QString::number(active.width);
    m_heightText = QString::number(active.height);
    m_locked = m_resolution.aspectLocked;
    // Taken from the active size and not from the field texts, so the lock starts from the ratio
    // in force.
    m_aspectRatio = active.aspectRatio();
    hideLimitNotice();
    Q_EMIT draftsChanged();
}

SarnRenderSize ResolutionDrafts::activeSize() const
{
    return m_resolution.customOutputSize().value_or(m_renderSize);
}

qint64 ResolutionDrafts::parsedWidth() const
{
    // An emptied field stands for the active width, so clearing it does not by itself count as a
    // change in canApply.
    return sarn::parsedResolutionDimension(m_widthText, activeSize().width);
}

qint64 ResolutionDrafts::parsedHeight() const
{
    return sarn::parsedResolutionDimension(m_heightText, activeSize().height);
}

bool ResolutionDrafts::canApply() const
{
    if (m_mode != ResolutionDraftMode::Custom)
        return false;
    const SarnRenderSize active = activeSize();
    // A changed lock alone is enough only when the resolution in force is already custom. With an
    // automatic 1920 by 1080 and the same numbers in the fields, there is nothing to apply
    // whatever the lock says.
    return parsedWidth() != active.width || parsedHeight() != active.height ||
           (m_resolution.mode == SarnRenderResolution::Mode::Custom &&
            m_locked != m_resolution.aspectLocked);
}

QString ResolutionDrafts::limitNoticeText()
{
    return u"Maximum 4000 px"_s;
}

void ResolutionDrafts::setDraftText(const QString &text, ResolutionDraftSide side)
{
    // Set directly, because setMode would announce the change before the fields are rewritten.
    m_mode = ResolutionDraftMode::Custom;
    const QString digits = typedDigits(text);
    // The field stays empty so that a new number can be typed, and the other side keeps its text
    // even while locked.
    if (digits.isEmpty()) {
        (side == ResolutionDraftSide::Width ? m_widthText : m_heightText).clear();
        // Also when nothing changed: the field may show a character that was dropped.
        Q_EMIT draftsChanged();
        return;
    }
    const auto [typed, overLimit] = typedNumber(digits);
    if (overLimit)
        showLimitNotice(side);
    const qint64 edited = SarnRenderResolution::clampedDimension(typed);
    const double ratio = std::max(m_aspectRatio, smallestKeptRatio);
    qint64 width = 0;
    qint64 height = 0;
    // With a kept ratio of 16 / 9, a typed width of 1280 gives a height of 720. The following side
    // is limited on its own: at a ratio of 0.5, a width of 3000 asks for 6000 and gets 4000. The
    // kept ratio is not changed by that, so the next edit starts from it again.
    if (side == ResolutionDraftSide::Width) {
        width = edited;
        height = m_locked ? followingSide(double(width) / ratio) : parsedHeight();
    } else {
        height = edited;
        width = m_locked ? followingSide(double(height) * ratio) : parsedWidth();
    }
    m_widthText = QString::number(width);
    m_heightText = QString::number(height);
    Q_EMIT draftsChanged();
}

void ResolutionDrafts::setLocked(bool locked)
{
    // Only the step from unlocked to locked takes a new ratio. Locking again keeps the old one,
    // which can be more exact than the whole pixels in the fields.
    if (locked && !m_locked) {
        const qint64 width = parsedWidth();
        const qint64 height = parsedHeight();
        if (width > 0 && height > 0)
            m_aspectRatio = double(width) / double(height);
    }
    m_locked = locked;
    if (m_resolution.mode == SarnRenderResolution::Mode::Custom)
        m_mode = ResolutionDraftMode::Custom;
    Q_EMIT draftsChanged();
}

void ResolutionDrafts::setMode(ResolutionDraftMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    if (mode == ResolutionDraftMode::Auto) {
        const SarnRenderSize active = activeSize();
        m_widthText = QString::number(active.width);
        m_heightText = QString::number(active.height);
        m_locked = m_resolution.aspectLocked;
    }
    // Sent before the request below, so that whoever handles the request finds the fields already
    // back at the active size.
    Q_EMIT draftsChanged();
    if (mode == ResolutionDraftMode::Auto &&
        m_resolution.mode == SarnRenderResolution::Mode::Custom)
        Q_EMIT applyAutoRequested();
}

void ResolutionDrafts::apply()
{
    if (!canApply())
        return;
    Q_EMIT applyCustomRequested(parsedWidth(), parsedHeight(), m_locked);
}

void ResolutionDrafts::showLimitNotice(ResolutionDraftSide side)
{
    if (m_limitTimer)
        m_clock.cancel(*m_limitTimer);
    // An entry on the other side while the notice shows moves the side and restarts the time, but
    // showsLimitNotice stays true, so no signal is due.
    const bool wasShown = m_limitSide.has_value();
    m_limitSide = side;
    m_limitTimer = m_clock.schedule(limitNoticeDuration, this, [this] {
        // This timer has run, so its token is dropped first; otherwise hideLimitNotice would
        // cancel it.
        m_limitTimer.reset();
        hideLimitNotice();
    });
    if (!wasShown)
        Q_EMIT limitNoticeChanged();
}

void ResolutionDrafts::hideLimitNotice()
{
    if (m_limitTimer) {
        m_clock.cancel(*m_limitTimer);
        m_limitTimer.reset();
    }
    if (!m_limitSide)
        return;
    m_limitSide.reset();
    Q_EMIT limitNoticeChanged();
}
