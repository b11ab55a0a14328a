/*
 * Reads the version and creation time that the service's listing answers share.
 */
#include "servicepage.h"

SarnServiceStamp SarnServiceStamp::fromReply(const sarn::DesktopReplyObject &object)
{
    SarnServiceStamp stamp;
    stamp.version = object.integer(u"version");
    stamp.generatedAt = object.text(u"generatedAt");
    return stamp;
}
