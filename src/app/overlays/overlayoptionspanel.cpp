/*
 * Keeps a snapshot of the selected overlay for the panel's rows and turns each row's edit into a
 * command on the session. refresh() parses the runtime's overlay state into m_selection and
 * m_text, and the getters read from there. The setters do not touch that snapshot: an edit goes to
 * the session's commands, and the rows change when a signal connected in the constructor leads to
 * another refresh(). Placement, input state and content have separate signals, so moving the panel
 * does not make the rows read their values again. The font source mode and the font inventory
 * belong to the panel itself, and the inventory arrives later from a background read.
 */
#include "overlayoptionspanel.h"

#include "overlayoptionspanelmonitor.h"

#include <app/window/canvasgeometry.h>
#include <app/window/editorgeometry.h>
#include <app/window/editorlayout.h>
#include <app/window/mainwindowstate.h>
#include <document/jsonvalues.h>
#include <document/numbertext.h>
#include <editor/canvas/facesubstitution.h>
#include <editor/canvas/fontlisting.h>
#include <editor/canvas/hexcolortext.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/sidebar/colorpickerdata.h>
#include <runtime/editorruntime.h>

#include <QFutureWatcher>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns the options into maps with the keys "value" and "label", a form the view can read through
// a QVariantList property.
QVariantList optionList(const QList<NativeOverlayOption> &options)
{
    QVariantList list;
    for (const NativeOverlayOption &option : options)
        list.append(QVariantMap{{u"value"_s, option.value}, {u"label"_s, option.label}});
    return list;
}

QVariantMap axisRow(const SarnTypographyAxis &axis)
{
    // An axis read from a document may have no usable range; its row then shows the value only.
    const bool hasRange = std::isfinite(axis.min) && std::isfinite(axis.max) && axis.min < axis.max;
    // The step has a floor of 0.0001, and the comparison is written so that NaN falls to it too:
    // 0, -1 and NaN all give 0.0001, while 0.5 stays 0.5. An axis with min 100 and max 900 shows
    // its slider; one with min equal to max does not.
    return {
        {u"tag"_s, axis.tag},
        {u"label"_s, axis.label},
        {u"value"_s, axis.value},
        {u"valueText"_s, sarn::formatControlNumber(axis.value)},
        {u"min"_s, axis.min},
        {u"max"_s, axis.max},
        {u"step"_s, axis.step > 0.0001 ? axis.step : 0.0001},
        {u"showsSlider"_s, hasRange},
    };
}

} // namespace

// Connects every source the snapshot depends on and then refreshes once by hand, since changes
// from before the connections are not signalled again.
NativeOverlayOptionsPanel::NativeOverlayOptionsPanel(MainWindowState &state,
                                                     const EditorLayout &layout, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_layout(layout)
    , m_monitor(new NativeOverlayOptionsPanelMonitor(this))
{
    connect(m_monitor, &NativeOverlayOptionsPanelMonitor::closeRequested, this,
            &NativeOverlayOptionsPanel::close);
    connect(&m_state.overlayPopovers(), &OverlayPopovers::optionsChanged, this,
            &NativeOverlayOptionsPanel::refresh);
    // These are signals of CurrentSession itself, so they are connected once here and not again
    // when the session is replaced. Only the runtime connection has to be renewed then.
    for (auto signal :
         {&CurrentSession::overlaySelectionChanged, &CurrentSession::renderResolutionChanged,
          &CurrentSession::measuredRenderChanged, &CurrentSession::documentChanged})
        connect(&m_state.current(), signal, this, &NativeOverlayOptionsPanel::refresh);
    // The order counts: typing begun in the previous session is dropped first, then the connection
    // moves to the new runtime, and only then does refresh() read the new state.
    connect(&m_state.current(), &CurrentSession::replaced, this, [this] {
        m_fieldTyping.forget();
        connectSession();
        refresh();
    });
    // A layout change can only move the panel, so the overlay state is not parsed again, and false
    // keeps the signal back unless the placement really differs.
    for (auto signal : {&EditorLayout::layoutChanged, &EditorLayout::areaWidthChanged,
                        &EditorLayout::areaHeightChanged})
        connect(&m_layout, signal, this, [this] { refreshPlacement(false); });
    connectSession();
    refresh();
}

NativeOverlayOptionsPanel::~NativeOverlayOptionsPanel() = default;

void NativeOverlayOptionsPanel::attachWindow(QWindow *window)
{
    m_monitor->setWindow(window);
}

// Called at construction and after each session replacement. The first time the stored handle is
// empty and disconnect() does nothing; later it drops the old connection, without which one change
// could refresh the panel twice.
void NativeOverlayOptionsPanel::connectSession()
{
    disconnect(m_runtimeConnection);
    m_runtimeConnection = connect(&m_state.runtime(), &EditorRuntime::overlayStateChanged, this,
                                  &NativeOverlayOptionsPanel::refresh);
}

// Rebuilds the snapshot and announces only what differs. The new selection, text and font source
// are stored before contentChanged is emitted, and that signal precedes the flip of m_isPresented,
// so on opening the rows already hold their values when presentationChanged arrives.
void NativeOverlayOptionsPanel::refresh()
{
    const EditorSession &session = m_state.session();
    const SarnCanvasRecord &canvas = session.canvas();
    // A custom output size takes precedence over the measured one.
    const std::optional<SarnRenderSize> renderSize =
        canvas.renderResolution.customOutputSize() ? canvas.renderResolution.customOutputSize()
                                                   : canvas.measuredRenderSize;
    const bool presented = m_state.overlayPopovers().isOptionsPresented() && session.hasDocument();
    // The lists may hold megabytes of embedded media: read only while the panel shows.
    const SarnOverlaySelection &selected = session.overlaySelection();
    std::optional<NativeOverlaySelection> selection =
        presented ? NativeOverlaySelection::parse(m_state.runtime().overlayState(), renderSize,
                                                  selected.id, selected.kind)
                  : std::nullopt;
    // Worked out here because m_isPresented is overwritten further down.
    const bool appears = presented && !m_isPresented;
    QString text;
    if (selection && selection->kind == u"text") {
        // An overlay that is not found becomes an empty object, and so an undefined value. Strings
        // are taken as they are, other values go through jsonStringValue(), and what it cannot
        // convert shows as empty text.
        const QJsonValue words = sarn::nativeOverlayObject(selection->id, selection->kind,
                                                           m_state.runtime().overlayState())
                                     .value_or(QJsonObject())
                                     .value(u"text");
        text =
            words.isString() ? words.toString() : sarn::jsonStringValue(words).value_or(QString());
    }
    // Must come before the two assignments below, which overwrite the old values and move the new
    // selection away.
    const bool selectionChanged = selection != m_selection || text != m_text;
    m_selection = std::move(selection);
    m_text = text;

    // The font source follows the selection when the panel appears and when another overlay, or
    // another source, is selected.
    const QString id = m_selection ? m_selection->id : QString();
    const QString source = m_selection ? m_selection->fontSource : QString();
    // If the user switches the Font row to Local Fonts and then drags opacity, id and source stay
    // the same and the chosen mode survives; selecting another overlay resets it. Hiding the panel
    // empties the id, so that counts as a change as well.
    const bool syncs = appears || id != m_syncedID || source != m_syncedSource;
    m_syncedID = id;
    m_syncedSource = source;
    if (syncs)
        syncFontSourceMode();
    if (selectionChanged || syncs)
        Q_EMIT contentChanged();

    const bool presentationFlips = presented != m_isPresented;
    if (presentationFlips) {
        m_isPresented = presented;
        m_monitor->setActive(presented);
    }
    // Passing the flip on makes presentationChanged go out once, after the frame is up to date,
    // even if the panel opens exactly where it last was.
    refreshPlacement(presentationFlips);
}

// Takes the kind from the session and not from m_selection, which is empty while the panel is
// hidden. The placement is therefore kept current even then.
void NativeOverlayOptionsPanel::refreshPlacement(bool announces)
{
    const SarnViewerSize size =
        sarn::overlayOptionsPanelSize(m_state.session().overlaySelection().kind);
    const NativeOverlayOptionsPanelPlacement placement = NativeOverlayOptionsPanelPlacement::place(
        m_layout.overlayAnchor(), {size.width, size.height},
        {0, 0, m_layout.areaWidth(), m_layout.areaHeight()});
    // Compared before the stored placement is replaced.
    const bool moved = !(placement == m_placement);
    m_placement = placement;
    m_monitor->setPanelFrame(m_placement.contentFrame);
    if (moved || announces)
        Q_EMIT presentationChanged();
}

void NativeOverlayOptionsPanel::setHasOpenPopup(bool open)
{
    // Setting the same value again stops here, so a view that writes back what it was just told
    // starts no loop of signals.
    if (m_hasOpenPopup == open)
        return;
    m_hasOpenPopup = open;
    m_monitor->setHasOpenPopup(open);
    Q_EMIT inputChanged();
}

void NativeOverlayOptionsPanel::setHasKeyFocus(bool focused)
{
    if (m_hasKeyFocus == focused)
        return;
    m_hasKeyFocus = focused;
    m_monitor->setHasKeyFocus(focused);
    Q_EMIT inputChanged();
}

void NativeOverlayOptionsPanel::setText(const QString &text)
{
    // The overlay id comes from the snapshot, so nothing is written while the panel is hidden or
    // another kind of overlay is selected.
    if (!m_selection || m_selection->kind != u"text")
        return;
    m_fieldTyping.type(m_state.session().commands(), m_selection->id, text);
}

void NativeOverlayOptionsPanel::endTextEditing()
{
    // There is no check for a selection, so typing can still be ended after the overlay was
    // deselected.
    m_fieldTyping.end(m_state.session().commands());
}

void NativeOverlayOptionsPanel::close()
{
    // m_isPresented is left alone here; refresh() clears it once the popovers report the change.
    m_state.overlayPopovers().closeAll();
}

// --- What the rows show -----------------------------------------------------------------------

QString NativeOverlayOptionsPanel::kind() const
{
    // Empty without a selection, which also makes the showsFit, showsResetTransform and
    // showsTextSection properties false.
    return m_selection ? m_selection->kind : QString();
}

double NativeOverlayOptionsPanel::opacityValue() const
{
    return m_selection ? sarn::opacitySliderValue(*m_selection) : 0;
}

QString NativeOverlayOptionsPanel::opacityText() const
{
    return m_selection ? sarn::opacityValueText(*m_selection) : QString();
}

bool NativeOverlayOptionsPanel::showsCornerRadius() const
{
    return kind() == u"image" || kind() == u"sarn";
}

double NativeOverlayOptionsPanel::cornerRadiusValue() const
{
    return m_selection ? sarn::cornerRadiusSliderValue(*m_selection) : 0;
}

double NativeOverlayOptionsPanel::cornerRadiusUpperBound() const
{
    // The bound belongs to the overlay; 100 keeps the slider's range from being empty when nothing
    // is selected.
    return m_selection ? m_selection->cornerRadiusSliderUpperBound : 100;
}

QString NativeOverlayOptionsPanel::cornerRadiusText() const
{
    return m_selection ? sarn::cornerRadiusValueText(*m_selection) : QString();
}

QString NativeOverlayOptionsPanel::blendMode() const
{
    return m_selection ? m_selection->blendMode : QString();
}

// The property is declared CONSTANT, so this list must not come to depend on the selection: the
// view would not read it again. The same holds for the fit, font source and text case options.
QVariantList NativeOverlayOptionsPanel::blendOptions() const
{
    return optionList(sarn::nativeOverlayBlendOptions());
}

QString NativeOverlayOptionsPanel::fitMode() const
{
    return m_selection ? m_selection->fitMode : QString();
}

QVariantList NativeOverlayOptionsPanel::fitOptions() const
{
    return optionList(sarn::nativeOverlayFitOptions());
}

QColor NativeOverlayOptionsPanel::textColor() const
{
    if (!m_selection)
        return Qt::black;
    return sarn::colorFromHexString(m_selection->textColor).value_or(QColor(Qt::black));
}

QVariantList NativeOverlayOptionsPanel::fontSourceOptions() const
{
    return optionList(sarn::nativeOverlayFontSourceOptions());
}

bool NativeOverlayOptionsPanel::showsLocalFontsButton() const
{
    // True before the first read, during it, and after one that found nothing; isLoadingLocalFonts
    // and localFontsError tell these cases apart.
    return m_fontSourceMode == u"local" && m_inventory.families.isEmpty();
}

QString NativeOverlayOptionsPanel::fontFamily() const
{
    if (!m_selection)
        return {};
    // Helvetica stands in for an overlay that stores no family. It is only shown, not written to
    // the overlay, and fontNotice() judges this same name.
    return m_selection->fontFamily.isEmpty() ? u"Helvetica"_s : m_selection->fontFamily;
}

QVariantList NativeOverlayOptionsPanel::fontFamilyOptions() const
{
    if (!m_selection)
        return {};
    // The list depends on the mode and the inventory as well as the overlay, which is why a mode
    // change and a finished font read both emit contentChanged.
    return optionList(sarn::fontFamilyOptions(*m_selection, m_fontSourceMode, m_inventory));
}

QString NativeOverlayOptionsPanel::fontNotice() const
{
    if (!m_selection || m_selection->kind != u"text")
        return {};
    return sarn::faceSubstitution(fontFamily(), m_selection->fallbackFamily).notice();
}

bool NativeOverlayOptionsPanel::showsWeight() const
{
    // A variable font is set through its axis rows instead, and a single face leaves nothing to
    // choose: two faces without axes show the row, four faces with an axis do not.
    return m_selection && m_selection->axes.isEmpty() && m_selection->faceList().size() > 1;
}

QVariantList NativeOverlayOptionsPanel::faceOptions() const
{
    QList<NativeOverlayOption> options;
    if (m_selection) {
        for (const SarnTypographyFace &face : m_selection->faceList())
            options.append({face.key, face.label});
    }
    return optionList(options);
}

QString NativeOverlayOptionsPanel::selectedFaceKey() const
{
    return m_selection ? m_selection->selectedFaceKey() : QString();
}

QVariantList NativeOverlayOptionsPanel::axes() const
{
    QVariantList rows;
    if (m_selection) {
        for (const SarnTypographyAxis &axis : m_selection->axes)
            rows.append(axisRow(axis));
    }
    return rows;
}

double NativeOverlayOptionsPanel::fontSizeValue() const
{
    return m_selection ? sarn::fontSizeSliderValue(*m_selection) : 0;
}

QString NativeOverlayOptionsPanel::fontSizeText() const
{
    return m_selection ? sarn::fontSizeValueText(*m_selection) : QString();
}

double NativeOverlayOptionsPanel::lineHeightValue() const
{
    return m_selection ? sarn::lineHeightSliderValue(*m_selection) : 0;
}

QString NativeOverlayOptionsPanel::lineHeightText() const
{
    return m_selection ? sarn::lineHeightValueText(*m_selection) : QString();
}

double NativeOverlayOptionsPanel::trackingValue() const
{
    return m_selection ? sarn::trackingSliderValue(*m_selection) : 0;
}

QString NativeOverlayOptionsPanel::trackingText() const
{
    return m_selection ? sarn::trackingValueText(*m_selection) : QString();
}

QString NativeOverlayOptionsPanel::textCase() const
{
    return m_selection ? sarn::textCaseValue(*m_selection) : QString();
}

QVariantList NativeOverlayOptionsPanel::textCaseOptions() const
{
    return optionList(sarn::nativeOverlayTextCaseOptions());
}

QString NativeOverlayOptionsPanel::textAlign() const
{
    return m_selection ? m_selection->textAlign : QString();
}

// --- Edits ------------------------------------------------------------------------------------

void NativeOverlayOptionsPanel::updateSelectedOverlay(const QJsonObject &changes,
                                                      const std::optional<QString> &sliderOption)
{
    // The target is the session's selection at the moment of the edit, not the snapshot's, and
    // without one the edit is dropped. Menu choices leave sliderOption empty; sliders pass a name
    // of their own.
    EditorSession &session = m_state.session();
    if (const std::optional<QString> &id = session.overlaySelection().id)
        session.commands().updateOverlay(*id, changes, sliderOption);
}

void NativeOverlayOptionsPanel::setOpacity(double sliderValue)
{
    updateSelectedOverlay(sarn::opacityChange(sliderValue), u"opacity"_s);
}

// Unlike opacity, this change is worked out from the selected overlay as well as the slider
// position, so it needs the snapshot.
void NativeOverlayOptionsPanel::setCornerRadius(double sliderValue)
{
    if (m_selection)
        updateSelectedOverlay(sarn::cornerRadiusChange(*m_selection, sliderValue),
                              u"cornerRadius"_s);
}

void NativeOverlayOptionsPanel::setBlendMode(const QString &value)
{
    updateSelectedOverlay({{u"blendMode"_s, value}});
}

void NativeOverlayOptionsPanel::setFitMode(const QString &value)
{
    updateSelectedOverlay({{u"fitMode"_s, value}});
}

void NativeOverlayOptionsPanel::resetTransform()
{
    EditorSession &session = m_state.session();
    if (const std::optional<QString> &id = session.overlaySelection().id)
        session.commands().resetOverlayTransform(*id);
}

void NativeOverlayOptionsPanel::setTextColor(const QColor &color)
{
    if (const std::optional<QString> text = sarn::hexColorString(color))
        updateSelectedOverlay({{u"color"_s, *text}});
}

void NativeOverlayOptionsPanel::setFontSourceMode(const QString &mode)
{
    // Any value other than "local" counts as the default source.
    const QString next = mode == u"local" ? u"local"_s : u"default"_s;
    // An error message about to be cleared counts as a change too. Choosing Local Fonts again
    // after a read that found nothing therefore removes the message and, as the inventory is still
    // empty, starts another read.
    const bool changed = next != m_fontSourceMode || !m_localFontsError.isEmpty();
    m_fontSourceMode = next;
    m_localFontsError.clear();
    if (changed)
        Q_EMIT contentChanged();
    if (next == u"local")
        loadLocalFonts(false);
}

void NativeOverlayOptionsPanel::selectFontFamily(const QString &family)
{
    if (!m_selection)
        return;
    const QString source = m_fontSourceMode == u"local" ? u"local"_s : u"default"_s;
    if (source == u"local" && m_inventory.families.isEmpty()) {
        // Whether the family is installed is known once the fonts are read; the user chooses
        // again then.
        loadLocalFonts(false);
        return;
    }
    // The current face key goes along with the new family and source, and the result is merged in
    // one update, without a slider name.
    updateSelectedOverlay(sarn::fontFamilyChanges(
        *m_selection, family, source, m_selection->faceKey, m_inventory, &sarn::variationAxes));
}

void NativeOverlayOptionsPanel::selectFace(const QString &faceKey)
{
    if (m_selection)
        updateSelectedOverlay(
            sarn::fontFaceChanges(*m_selection, faceKey, m_inventory, &sarn::variationAxes));
}

// The tag is part of the slider's name: "wght" gives "axis:wght" and "wdth" gives "axis:wdth",
// which keeps the ticks of two axes apart.
void NativeOverlayOptionsPanel::setAxisValue(const QString &tag, double value)
{
    // An axis slider is a slider like the others: its ticks merge into one step.
    if (m_selection)
        updateSelectedOverlay(sarn::fontAxisChanges(*m_selection, tag, value),
                              QString(u"axis:"_s + tag));
}

void NativeOverlayOptionsPanel::setFontSize(double sliderValue)
{
    updateSelectedOverlay(sarn::fontSizeChange(sliderValue), u"fontSize"_s);
}

void NativeOverlayOptionsPanel::setLineHeight(double sliderValue)
{
    if (m_selection)
        updateSelectedOverlay(sarn::lineHeightChange(*m_selection, sliderValue), u"lineHeight"_s);
}

void NativeOverlayOptionsPanel::setTracking(double sliderValue)
{
    updateSelectedOverlay(sarn::trackingChange(sliderValue), u"tracking"_s);
}

void NativeOverlayOptionsPanel::setTextCase(const QString &value)
{
    updateSelectedOverlay(sarn::textCaseChange(value));
}

void NativeOverlayOptionsPanel::setTextAlign(const QString &value)
{
    updateSelectedOverlay({{u"textAlign"_s, value}});
}

// --- Fonts ------------------------------------------------------------------------------------

void NativeOverlayOptionsPanel::syncFontSourceMode()
{
    // Emits nothing for the mode itself; refresh() calls this before its own contentChanged, which
    // covers the new mode.
    const QString mode =
        m_selection && m_selection->kind == u"text" && m_selection->usesLocalFonts() ? u"local"_s
                                                                                     : u"default"_s;
    m_fontSourceMode = mode;
    if (mode == u"local")
        loadLocalFonts(false);
}

void NativeOverlayOptionsPanel::loadLocalFonts(bool force)
{
    // A running read turns away even a forced call, so two reads never overlap. Without force, an
    // inventory that already has families is kept.
    if (m_isLoadingLocalFonts || (!force && !m_inventory.families.isEmpty()))
        return;
    // Set before the signal, so a slot that asks for the fonts again returns at the check above.
    m_isLoadingLocalFonts = true;
    m_localFontsError.clear();
    Q_EMIT contentChanged();
    // Reading every installed font takes a while: off the GUI thread.
    auto *watcher = new QFutureWatcher<SarnTypographyFontInventory>(this);
    // The watcher is a child of the panel and the panel is the connection's context, so a read
    // that ends after the panel is destroyed does not reach this handler.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // The watcher is still emitting its signal here, so it is deleted later from the event
        // loop, and its result can still be read on the next line.
        watcher->deleteLater();
        // Replaces the old inventory even when the new one is empty, so a reload that finds
        // nothing also clears the families read earlier.
        m_inventory = watcher->result();
        m_isLoadingLocalFonts = false;
        if (m_inventory.families.isEmpty())
            m_localFontsError = QString::fromLatin1(noLocalFontsMessage);
        Q_EMIT contentChanged();
    });
    // The future is set only after the connection is made; otherwise a read that finishes at once
    // could be missed and the loading flag would stay set.
    watcher->setFuture(startFontLoad());
}

// A subclass may supply the inventory in another way, but its future has to finish: the loading
// flag is cleared only then, and until that happens every further read is refused.
QFuture<SarnTypographyFontInventory> NativeOverlayOptionsPanel::startFontLoad()
{
    return sarn::loadSystemFontsInBackground();
}
