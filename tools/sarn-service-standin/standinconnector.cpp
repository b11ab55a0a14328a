/*
 * Answers requests for one page with a small HTML document built from the query of the address.
 * isConnectorPage tests the path alone, so connectorPage does the rest: it turns away methods
 * other than GET, then shows either the name and address asked for or a page saying nothing was
 * asked. No state is kept between requests.
 */
#include "standinconnector.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn::standin {

bool isConnectorPage(const SarnStandInRequest &request)
{
    return request.path == u"/customize/connectors"_s;
}

SarnStandInReply connectorPage(const SarnStandInRequest &request)
{
    if (request.method != u"GET"_s)
        return SarnStandInReply::error(405, u"The connector page is only shown."_s);
    const QString modal = request.query.queryItemValue(u"modal"_s, QUrl::FullyDecoded);
    const QString name = request.query.queryItemValue(u"connectorName"_s, QUrl::FullyDecoded);
    const QString address = request.query.queryItemValue(u"connectorUrl"_s, QUrl::FullyDecoded);
    // An empty or absent name or address counts as not asked, and still gets a full page with
    // status 200.
    const bool asked = modal == u"add-custom-connector"_s && !name.isEmpty() && !address.isEmpty();
    const QString heading = asked ? u"Add custom connector"_s : u"Connectors"_s;
    QString body = u"<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                   u"<body style=\"font-family:sans-serif;margin:48px\"><h1>%1</h1>"_s.arg(heading);
    // The query's text is escaped so markup in it shows as plain characters.
    if (asked)
        body += u"<p>Name: <b id=\"name\">%1</b></p><p>Address: <code id=\"address\">%2</code>"
                u"</p><p>This is the local stand-in: nothing is added anywhere.</p>"_s.arg(
                    name.toHtmlEscaped(), address.toHtmlEscaped());
    else
        body += u"<p>No connector was asked for.</p>"_s;
    body += u"</body></html>\n"_s;
    SarnStandInReply reply;
    reply.status = 200;
    reply.body = body.toUtf8();
    reply.headers = {{"content-type", "text/html; charset=utf-8"}};
    return reply;
}

} // namespace sarn::standin
