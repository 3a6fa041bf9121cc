#pragma once

#include "Models/LibraryItem.h"

#include <QString>

/// The label of the play action for a title, shared by the TV screen and the phone's remote:
/// "Reprendre à 12:05", "Revoir", "Lire", "Lire la suite", or `debutDeSerie` for a series not started.
[[nodiscard]] QString intituleDeLecture(const LibraryItem& item, const QString& debutDeSerie);
