// The standalone export sheet as its view shows it: the draft's name, icon and options, the
// format's texts, the Export button's title and whether it can be pressed, and the running
// export's progress. It holds no export logic: Export hands the draft on, Cancel asks to close;
// the flow that owns it decides.
#pragma once

#include <export/standaloneconfiguration.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

class SarnDocument;

class StandaloneExportSheet : public QObject
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY draftChanged)
    Q_PROPERTY(QString bundleIdentifier READ bundleIdentifier NOTIFY draftChanged)
    // The picked picture as a small PNG data address; empty when the application's icon shows.
    Q_PROPERTY(QString iconPreview READ iconPreview NOTIFY draftChanged)
    Q_PROPERTY(QString appearanceMode READ appearanceMode WRITE setAppearanceMode NOTIFY draftChanged)
    Q_PROPERTY(QString editorBackgroundMode READ editorBackgroundMode WRITE setEditorBackgroundMode NOTIFY draftChanged)
    Q_PROPERTY(QString editorBackgroundCustomColorHex READ editorBackgroundCustomColorHex NOTIFY draftChanged)
    // The custom colour as the swatch paints it: "#FF2304" when the stored text is no colour.
    Q_PROPERTY(QColor customColor READ customColor WRITE setCustomColor NOTIFY draftChanged)
    // The editor background swatches in the settings window's strip, drawn for the sheet's
    // scheme (the default swatch and the marks over the swatches follow it).
    Q_PROPERTY(QVariantList swatches READ swatches NOTIFY swatchesChanged)
    Q_PROPERTY(bool isDarkInterface READ isDarkInterface WRITE setIsDarkInterface NOTIFY swatchesChanged)
    // The custom swatch's colour picker: opened by a choice of the custom swatch.
    Q_PROPERTY(bool isColorPickerPresented READ isColorPickerPresented WRITE setColorPickerPresented NOTIFY colorPickerChanged)
    Q_PROPERTY(bool allowStillCapture READ allowStillCapture WRITE setAllowStillCapture NOTIFY draftChanged)
    Q_PROPERTY(bool allowVideoCapture READ allowVideoCapture WRITE setAllowVideoCapture NOTIFY draftChanged)
    Q_PROPERTY(QString overlayMode READ overlayMode WRITE setOverlayMode NOTIFY draftChanged)
    Q_PROPERTY(bool showsControlsSidebar READ showsControlsSidebar WRITE setShowsControlsSidebar NOTIFY draftChanged)
    Q_PROPERTY(QString launchMode READ launchMode WRITE setLaunchMode NOTIFY draftChanged)
    Q_PROPERTY(bool allowsHistorySelection READ allowsHistorySelection WRITE setAllowsHistorySelection NOTIFY draftChanged)
    Q_PROPERTY(QString distributionFormat READ distributionFormat WRITE setDistributionFormat NOTIFY draftChanged)
    Q_PROPERTY(QString formatSymbol READ formatSymbol NOTIFY draftChanged)
    Q_PROPERTY(QString formatDetail READ formatDetail NOTIFY draftChanged)
    // "Export ZIP", or "Exporting…" while an export runs.
    Q_PROPERTY(QString exportButtonTitle READ exportButtonTitle NOTIFY exportStateChanged)
    Q_PROPERTY(bool canExport READ canExport NOTIFY exportStateChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY exportStateChanged)
    // The running export's share done, 0 to 1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // "Use the canvas as the icon": offered where the window can take the canvas's picture, off
    // while one is being taken (its button shows the progress) or an export runs.
    Q_PROPERTY(bool canUseCanvasAsIcon READ canUseCanvasAsIcon NOTIFY canvasIconChanged)
    Q_PROPERTY(bool isCapturingCanvasIcon READ isCapturingCanvasIcon NOTIFY canvasIconChanged)
    // clang-format on

public:
    explicit StandaloneExportSheet(QObject *parent = nullptr);

    bool isPresented() const { return m_isPresented; }
    const SarnStandaloneExportDraft &draft() const { return m_draft; }

    QString appName() const { return m_draft.configuration.appName; }
    void setAppName(const QString &name);
    QString bundleIdentifier() const { return m_draft.configuration.bundleIdentifier; }
    QString iconPreview() const { return m_iconPreview; }
    QString appearanceMode() const { return m_draft.configuration.appearanceModeRawValue; }
    void setAppearanceMode(const QString &mode);
    QString editorBackgroundMode() const;
    void setEditorBackgroundMode(const QString &mode);
    QString editorBackgroundCustomColorHex() const
    {
        return m_draft.configuration.editorBackgroundCustomColorHex;
    }
    QColor customColor() const;
    void setCustomColor(const QColor &color);
    QVariantList swatches() const;
    bool isDarkInterface() const { return m_isDarkInterface; }
    void setIsDarkInterface(bool dark);
    bool isColorPickerPresented() const { return m_isColorPickerPresented; }
    void setColorPickerPresented(bool presented);
    // A swatch of the strip: its mode, and the colour picker for the custom one (again when it
    // shows: a click on the chosen custom swatch reopens it).
    Q_INVOKABLE void chooseEditorBackground(const QString &rawValue);
    bool allowStillCapture() const { return m_draft.configuration.allowStillCapture; }
    void setAllowStillCapture(bool value);
    bool allowVideoCapture() const { return m_draft.configuration.allowVideoCapture; }
    void setAllowVideoCapture(bool value);
    QString overlayMode() const;
    void setOverlayMode(const QString &mode);
    bool showsControlsSidebar() const { return m_draft.configuration.showsControlsSidebar; }
    void setShowsControlsSidebar(bool value);
    QString launchMode() const;
    void setLaunchMode(const QString &mode);
    bool allowsHistorySelection() const { return m_draft.configuration.allowsHistorySelection; }
    void setAllowsHistorySelection(bool value);
    QString distributionFormat() const;
    void setDistributionFormat(const QString &format);
    QString formatSymbol() const;
    QString formatDetail() const;
    QString exportButtonTitle() const;
    bool canExport() const;
    bool isExporting() const { return m_isExporting; }
    double progress() const { return m_progress; }
    bool canUseCanvasAsIcon() const;
    bool isCapturingCanvasIcon() const { return m_isCapturingCanvasIcon; }
    // Whether the window offers a picture of its canvas at all.
    void setCanCaptureCanvasIcon(bool can);

    // Shows the sheet with a fresh draft of the document.
    void present(const SarnDocument *document);
    void dismiss();
    void setIsExporting(bool exporting);
    void setProgress(double fraction);
    // The picked picture's file; the preview decodes it by the one image rule.
    void setIconURL(const QUrl &url);

    Q_INVOKABLE void exportDraft();
    Q_INVOKABLE void cancel();
    // Asks the flow for the icon picture panel.
    Q_INVOKABLE void chooseIconImage();
    // Asks the flow for a picture of the canvas, unless one is being taken.
    Q_INVOKABLE void useCanvasAsIcon();
    // The picture taken for it: the icon, when there is one; either way the button is free.
    void finishCanvasIconCapture(const std::optional<QUrl> &icon);

Q_SIGNALS:
    void presentedChanged();
    void draftChanged();
    void exportStateChanged();
    void progressChanged();
    void swatchesChanged();
    void colorPickerChanged();
    void exportRequested(const SarnStandaloneExportDraft &draft);
    void cancelRequested();
    void iconImageRequested();
    void canvasIconRequested();
    void canvasIconChanged();

private:
    void changeConfiguration(const SarnStandaloneAppConfiguration &configuration);

    SarnStandaloneExportDraft m_draft;
    QString m_iconPreview;
    bool m_isPresented = false;
    bool m_isExporting = false;
    bool m_isDarkInterface = false;
    bool m_isColorPickerPresented = false;
    bool m_canCaptureCanvasIcon = false;
    bool m_isCapturingCanvasIcon = false;
    double m_progress = 0;
};
