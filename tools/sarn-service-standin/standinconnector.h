// The stand-in of the assistant's page that adds a custom connector ("customize/connectors"):
// it shows, as plain text, the connector's name and the address the app asked to add, so the
// create page's "Add MCP with one click" can be followed to its end on 127.0.0.1.
#pragma once

#include "standinrecords.h"

namespace sarn::standin {

// True for the page's path.
bool isConnectorPage(const SarnStandInRequest &request);
SarnStandInReply connectorPage(const SarnStandInRequest &request);

} // namespace sarn::standin
