#pragma once

#include <QCollator>

/// The order a file manager lists names in: French collation, case-insensitive, runs of digits by
/// value ("Film 2" before "Film 10"). QCollator is not safe to share between threads, so each
/// thread gets its own.
[[nodiscard]] const QCollator& finderCollator();
