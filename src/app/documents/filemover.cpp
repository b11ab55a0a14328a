/*
 * Passes each move straight to the platform helper through one shared, stateless mover, created on
 * first use.
 */
#include "filemover.h"

#include <platform/filemove.h>

namespace {

class SystemFileMover final : public FileMover
{
public:
    void moveWithoutReplacing(const QString &source, const QString &target) const override
    {
        sarn::moveFileWithoutReplacing(source, target);
    }
};

} // namespace

const FileMover &FileMover::system()
{
    static const SystemFileMover mover;
    return mover;
}
