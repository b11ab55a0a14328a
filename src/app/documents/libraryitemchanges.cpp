/*
 * Hands out one process-wide announcer, built when first asked for.
 */
#include "libraryitemchanges.h"

LibraryItemChanges &LibraryItemChanges::shared()
{
    static LibraryItemChanges changes;
    return changes;
}
