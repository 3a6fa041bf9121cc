#include "App/AppContainer.h"

AppContainer::AppContainer(QObject* parent)
    : QObject(parent)
{
}

AppContainer::~AppContainer() = default;
