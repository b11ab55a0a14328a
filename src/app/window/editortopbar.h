// The editor's top bar as its QML draws it: which pieces show (window buttons, back and sidebar
// buttons, the version history selector, the save pill, the share and display toolbar), where
// the leading capsule ends and the history group starts, how wide the history selector is, and
// the bar's actions. The window's own commands carry the actions they have; casting goes to the
// window's frame mirror; the share link has no flow yet, so it is offered disabled.
#pragma once

#include "accountsaveprogress.h"
#include "historyversionlist.h"

#include <app/shell/windowcommand.h>
#include <projection/castdisplayoption.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

class MainWindowSettingsSource;
class MainWindowState;
class SarnPreferencesStore;
class WindowCommandRegistry;

// What the bar asks of the window beyond its menu commands.
class EditorTopBarWindow
{
public:
    virtual ~EditorTopBarWindow() = default;
    // Asks to save changes, then leaves the document for the home screen.
    virtual void returnToHome() = 0;
    // Pins or unpins the sidebar (also without a document).
    virtual void toggleSidebar() = 0;
    virtual void exitPreviewFullscreen() = 0;
    virtual void selectHistoryVersion(const QString &versionID) = 0;
    virtual void deleteHistoryVersion(const QString &versionID) = 0;
    // The displays the frame mirror can be cast to, read anew each time, and casting it.
    virtual QList<SarnCastDisplayOption> castDisplayOptions() const = 0;
    virtual void castToDisplay(const QString &optionID) = 0;
    // The display the mirror is cast to (its option's id), empty while it is not; ending it.
    virtual QString castingDisplayID() const = 0;
    virtual void stopCasting() = 0;
    // Said beside the cast rows; empty for nothing.
    virtual QString castDisplayHelpText() const = 0;
};

// Everything one layout of the bar reads.
struct SarnTopBarInputs
{
    double barWidth = 0;
    // Without one the bar shows only its leading capsule.
    bool hasDocument = true;
    double effectiveSidebarWidth = 260;
    bool isSidebarPinnedOpen = true;
    bool isSidebarTrailing = false;
    bool isWindowFullScreen = false;
    bool isStandaloneMode = false;
    bool showsControlsSidebar = true;
    bool allowsHistorySelection = true;
    bool allowsFullscreen = true;
    qsizetype historyVersionCount = 0;
    bool hasSavePhase = false;
    // The window's menus, which sit in the leading capsule after the back button; 0 for none.
    double menuBarWidth = 0;
    // Room the document's title keeps before the history selector takes its slot; 0 for none.
    double titleReserve = 0;
    // The overlay toolbar's capsule and the gap after it, as wide as it is now (five buttons
    // expanded, else one); 0 while it does not show.
    double overlayToolbarWidth = 0;
    // The same collapsed to its one button, and expanded to all five.
    double collapsedOverlayToolbarWidth = 0;
    double expandedOverlayToolbarWidth = 0;
    // The sidebar's stored width, before the window's width clamps it: the bar's least width
    // must not follow the window's own.
    double sidebarWidth = 260;
    // The capture toolbar's capsule and the gap after it; 0 while it does not show.
    double captureToolbarWidth = 0;

    bool operator==(const SarnTopBarInputs &) const = default;
};

// One layout of the bar.
struct SarnTopBarLayout
{
    static constexpr double toolbarHeight = 58;
    static constexpr double barHeight = 84;
    static constexpr double contentTopInset = 12;
    static constexpr double expandedInset = 16;
    static constexpr double firstCellLeadingPadding = 18;
    static constexpr double itemSpacing = 14;
    static constexpr double groupSpacing = 10;
    static constexpr double iconButtonWidth = 30;
    static constexpr double windowButtonsWidth = 54;
    // The least width of the title capsule, with the gap after it, that the history selector
    // leaves it.
    static constexpr double titleReserve = 120 + groupSpacing;
    // The title's least capsule (a narrower one hides), and the history selector's least width.
    static constexpr double titleMinimumWidth = 48;
    static constexpr double historyMinimumWidth = 94;

    bool isSidebarShown = false;
    bool isLeadingSidebarShown = false;
    bool isTrailingSidebarShown = false;
    bool showsWindowButtons = true;
    bool showsBackButton = true;
    bool showsSidebarButton = true;
    // The capsule's natural width: paddings, its items and the gaps between them.
    double leadingClusterWidth = 0;
    // As wide as the sidebar beside it, or its natural width.
    double leadingCapsuleWidth = 0;
    // Where the history group starts, from the bar's leading edge.
    double historyGroupX = 0;
    // The flexible slot: 0 when it does not fit, else 94 to 104.
    double historySelectorWidth = 0;
    bool showsHistory = false;
    bool showsSavePill = false;
    bool showsShareDisplayToolbar = true;
    bool showsShareExportMenu = true;
    int shareDisplayButtonCount = 2;
    // The trailing toolbars' total width, and the frame they are right-aligned in.
    double trailingToolbarsWidth = 0;
    double trailingFrameWidth = 0;
    // Short of room, the overlay tools, expanded, hang below the overlay toolbar's button
    // instead of widening it, and shorter still the window's menus fold into one menu button.
    bool collapsesMenus = false;
    bool hangsOverlayTools = false;
    // The least width at which every control of the bar has its place, both folded: the
    // window's least width while a document is open.
    double minimumBarWidth = 0;

    bool operator==(const SarnTopBarLayout &) const = default;
};

namespace sarn {

SarnTopBarLayout topBarLayout(const SarnTopBarInputs &inputs);
// The natural width of the leading capsule (without menus) for these inputs.
double leadingToolbarClusterWidth(const SarnTopBarInputs &inputs);
// The history selector's width for the bar's width.
double toolbarFlexibleSlotWidth(const SarnTopBarInputs &inputs);

} // namespace sarn

class EditorTopBarModel : public QObject
{
    Q_OBJECT

    // clang-format off
    // Told by the QML: the bar's width and the width its menus take.
    Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY layoutChanged)
    Q_PROPERTY(double menuBarWidth READ menuBarWidth WRITE setMenuBarWidth NOTIFY layoutChanged)

    Q_PROPERTY(double toolbarHeight READ toolbarHeight CONSTANT)
    Q_PROPERTY(double barHeight READ barHeight CONSTANT)
    Q_PROPERTY(double contentTopInset READ contentTopInset CONSTANT)
    Q_PROPERTY(double expandedInset READ expandedInset CONSTANT)
    Q_PROPERTY(double firstCellLeadingPadding READ firstCellLeadingPadding CONSTANT)

    Q_PROPERTY(QColor toolbarOverlayColor READ toolbarOverlayColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor toolbarStrokeColor READ toolbarStrokeColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor toolbarShadowColor READ toolbarShadowColor NOTIFY colorsChanged)
    Q_PROPERTY(bool isDarkInterface READ isDarkInterface NOTIFY colorsChanged)

    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY layoutChanged)
    Q_PROPERTY(bool isSidebarTrailing READ isSidebarTrailing NOTIFY layoutChanged)
    Q_PROPERTY(bool isLeadingSidebarShown READ isLeadingSidebarShown NOTIFY layoutChanged)
    Q_PROPERTY(bool isTrailingSidebarShown READ isTrailingSidebarShown NOTIFY layoutChanged)
    Q_PROPERTY(bool showsWindowButtons READ showsWindowButtons NOTIFY layoutChanged)
    Q_PROPERTY(bool showsBackButton READ showsBackButton NOTIFY layoutChanged)
    Q_PROPERTY(bool showsSidebarButton READ showsSidebarButton NOTIFY layoutChanged)
    Q_PROPERTY(double leadingCapsuleWidth READ leadingCapsuleWidth NOTIFY layoutChanged)
    Q_PROPERTY(double historyGroupX READ historyGroupX NOTIFY layoutChanged)
    Q_PROPERTY(double historySelectorWidth READ historySelectorWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool showsHistory READ showsHistory NOTIFY layoutChanged)
    Q_PROPERTY(bool showsSavePill READ showsSavePill NOTIFY layoutChanged)
    Q_PROPERTY(bool showsShareDisplayToolbar READ showsShareDisplayToolbar NOTIFY layoutChanged)
    Q_PROPERTY(bool showsShareExportMenu READ showsShareExportMenu NOTIFY layoutChanged)
    Q_PROPERTY(double trailingFrameWidth READ trailingFrameWidth NOTIFY layoutChanged)
    Q_PROPERTY(bool collapsesMenus READ collapsesMenus NOTIFY layoutChanged)
    Q_PROPERTY(bool hangsOverlayTools READ hangsOverlayTools NOTIFY layoutChanged)
    // 0 without a document.
    Q_PROPERTY(double minimumBarWidth READ minimumBarWidth NOTIFY layoutChanged)

    // The share menu is off while a library save runs or a still is being taken; the display
    // menu has nothing to wait for until recordings exist.
    Q_PROPERTY(bool isShareExportDisabled READ isShareExportDisabled NOTIFY actionsChanged)
    Q_PROPERTY(bool isDisplayMenuDisabled READ isDisplayMenuDisabled NOTIFY actionsChanged)
    Q_PROPERTY(bool canReload READ canReload NOTIFY actionsChanged)
    Q_PROPERTY(bool canToggleSidebar READ canToggleSidebar NOTIFY actionsChanged)
    Q_PROPERTY(bool canEnterFullscreen READ canEnterFullscreen NOTIFY actionsChanged)
    Q_PROPERTY(bool canSharePublicLink READ canSharePublicLink NOTIFY actionsChanged)
    // Why the share row is off when this run has no account service; else empty.
    Q_PROPERTY(QString sharePublicLinkUnavailableText READ sharePublicLinkUnavailableText NOTIFY actionsChanged)
    Q_PROPERTY(bool canExportStandaloneApp READ canExportStandaloneApp NOTIFY actionsChanged)
    Q_PROPERTY(bool canExportHTML READ canExportHTML NOTIFY actionsChanged)
    Q_PROPERTY(bool canExportReact READ canExportReact NOTIFY actionsChanged)
    Q_PROPERTY(bool canCastToDisplay READ canCastToDisplay NOTIFY actionsChanged)
    // The displays the mirror can be cast to: {id, title, detail, isCasting} each.
    Q_PROPERTY(QVariantList castDisplayOptions READ castDisplayOptionsList NOTIFY actionsChanged)
    // The display the mirror is cast to, as its option's id; empty while it is not cast.
    Q_PROPERTY(QString castingDisplayID READ castingDisplayID NOTIFY actionsChanged)
    Q_PROPERTY(QString castDisplayHelpText READ castDisplayHelpText NOTIFY actionsChanged)
    Q_PROPERTY(bool canPresentProjectionMode READ canPresentProjectionMode NOTIFY actionsChanged)

    Q_PROPERTY(HistoryVersionList *versions READ versions CONSTANT)
    Q_PROPERTY(AccountSaveProgress *saveProgress READ saveProgress CONSTANT)
    // clang-format on

public:
    // All of them must outlive the bar.
    EditorTopBarModel(MainWindowState &state, const SarnPreferencesStore &preferences,
                      const MainWindowSettingsSource &settings, WindowCommandRegistry &commands,
                      EditorTopBarWindow &window, AccountSaveProgress &saveProgress,
                      QObject *parent = nullptr);

    double barWidth() const { return m_barWidth; }
    void setBarWidth(double width);
    double menuBarWidth() const { return m_menuBarWidth; }
    void setMenuBarWidth(double width);

    static double toolbarHeight() { return SarnTopBarLayout::toolbarHeight; }
    static double barHeight() { return SarnTopBarLayout::barHeight; }
    static double contentTopInset() { return SarnTopBarLayout::contentTopInset; }
    static double expandedInset() { return SarnTopBarLayout::expandedInset; }
    static double firstCellLeadingPadding() { return SarnTopBarLayout::firstCellLeadingPadding; }

    QColor toolbarOverlayColor() const;
    QColor toolbarStrokeColor() const;
    QColor toolbarShadowColor() const;
    bool isDarkInterface() const;

    SarnTopBarInputs inputs() const;
    const SarnTopBarLayout &layout() const { return m_layout; }
    bool hasDocument() const;
    bool isSidebarTrailing() const { return inputs().isSidebarTrailing; }
    bool isLeadingSidebarShown() const { return m_layout.isLeadingSidebarShown; }
    bool isTrailingSidebarShown() const { return m_layout.isTrailingSidebarShown; }
    bool showsWindowButtons() const { return m_layout.showsWindowButtons; }
    bool showsBackButton() const { return m_layout.showsBackButton; }
    bool showsSidebarButton() const { return m_layout.showsSidebarButton; }
    double leadingCapsuleWidth() const { return m_layout.leadingCapsuleWidth; }
    double historyGroupX() const { return m_layout.historyGroupX; }
    double historySelectorWidth() const { return m_layout.historySelectorWidth; }
    bool showsHistory() const { return m_layout.showsHistory; }
    bool showsSavePill() const { return m_layout.showsSavePill; }
    bool showsShareDisplayToolbar() const { return m_layout.showsShareDisplayToolbar; }
    bool showsShareExportMenu() const { return m_layout.showsShareExportMenu; }
    double trailingFrameWidth() const { return m_layout.trailingFrameWidth; }
    bool collapsesMenus() const { return m_layout.collapsesMenus; }
    bool hangsOverlayTools() const { return m_layout.hangsOverlayTools; }
    double minimumBarWidth() const { return hasDocument() ? m_layout.minimumBarWidth : 0; }

    bool isShareExportDisabled() const;
    bool isDisplayMenuDisabled() const { return false; }
    // A still capture waits for its picture.
    void setIsStillCapturePending(bool pending);
    bool canReload() const;
    bool canToggleSidebar() const;
    bool canEnterFullscreen() const;
    bool canSharePublicLink() const;
    QString sharePublicLinkUnavailableText() const;
    // Said where an account command is offered when the run has none (as the menus say it).
    void setAccountUnavailableReason(const QString &reason);
    bool canExportStandaloneApp() const;
    bool canExportHTML() const;
    bool canExportReact() const;
    bool canCastToDisplay() const;
    QVariantList castDisplayOptionsList() const;
    QString castingDisplayID() const;
    QString castDisplayHelpText() const;
    // The displays may have changed.
    void refreshCastDisplays();
    bool canPresentProjectionMode() const;

    HistoryVersionList *versions() { return &m_versions; }
    AccountSaveProgress *saveProgress() { return &m_saveProgress; }

    // The bar's actions; each does nothing while its button is disabled.
    Q_INVOKABLE void back();
    Q_INVOKABLE void reload();
    // Leaves the preview full screen first when it is on.
    Q_INVOKABLE void toggleSidebar();
    Q_INVOKABLE void enterFullscreen();
    Q_INVOKABLE void selectHistoryVersion(const QString &versionID);
    Q_INVOKABLE void deleteHistoryVersion(const QString &versionID);
    Q_INVOKABLE void exportStandaloneApp();
    Q_INVOKABLE void sharePublicLink();
    Q_INVOKABLE void exportHTML();
    Q_INVOKABLE void exportReact();
    Q_INVOKABLE void presentProjectionMode();
    // Casts the mirror to the display of that option.
    Q_INVOKABLE void castToDisplay(const QString &optionID);
    // A cast row as a toggle: casts to its display, or ends the cast when it is on that display.
    Q_INVOKABLE void toggleCastToDisplay(const QString &optionID);

Q_SIGNALS:
    void layoutChanged();
    void colorsChanged();
    void actionsChanged();

private:
    void update();
    void perform(WindowCommand command);

    MainWindowState &m_state;
    const MainWindowSettingsSource &m_settings;
    WindowCommandRegistry &m_commands;
    EditorTopBarWindow &m_window;
    AccountSaveProgress &m_saveProgress;
    bool m_isStillCapturePending = false;
    QString m_accountUnavailableReason;
    HistoryVersionList m_versions;
    double m_barWidth = 0;
    double m_menuBarWidth = 0;
    SarnTopBarLayout m_layout;
};
