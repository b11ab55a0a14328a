// The three ways the create page offers to make a tool, and everything it shows of each: one
// fixed table read everywhere, so no text of a flow is written into a view.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

enum class HomeCreateFlowID { Credits, ClaudeMCP, Skill };

// A prompt flow collects a prompt, a reference image and a variant count and submits a job; an
// instruction flow shows a text and one or two buttons.
enum class HomeCreateFlowKind { Prompt, Instructions };

struct HomeCreateFlowDefinition
{
    HomeCreateFlowID id = HomeCreateFlowID::Credits;
    HomeCreateFlowKind kind = HomeCreateFlowKind::Prompt;
    QString compactTitle;
    QString expandedTitle;
    QString subtitle;
    QString footerText;
    std::optional<QString> footerSymbolName;
    QString iconResourceName;
    QString fallbackSystemName;
    QColor fallbackIconFill;
    QString instructionText;
    QString primaryActionTitle;
    std::optional<QString> secondaryActionTitle;

    // The table, in the order credits, claudeMCP, skill; made once.
    static const QList<HomeCreateFlowDefinition> &all();
    static const HomeCreateFlowDefinition &definition(HomeCreateFlowID id);
};

namespace sarn {

// "credits", "claudeMCP", "skill".
QString rawValue(HomeCreateFlowID id);
// An exact, case-sensitive match of a raw value only.
std::optional<HomeCreateFlowID> createFlowID(const QString &rawValue);

// The identifiers that tie an option card's surface, icon and title to the open flow's.
QString createMatchedCardID(HomeCreateFlowID id);
QString createMatchedIconID(HomeCreateFlowID id);
QString createMatchedTitleID(HomeCreateFlowID id);

} // namespace sarn
