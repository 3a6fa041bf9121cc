#pragma once

#include "TouchesTV.h"

class GrandEcran;

/// The gestures of the TV screens as the controller's operations.
namespace CommandesTV {

/// Moves, confirms or goes back; the screen-only gestures (questionnaire, search) do nothing here.
void appliquer(GrandEcran& ecran, TouchesTV::Geste geste);

} // namespace CommandesTV
