#pragma once

#include "PgCluster.h"

#include <QString>

/// The test program's one cluster, started before the first test with a model database loaded
/// with backend/ and the peer's auth tables; each test copies the model into a database of its own.
namespace BackendCluster {

/// The cluster, or none with the reason in `error` (the test then fails: nothing is skipped).
[[nodiscard]] const PgCluster* get(QString& error);
/// A fresh copy of the model database, by a name unique in this run; empty after a failure.
[[nodiscard]] QString freshDatabase(QString& error);

} // namespace BackendCluster
