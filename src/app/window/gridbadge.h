// The grid badge under the canvas and its options popover: whether the canvas grid shows, its
// margin and opacity in percent and its columns and rows. The values are the user's stored
// preferences, not the document's: changing them records no undo step and leaves the document
// clean. Every value reads through its range, so a stored value out of range shows and acts at
// its nearest limit until the user moves it.
#pragma once

#include <QObject>
#include <QString>

class MainWindowState;
class SarnPreferencesStore;

class GridBadge : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(bool isVisible READ isVisible WRITE setVisible NOTIFY gridChanged)
    Q_PROPERTY(double marginPercent READ marginPercent NOTIFY gridChanged)
    Q_PROPERTY(double opacityPercent READ opacityPercent NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns NOTIFY gridChanged)
    Q_PROPERTY(int rows READ rows NOTIFY gridChanged)
    // The sliders' values as their headers show them, e.g. "3%".
    Q_PROPERTY(QString marginText READ marginText NOTIFY gridChanged)
    Q_PROPERTY(QString opacityText READ opacityText NOTIFY gridChanged)
    // "Grid on" / "Grid off", and the same for assistive technology.
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY gridChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY gridChanged)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY presentedChanged)
    Q_PROPERTY(double maximumMarginPercent READ maximumMarginPercent CONSTANT)
    Q_PROPERTY(double maximumOpacityPercent READ maximumOpacityPercent CONSTANT)
    Q_PROPERTY(int minimumCount READ minimumCount CONSTANT)
    Q_PROPERTY(int maximumCount READ maximumCount CONSTANT)
    // clang-format on

public:
    // Both must outlive the badge.
    GridBadge(MainWindowState &state, SarnPreferencesStore &preferences, QObject *parent = nullptr);

    bool isVisible() const;
    // The popover's "Show grid" switch; the only control that hides the grid.
    void setVisible(bool visible);
    double marginPercent() const;
    double opacityPercent() const;
    int columns() const;
    int rows() const;
    QString marginText() const;
    QString opacityText() const;
    QString toolTip() const;
    QString accessibleName() const;
    bool isPresented() const;
    // Closing the popover (Escape, a click elsewhere).
    Q_INVOKABLE void dismiss();
    static double maximumMarginPercent();
    static double maximumOpacityPercent();
    static int minimumCount();
    static int maximumCount();

    // A click on the badge: over a shown grid it opens or closes the options; over a hidden one
    // it shows the grid and opens them, never closes them.
    Q_INVOKABLE void tap();
    // The menu command: closes the resolution popover and opens this one.
    void present();
    // The sliders and steppers: each change shows the grid, then stores the value in its range.
    Q_INVOKABLE void setMarginPercent(double value);
    Q_INVOKABLE void setOpacityPercent(double value);
    Q_INVOKABLE void setColumns(int value);
    Q_INVOKABLE void setRows(int value);

Q_SIGNALS:
    void gridChanged();
    void presentedChanged();

private:
    MainWindowState &m_state;
    SarnPreferencesStore &m_preferences;
};
