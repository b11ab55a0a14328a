/*
 * Builds the fixed rows that describe the create flows and turns flow ids into text and back.
 * makeTable fills one row per flow, all() keeps that list from its first call on, and definition()
 * searches it. rawValue is the one place where an id gets its text: createFlowID and the card,
 * icon and title ids are built on it, so a changed text changes all of them together.
 */
#include "homecreatedefinitions.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QList<HomeCreateFlowDefinition> makeTable()
{
    // The instruction text, footer symbol and second button stay unset here, so they keep their
    // defaults: an empty string and two empty optionals.
    HomeCreateFlowDefinition credits;
    credits.id = HomeCreateFlowID::Credits;
    credits.kind = HomeCreateFlowKind::Prompt;
    credits.compactTitle = u"Create with\nSarn.Kelm Credits"_s;
    credits.expandedTitle = u"Create with Sarn.Kelm Credits"_s;
    credits.subtitle = u"Fastest way"_s;
    credits.footerText = u"Credits"_s;
    credits.iconResourceName = u"HomeSarnToolIcon"_s;
    credits.fallbackSystemName = u"eye.fill"_s;
    // Channels run from 0 to 1, and alpha keeps its default of 1.
    credits.fallbackIconFill = QColor::fromRgbF(1, 0.12f, 0.02f);
    credits.primaryActionTitle = u"Create Sarn"_s;

    HomeCreateFlowDefinition mcp;
    mcp.id = HomeCreateFlowID::ClaudeMCP;
    mcp.kind = HomeCreateFlowKind::Instructions;
    mcp.compactTitle = u"Create\nwith Claude MCP"_s;
    // Unlike the credits row, this one uses the same title in both forms, line break included.
    mcp.expandedTitle = mcp.compactTitle;
    mcp.subtitle = u"or any compatible LLM"_s;
    mcp.footerText = u"Unlimited with your Claude"_s;
    mcp.footerSymbolName = u"infinity"_s;
    mcp.iconResourceName = u"HomeClaudeToolIcon"_s;
    mcp.fallbackSystemName = u"sparkles"_s;
    mcp.fallbackIconFill = QColor::fromRgbF(0.91f, 0.38f, 0.21f);
    mcp.instructionText =
        u"Create interactive tools directly through Claude, or any compatible AI agent, and send "
        u"them to your Sarn.kelm account.\n\nMCP creation does not use your Sarn.kelm online "
        u"credits. It enables a more interactive workflow where AI agents can create, edit, and "
        u"update Sarn tools from your prompt.\n\nOnce connected, just ask: \"Use Sarn.kelm MCP "
        u"to create...\""_s;
    mcp.primaryActionTitle = u"Add MCP with one click"_s;

    HomeCreateFlowDefinition skill;
    skill.id = HomeCreateFlowID::Skill;
    skill.kind = HomeCreateFlowKind::Instructions;
    skill.compactTitle = u"Create\nusing .Skill"_s;
    skill.expandedTitle = skill.compactTitle;
    skill.subtitle = u"Works with ChatGPT,\nCodex, Claude"_s;
    skill.footerText = u"Unlimited with your LLM"_s;
    skill.footerSymbolName = u"infinity"_s;
    skill.iconResourceName = u"HomeSkillToolIcon"_s;
    skill.fallbackSystemName = u"brain.head.profile"_s;
    skill.fallbackIconFill = QColor::fromRgbF(0.36f, 0.48f, 1);
    skill.instructionText =
        u"Download the Skill package and install it in ChatGPT, Codex, Claude, or any compatible "
        u"AI workspace.\n\nIt brings the power and intelligence of Sarn.kelm to your AI workflow, "
        u"allowing agents to create interactive .sarn tools directly from your prompts.\n\nOnce "
        u"your .sarn file is ready, simply upload it to the Sarn.kelm app.\nFor faster local "
        u".sarn file creation, install the Sarn.kelm Skill too."_s;
    skill.primaryActionTitle = u"Download Skill"_s;
    // A second button also needs a branch in HomeCreateFlowModel::performSecondaryAction, which
    // answers the skill id alone.
    skill.secondaryActionTitle = u"Learn"_s;

    // Credits must stay first, because definition() falls back to the front row.
    return {credits, mcp, skill};
}

} // namespace

const QList<HomeCreateFlowDefinition> &HomeCreateFlowDefinition::all()
{
    // Built on the first call and never changed, so references to the list and its rows stay valid
    // while the program runs.
    static const QList<HomeCreateFlowDefinition> table = makeTable();
    return table;
}

const HomeCreateFlowDefinition &HomeCreateFlowDefinition::definition(HomeCreateFlowID id)
{
    for (const HomeCreateFlowDefinition &row : all()) {
        if (row.id == id)
            return row;
    }
    // Reached when an id has no row in the table; the list is never empty, so front() is valid.
    return all().front();
}

namespace sarn {

QString rawValue(HomeCreateFlowID id)
{
    // With no default label, a compiler can warn when a new flow has no case here.
    switch (id) {
    case HomeCreateFlowID::Credits:
        return u"credits"_s;
    case HomeCreateFlowID::ClaudeMCP:
        return u"claudeMCP"_s;
    case HomeCreateFlowID::Skill:
        return u"skill"_s;
    }
    return {};
}

std::optional<HomeCreateFlowID> createFlowID(const QString &text)
{
    // This list is kept by hand: a flow left out of it would have a raw value that never converts
    // back. "skill" gives Skill, while "Skill" or an empty text gives nothing.
    for (const HomeCreateFlowID id :
         {HomeCreateFlowID::Credits, HomeCreateFlowID::ClaudeMCP, HomeCreateFlowID::Skill}) {
        if (rawValue(id) == text)
            return id;
    }
    return std::nullopt;
}

QString createMatchedCardID(HomeCreateFlowID id)
{
    // For the skill flow this gives "home-create-card-skill"; the differing prefixes keep one
    // flow's three ids apart.
    return u"home-create-card-"_s + rawValue(id);
}

QString createMatchedIconID(HomeCreateFlowID id)
{
    return u"home-create-icon-"_s + rawValue(id);
}

QString createMatchedTitleID(HomeCreateFlowID id)
{
    return u"home-create-title-"_s + rawValue(id);
}

} // namespace sarn
