/*
 * Decides whether a create draft holds anything to send and copies it into the value of a
 * generation request.
 */
#include "homecreatedraft.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

bool HomeCreateDraft::hasContent() const
{
    // QString::trimmed takes the Unicode white space, line breaks included.
    return !prompt.trimmed().isEmpty() || reference.has_value();
}

SarnDesktopGenerateValue HomeCreateDraft::generateValue(int maxVariantCount) const
{
    SarnDesktopGenerateValue value;
    value.prompt = prompt;
    // The inner maximum keeps the upper bound at 1 or more: count 5 with maximum 3 gives 3, and
    // count 2 with maximum 0 gives 1.
    value.variantCount = std::min(std::max(variantCount, 1), std::max(maxVariantCount, 1));
    if (reference) {
        value.reference = SarnDesktopReferencePayload{u"image"_s, reference->mime, reference->name,
                                                      reference->dataURL};
        // Name and mime come in the opposite order from the payload above.
        value.sessionSource = SarnDesktopSessionSourcePayload{u"image"_s, reference->name,
                                                              reference->mime, reference->base64};
    }
    return value;
}
