// The create page of one window's home: which flow is open, the one draft (its prompt,
// reference image and variant count), the reference images on their way in, and the state of a
// submission. The page's views read it and change it only through its operations; the generation
// request itself is sent by whoever listens to submitRequested and answers submissionEnded.
#pragma once

#include "homecreatedefinitions.h"
#include "homecreatedraft.h"
#include "homecreatereference.h"
#include "homecreatesubmission.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QMimeData;

class HomeCreateFlowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home makes one.")

    // clang-format off
    // The open flow's raw value; empty on the landing.
    Q_PROPERTY(QString selectedFlow READ selectedFlow NOTIFY selectedFlowChanged)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    Q_PROPERTY(int variantCount READ variantCount NOTIFY variantCountChanged)
    // 1, 2 or 3, from the account; 1 while it is not known.
    Q_PROPERTY(int maxVariantCount READ maxVariantCount WRITE setMaxVariantCount NOTIFY maxVariantCountChanged)
    // Credits one variant costs; 0 while not known. creditCost is that for the draft's count.
    Q_PROPERTY(int generateCreditCost READ generateCreditCost WRITE setGenerateCreditCost NOTIFY creditCostChanged)
    Q_PROPERTY(int creditCost READ creditCost NOTIFY creditCostChanged)
    Q_PROPERTY(QString creditsFooterText READ creditsFooterText WRITE setCreditsFooterText NOTIFY creditsFooterTextChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn WRITE setIsSignedIn NOTIFY isSignedInChanged)
    // Whether something sends generation requests in this run, and why not.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(QString submitUnavailableReason READ submitUnavailableReason CONSTANT)
    Q_PROPERTY(bool canOpenConnector READ canOpenConnector NOTIFY availabilityChanged)
    Q_PROPERTY(bool canDownloadSkill READ canDownloadSkill NOTIFY availabilityChanged)
    Q_PROPERTY(QString connectorUnavailableReason READ connectorUnavailableReason CONSTANT)
    Q_PROPERTY(QString skillUnavailableReason READ skillUnavailableReason CONSTANT)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    // The one line under the controls: a refused reference, else the last submission's error.
    Q_PROPERTY(QString errorLine READ errorLine NOTIFY errorLineChanged)
    Q_PROPERTY(bool hasReference READ hasReference NOTIFY referenceChanged)
    Q_PROPERTY(QString referenceName READ referenceName NOTIFY referenceChanged)
    // The tile's picture, as an address an Image reads.
    Q_PROPERTY(QString referencePreview READ referencePreview NOTIFY referenceChanged)
    // A reference is being read, decoded and prepared.
    Q_PROPERTY(bool isLoadingReference READ isLoadingReference NOTIFY isLoadingReferenceChanged)
    // clang-format on

public:
    explicit HomeCreateFlowModel(QObject *parent = nullptr);
    ~HomeCreateFlowModel() override;

    QString selectedFlow() const;
    std::optional<HomeCreateFlowID> selectedFlowID() const { return m_selectedFlow; }
    const HomeCreateDraft &draft() const { return m_draft; }
    QString prompt() const { return m_draft.prompt; }
    void setPrompt(const QString &prompt);
    bool hasContent() const { return m_draft.hasContent(); }
    int variantCount() const { return m_draft.variantCount; }
    int maxVariantCount() const { return m_maxVariantCount; }
    void setMaxVariantCount(int count);
    int generateCreditCost() const { return m_generateCreditCost; }
    void setGenerateCreditCost(int cost);
    int creditCost() const;
    QString creditsFooterText() const { return m_creditsFooterText; }
    void setCreditsFooterText(const QString &text);
    bool isSignedIn() const { return m_isSignedIn; }
    void setIsSignedIn(bool signedIn);
    bool canSubmit() const { return m_canSubmit; }
    // Made true by the sender of generation requests once it listens.
    void setCanSubmit(bool can);
    QString submitUnavailableReason() const;
    bool canOpenConnector() const { return m_canOpenConnector; }
    bool canDownloadSkill() const { return m_canDownloadSkill; }
    void setCanOpenConnector(bool can);
    void setCanDownloadSkill(bool can);
    QString connectorUnavailableReason() const;
    QString skillUnavailableReason() const;
    bool isSubmitting() const { return m_isSubmitting; }
    QString errorMessage() const { return m_errorMessage; }
    QString errorLine() const;
    bool hasReference() const { return m_draft.reference.has_value(); }
    QString referenceName() const;
    QString referencePreview() const { return m_referencePreview; }
    bool isLoadingReference() const { return m_isLoadingReference; }

    // The table as the views read it: one map per flow.
    Q_INVOKABLE QVariantList definitions() const;
    Q_INVOKABLE QVariantMap definition(const QString &flowID) const;
    // Opens a flow (an unknown id opens nothing); back to the landing.
    Q_INVOKABLE void selectFlow(const QString &flowID);
    Q_INVOKABLE void closeFlow();
    // The home left its create page: the landing shows next time, the draft stays.
    void leavePage();

    Q_INVOKABLE void stepVariantCount(int delta);

    // A paste into the prompt: true when the clipboard offered a picture (or a file that is
    // none, which is refused with its reason); false leaves it to the text's own paste.
    Q_INVOKABLE bool pasteFromClipboard();
    bool paste(const QMimeData &data);
    // A drag over the tile and its drop; data maps image MIME types to their bytes.
    Q_INVOKABLE bool canAcceptDrop(const QList<QUrl> &urls, const QString &text,
                                   const QStringList &formats) const;
    Q_INVOKABLE bool dropReference(const QList<QUrl> &urls, const QString &text,
                                   const QVariantMap &data);
    // The open panel's chosen file; a cancelled panel calls nothing.
    Q_INVOKABLE void chooseReferenceFile(const QUrl &url);
    Q_INVOKABLE void removeReference();
    void receiveReferenceInput(const HomeCreateReferenceInput &input);

    // The buttons of the open flow.
    Q_INVOKABLE void performPrimaryAction(const QString &flowID);
    Q_INVOKABLE void performSecondaryAction(const QString &flowID);
    // The credits flow's button: signed in, a draft with content, one request at a time.
    Q_INVOKABLE void submit();

public Q_SLOTS:
    void submissionEnded(const HomeCreateSubmissionOutcome &outcome);

Q_SIGNALS:
    void selectedFlowChanged();
    void promptChanged();
    void contentChanged();
    void variantCountChanged();
    void maxVariantCountChanged();
    void creditCostChanged();
    void creditsFooterTextChanged();
    void isSignedInChanged();
    void canSubmitChanged();
    void availabilityChanged();
    void isSubmittingChanged();
    void errorLineChanged();
    void referenceChanged();
    void isLoadingReferenceChanged();

    // The generation request's value, once per accepted submission; answer submissionEnded.
    void submitRequested(const SarnDesktopGenerateValue &value);
    void accountSheetRequested();
    void connectorRequested();
    void skillDownloadRequested();
    void learnRequested();
    // Once per reference applied, with the size of what will be sent.
    void referenceApplied(qint64 encodedBytes);

private:
    void setSelectedFlow(std::optional<HomeCreateFlowID> flow);
    void setVariantCount(int count);
    void setErrorMessage(const QString &message);
    void setReferenceMessage(const QString &message);
    void setReference(std::optional<HomeCreateReferenceAsset> reference, const QString &preview);
    void setLoadingReference(bool loading);
    void applyReference(const HomeCreateReferenceResult &result, quint64 requestSeq);
    void clampVariantCount();
    void resetDraft();

    std::optional<HomeCreateFlowID> m_selectedFlow;
    HomeCreateDraft m_draft;
    QString m_referencePreview;
    int m_maxVariantCount = 1;
    int m_generateCreditCost = 0;
    QString m_creditsFooterText;
    bool m_isSignedIn = false;
    bool m_canSubmit = false;
    bool m_canOpenConnector = false;
    bool m_canDownloadSkill = false;
    bool m_isSubmitting = false;
    QString m_errorMessage;
    QString m_referenceMessage;
    bool m_isLoadingReference = false;
    // Only the latest request may change the draft: a later input or a removal outdates the rest.
    quint64 m_referenceRequestSeq = 0;
};
