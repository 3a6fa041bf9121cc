#pragma once

#include "Services/Playback/FrameThumbnailer.h"

#include <QtQml/qqmlregistration.h>

// The player's services as the player window's QML sees them; made by the window, never by QML.
struct FrameThumbnailerType
{
    Q_GADGET
    QML_FOREIGN(FrameThumbnailer)
    QML_NAMED_ELEMENT(FrameThumbnailer)
    QML_UNCREATABLE("Les aperçus viennent de la fenêtre du lecteur.")
};
