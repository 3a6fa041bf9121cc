#pragma once

#include <QLoggingCategory>

// The crash reports' and the updates' categories, defined with the others in LogCategories.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcPlantages)
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)
