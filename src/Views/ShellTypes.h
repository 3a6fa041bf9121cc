#pragma once

#include "App/MenuCommands.h"
#include "App/MenuModel.h"
#include "App/RootGate.h"

#include <QtQml/qqmlregistration.h>

// The application shell's own objects, which the main window makes.

struct RootGateType
{
    Q_GADGET
    QML_FOREIGN(RootGate)
    QML_NAMED_ELEMENT(RootGate)
};

struct MenuCommandsType
{
    Q_GADGET
    QML_FOREIGN(MenuCommands)
    QML_NAMED_ELEMENT(MenuCommands)
};

struct MenuModelType
{
    Q_GADGET
    QML_FOREIGN(MenuModel)
    QML_NAMED_ELEMENT(MenuModel)
    QML_UNCREATABLE("Les menus viennent de MenuCommands.")
};
