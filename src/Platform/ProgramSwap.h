#pragma once

#include "Models/Result.h"

#include <QString>
#include <sys/types.h>

/// Puts a new file in place of an existing one without a moment where neither is whole: a new file
/// (O_EXCL) beside the target, written and flushed, renamed over it, then the folder flushed. A
/// running program keeps its old file open; its path names the new one from then on.
namespace ProgramSwap {

/// The error is a French description; on failure the target is unchanged.
[[nodiscard]] Result<Done, QString> replace(const QString& target, const QString& source, mode_t mode);

} // namespace ProgramSwap
