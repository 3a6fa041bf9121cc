#include "AppSingleton.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {

// Kept on the engine itself, so that two engines (the program's, a test's) never share one.
constexpr char ContainerProperty[] = "vimboAppContainer";

} // namespace

void AppSingleton::install(QQmlEngine& engine, AppContainer& container)
{
    engine.setProperty(ContainerProperty, QVariant::fromValue<QObject*>(&container));
}

AppContainer* AppSingleton::create(QQmlEngine* engine, QJSEngine*)
{
    auto* container = qobject_cast<AppContainer*>(engine->property(ContainerProperty).value<QObject*>());
    if (container)
        QJSEngine::setObjectOwnership(container, QJSEngine::CppOwnership);
    return container;
}
