#pragma once

#include "Models/Result.h"

#include <QString>

/// Moving a file by path without ever replacing what lies at the destination: the test for an
/// occupied destination and the move are one step, so nothing can slip in between them.
namespace NoReplaceMove {

/// Why a move did not happen.
struct Failure
{
    bool destinationTaken = false; ///< something already exists at the destination
    QString description; ///< the system's text for the failure

    bool operator==(const Failure&) const = default;
};

/// Moves `from` to `to` on the same file system; refuses when anything exists at `to`.
[[nodiscard]] Result<Done, Failure> move(const QString& from, const QString& to);

} // namespace NoReplaceMove
