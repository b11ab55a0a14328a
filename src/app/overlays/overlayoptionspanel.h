// The floating overlay options panel of the main window: whether it shows and where (hung from
// the selected overlay's anchor, kept inside the window), the values its rows show for the
// selected overlay, and the edits they make. Each edit merges a few overlay keys into the
// selected overlay and becomes current through the session's commands; the ticks of one
// slider on one overlay merge into one undo step. The panel keeps only its own interface state:
// the font source it shows and the installed fonts it read, which outlive selections.
#pragma once

#include <editor/canvas/overlayoptionedits.h>
#include <editor/canvas/overlaypanelplacement.h>
#include <editor/canvas/overlayselection.h>
#include <editor/session/overlaytextediting.h>
#include <runtime/typographyfontinventory.h>

#include <QColor>
#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>

#include <optional>

class EditorLayout;
class MainWindowState;
class NativeOverlayOptionsPanelMonitor;
class QWindow;

class NativeOverlayOptionsPanel : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentationChanged)
    // In the window: the content, and the content with its shadow margin.
    Q_PROPERTY(QRectF contentFrame READ contentFrame NOTIFY presentationChanged)
    Q_PROPERTY(QRectF panelFrame READ panelFrame NOTIFY presentationChanged)
    // Told by the view: a menu or picker of the panel is open (it takes the input until it
    // closes), and the keyboard focus is inside the panel.
    Q_PROPERTY(bool hasOpenPopup READ hasOpenPopup WRITE setHasOpenPopup NOTIFY inputChanged)
    Q_PROPERTY(bool hasKeyFocus READ hasKeyFocus WRITE setHasKeyFocus NOTIFY inputChanged)

    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY contentChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY contentChanged)
    Q_PROPERTY(double opacityValue READ opacityValue NOTIFY contentChanged)
    Q_PROPERTY(QString opacityText READ opacityText NOTIFY contentChanged)
    Q_PROPERTY(bool showsCornerRadius READ showsCornerRadius NOTIFY contentChanged)
    Q_PROPERTY(double cornerRadiusValue READ cornerRadiusValue NOTIFY contentChanged)
    Q_PROPERTY(double cornerRadiusUpperBound READ cornerRadiusUpperBound NOTIFY contentChanged)
    Q_PROPERTY(QString cornerRadiusText READ cornerRadiusText NOTIFY contentChanged)
    Q_PROPERTY(QString blendMode READ blendMode NOTIFY contentChanged)
    Q_PROPERTY(QVariantList blendOptions READ blendOptions CONSTANT)
    Q_PROPERTY(bool showsFit READ showsFit NOTIFY contentChanged)
    Q_PROPERTY(QString fitMode READ fitMode NOTIFY contentChanged)
    Q_PROPERTY(QVariantList fitOptions READ fitOptions CONSTANT)
    Q_PROPERTY(bool showsResetTransform READ showsResetTransform NOTIFY contentChanged)
    Q_PROPERTY(bool showsTextSection READ showsTextSection NOTIFY contentChanged)
    // A text overlay's words, as stored.
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY contentChanged)
    Q_PROPERTY(QString fontSourceMode READ fontSourceMode NOTIFY contentChanged)
    Q_PROPERTY(QVariantList fontSourceOptions READ fontSourceOptions CONSTANT)
    Q_PROPERTY(bool showsLocalFontsButton READ showsLocalFontsButton NOTIFY contentChanged)
    Q_PROPERTY(bool isLoadingLocalFonts READ isLoadingLocalFonts NOTIFY contentChanged)
    Q_PROPERTY(QString localFontsError READ localFontsError NOTIFY contentChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY contentChanged)
    Q_PROPERTY(QVariantList fontFamilyOptions READ fontFamilyOptions NOTIFY contentChanged)
    // Said under the Font row while the overlay's face is not on this computer.
    Q_PROPERTY(QString fontNotice READ fontNotice NOTIFY contentChanged)
    Q_PROPERTY(bool showsWeight READ showsWeight NOTIFY contentChanged)
    Q_PROPERTY(QVariantList faceOptions READ faceOptions NOTIFY contentChanged)
    Q_PROPERTY(QString selectedFaceKey READ selectedFaceKey NOTIFY contentChanged)
    // {tag, label, value, valueText, min, max, step, showsSlider} per variation axis.
    Q_PROPERTY(QVariantList axes READ axes NOTIFY contentChanged)
    Q_PROPERTY(double fontSizeValue READ fontSizeValue NOTIFY contentChanged)
    Q_PROPERTY(QString fontSizeText READ fontSizeText NOTIFY contentChanged)
    Q_PROPERTY(double lineHeightValue READ lineHeightValue NOTIFY contentChanged)
    Q_PROPERTY(QString lineHeightText READ lineHeightText NOTIFY contentChanged)
    Q_PROPERTY(double trackingValue READ trackingValue NOTIFY contentChanged)
    Q_PROPERTY(QString trackingText READ trackingText NOTIFY contentChanged)
    Q_PROPERTY(QString textCase READ textCase NOTIFY contentChanged)
    Q_PROPERTY(QVariantList textCaseOptions READ textCaseOptions CONSTANT)
    Q_PROPERTY(QString textAlign READ textAlign NOTIFY contentChanged)
    // clang-format on

public:
    static constexpr auto noLocalFontsMessage = "No local fonts were found on this computer.";

    // The state and layout must outlive the panel.
    NativeOverlayOptionsPanel(MainWindowState &state, const EditorLayout &layout,
                              QObject *parent = nullptr);
    ~NativeOverlayOptionsPanel() override;

    // The window whose input closes the panel; outside clicks, drags, scrolls and keys close it.
    void attachWindow(QWindow *window);

    bool isPresented() const { return m_isPresented; }
    QRectF contentFrame() const { return m_placement.contentFrame; }
    QRectF panelFrame() const { return m_placement.panelFrame; }
    bool hasOpenPopup() const { return m_hasOpenPopup; }
    void setHasOpenPopup(bool open);
    bool hasKeyFocus() const { return m_hasKeyFocus; }
    void setHasKeyFocus(bool focused);

    const std::optional<NativeOverlaySelection> &selection() const { return m_selection; }
    bool hasSelection() const { return m_selection.has_value(); }
    QString kind() const;
    double opacityValue() const;
    QString opacityText() const;
    bool showsCornerRadius() const;
    double cornerRadiusValue() const;
    double cornerRadiusUpperBound() const;
    QString cornerRadiusText() const;
    QString blendMode() const;
    QVariantList blendOptions() const;
    bool showsFit() const { return kind() == u"image"; }
    QString fitMode() const;
    QVariantList fitOptions() const;
    bool showsResetTransform() const { return kind() == u"sarn"; }
    bool showsTextSection() const { return kind() == u"text"; }
    const QString &text() const { return m_text; }
    // Black when the stored text names no colour.
    QColor textColor() const;
    QString fontSourceMode() const { return m_fontSourceMode; }
    QVariantList fontSourceOptions() const;
    bool showsLocalFontsButton() const;
    bool isLoadingLocalFonts() const { return m_isLoadingLocalFonts; }
    QString localFontsError() const { return m_localFontsError; }
    const SarnTypographyFontInventory &fontInventory() const { return m_inventory; }
    QString fontFamily() const;
    QVariantList fontFamilyOptions() const;
    QString fontNotice() const;
    bool showsWeight() const;
    QVariantList faceOptions() const;
    QString selectedFaceKey() const;
    QVariantList axes() const;
    double fontSizeValue() const;
    QString fontSizeText() const;
    double lineHeightValue() const;
    QString lineHeightText() const;
    double trackingValue() const;
    QString trackingText() const;
    QString textCase() const;
    QVariantList textCaseOptions() const;
    QString textAlign() const;

    // The rows' edits. Slider positions are clamped to their ranges.
    Q_INVOKABLE void setOpacity(double sliderValue);
    Q_INVOKABLE void setCornerRadius(double sliderValue);
    Q_INVOKABLE void setBlendMode(const QString &value);
    Q_INVOKABLE void setFitMode(const QString &value);
    Q_INVOKABLE void resetTransform();
    // The words typed in the text field: written as they come, one undo step until the field is
    // left (endTextEditing); left without words, the overlay is removed.
    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE void endTextEditing();
    // A colour without RGB components writes nothing.
    Q_INVOKABLE void setTextColor(const QColor &color);
    // Changes what the Font row offers, never the overlay; Local Fonts reads the installed fonts
    // once.
    Q_INVOKABLE void setFontSourceMode(const QString &mode);
    // Under Local Fonts before the installed fonts are read: reads them and writes nothing.
    Q_INVOKABLE void selectFontFamily(const QString &family);
    Q_INVOKABLE void selectFace(const QString &faceKey);
    Q_INVOKABLE void setAxisValue(const QString &tag, double value);
    Q_INVOKABLE void setFontSize(double sliderValue);
    Q_INVOKABLE void setLineHeight(double sliderValue);
    Q_INVOKABLE void setTracking(double sliderValue);
    Q_INVOKABLE void setTextCase(const QString &value);
    Q_INVOKABLE void setTextAlign(const QString &value);
    // Reads the installed fonts again; nothing while a read runs.
    Q_INVOKABLE void reloadLocalFonts() { loadLocalFonts(true); }
    // Closes every overlay panel of the window and forgets the context menu; the selection stays.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void presentationChanged();
    void inputChanged();
    void contentChanged();

protected:
    // Reads the installed fonts on a pool thread.
    virtual QFuture<SarnTypographyFontInventory> startFontLoad();

private:
    void connectSession();
    void refresh();
    // Announces the placement when it moved, or when announces is set.
    void refreshPlacement(bool announces);
    void syncFontSourceMode();
    void loadLocalFonts(bool force);
    // Merges the changes into the selected overlay; an option names a slider whose ticks merge.
    void updateSelectedOverlay(const QJsonObject &changes,
                               const std::optional<QString> &sliderOption = std::nullopt);

    MainWindowState &m_state;
    const EditorLayout &m_layout;
    NativeOverlayOptionsPanelMonitor *m_monitor = nullptr;
    QMetaObject::Connection m_runtimeConnection;
    bool m_isPresented = false;
    NativeOverlayOptionsPanelPlacement m_placement;
    bool m_hasOpenPopup = false;
    bool m_hasKeyFocus = false;
    std::optional<NativeOverlaySelection> m_selection;
    QString m_text;
    OverlayTextEditing m_fieldTyping{true};
    // What the font source was last synchronised from: the selection's id and source.
    QString m_syncedID;
    QString m_syncedSource;
    QString m_fontSourceMode = QStringLiteral("default");
    SarnTypographyFontInventory m_inventory;
    bool m_isLoadingLocalFonts = false;
    QString m_localFontsError;
};
